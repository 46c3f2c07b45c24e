// Ctrl-C and Ctrl-Break must never end a run half-way nor print ^C. While the
// program runs, DOS's break answer (int 23h) is a plain return, and DOS's own
// break checking is off, so it looks for ^C only in the character functions,
// which the program never calls. DOS puts int 23h back from the PSP at exit;
// the checking state is put back by the program's end.
#pragma once

void breakHandlingOff();
void breakHandlingRestore();  // a no-op unless breakHandlingOff ran
