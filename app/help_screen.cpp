// OUTPOST /? : what the program does and how it is used, on the screen, with
// no file opened and the directory left as it is. One text with its line
// breaks, as short as will do: every byte of it is in OUTPOST.COM.
#include "app/outpost.hpp"
#include "app/program_end.hpp"
#include "app/version.hpp"
#include "io/console.hpp"

void runHelp() {
    screenWrite(text("OUTPOST " OUTPOST_VERSION " hands a caller to a second board and back.\r"
                     "Hand-over batch file, run by the main board:\r"
                     "  OUTPOST\r"
                     "  OUTPOST.BAT\r"
                     "Set up again: delete OUTPOST.CFG.\r"
                     "Exit status: 0, or the number of the error shown.\r"));
    endProgram();
}
