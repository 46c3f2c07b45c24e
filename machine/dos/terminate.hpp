// The end after DOS's own abort (a critical error answered with neither ignore
// nor fail allowed): DOS ends the process without the program's end steps and
// puts back only int 22h-24h. While the program runs, the terminate address
// in the PSP leads through a routine of its own that puts back the break
// checking state and the cursor, then goes on to the parent.
#pragma once
#include <cstdint>

// Both run with DS = the PSP's segment.
void terminateAddressTake();     // at the start
void terminateAddressRestore();  // before a normal end, which needs no routine

// What the routine puts back, set by the parts that change it.
extern "C" {
extern uint8_t breakTaken;
extern uint8_t breakCheckingBefore;
extern uint8_t displayTaken;
extern uint8_t displayPage;
extern uint16_t displayStartShape;
extern uint16_t displayCursor;  // row << 8 | column, as last placed
}
