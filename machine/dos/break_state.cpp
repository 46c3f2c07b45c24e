#include "machine/dos/break_state.hpp"

#include <cstdint>

#include "machine/dos/int21.hpp"

extern "C" void breakAnswer();
asm(".pushsection .text\n"
    "breakAnswer:\n\t"
    "iretw\n"
    ".popsection");

namespace {

bool taken;
uint16_t checkingBefore;  // DL of "get break checking" (33h, AL = 0)

// A DOS call that takes AX and DX and gives back DX: all that these need.
uint16_t callWithDx(uint16_t ax, uint16_t dx) {
    asm volatile("int $0x21" : "+a"(ax), "+d"(dx) : : "memory", "cc");
    return dx;
}

}  // namespace

void breakHandlingOff() {
    (void)callWithDx(0x2523, offsetOf(reinterpret_cast<const void*>(&breakAnswer)));
    checkingBefore = callWithDx(0x3300, 0) & 0xFF;
    (void)callWithDx(0x3301, 0);
    taken = true;
}

void breakHandlingRestore() {
    if (taken) (void)callWithDx(0x3301, checkingBefore);
}
