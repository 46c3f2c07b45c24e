// OUTPOST /? : what the program does and how it is used, on the screen, with
// no file opened and the directory left as it is: the careful hand-over batch
// file as the sample HANDOVER.BAT has it, which makes the main board's folder
// current first and again before it restarts the main board when OUTPOST
// fails; and every exit status: 0, 1 after "Traps found.", 7 and 80 for the
// start's refusals (too little memory, a CPU before the 386), else the number
// of the error report shown. One text with its line breaks, each at most 40
// columns, as short as will do: every byte of it is in OUTPOST.COM.
#include "app/outpost.hpp"
#include "app/program_end.hpp"
#include "app/version.hpp"
#include "io/console.hpp"

void runHelp() {
    screenWrite(text("OUTPOST " OUTPOST_VERSION " hands a caller to a\r"
                     "second board and back. HANDOVER.BAT:\r"
                     "  @ECHO OFF\r"
                     "  C:\r"
                     "  CD \\HALBERD\r"
                     "  OUTPOST\r"
                     "  IF ERRORLEVEL 1 GOTO failed\r"
                     "  OUTPOST.BAT\r"
                     "  :failed\r"
                     "  C:\r"
                     "  CD \\HALBERD\r"
                     "  STARTBBS.BAT\r"
                     "OUTPOST /CHECK checks the installation.\r"
                     "Set up again: delete OUTPOST.CFG.\r"
                     "Status 0, 1 traps found, 7 low memory,\r"
                     "80 CPU too old, else the error shown.\r"));
    endProgram();
}
