// OUTPOST.COM's start: break handling taken over, then the program.
#include "app/outpost.hpp"
#include "machine/dos/break_state.hpp"
#include "machine/dos/dos_program.hpp"

extern "C" void dosProgramMain() {
    breakHandlingOff();
    runOutpost();
}
