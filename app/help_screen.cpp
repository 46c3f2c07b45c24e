// OUTPOST /? : what the program does and how it is used, on the screen, with
// no file opened and the directory left as it is. One text with its line
// breaks, as short as will do: every byte of it is in OUTPOST.COM.
#include "app/outpost.hpp"
#include "app/program_end.hpp"
#include "app/version.hpp"
#include "io/console.hpp"

void runHelp() {
    screenWrite(text("OUTPOST " OUTPOST_VERSION ": hands a caller to a second board and back.\r"
                     "The main board's hand-over batch file holds two lines:\r"
                     "  OUTPOST\r"
                     "  OUTPOST.BAT\r"
                     "To set up again: delete OUTPOST.CFG, then run OUTPOST.\r"
                     "Exit status: 0 when done, else the error number shown.\r"));
    endProgram();
}
