// OUTPOST.COM's start: Ctrl-C and Ctrl-Break must never end a run half-way,
// so DOS's break call (int 23h) is answered with a plain return for the
// program's lifetime; DOS puts its own back from the PSP at exit.
#include <cstdint>

#include "app/outpost.hpp"
#include "machine/dos/dos_program.hpp"

extern "C" void breakAnswer();
asm(".pushsection .text\n"
    "breakAnswer:\n\t"
    "iretw\n"
    ".popsection");

extern "C" void dosProgramMain() {
    asm volatile("int $0x21" : : "a"(0x2523), "d"(reinterpret_cast<uintptr_t>(&breakAnswer)) : "memory", "cc");
    runOutpost();
}
