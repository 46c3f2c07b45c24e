// The terminate address at PSP offset 0Ah: DOS jumps there after ending the
// process, on the parent's stack, with CS the only register of ours.
#include "machine/dos/terminate.hpp"

extern "C" {
__attribute__((used)) uint16_t parentTerminate[2];  // offset, segment
void abortEnd();
}

// Only the break and video calls: registers and flags as DOS left them.
asm(".pushsection .text\n"
    ".code16\n"
    "abortEnd:\n\t"
    "pushfw\n\t"
    "pushal\n\t"
    "pushw %ds\n\tpushw %es\n\tpushw %fs\n\tpushw %gs\n\t"
    "cmpb $0, %cs:breakTaken\n\t"
    "je 1f\n\t"
    "movw $0x3301, %ax\n\t"  // breakChecking, breakSet
    "movb %cs:breakCheckingBefore, %dl\n\t"
    "int $0x21\n"
    "1:\n\t"
    "cmpb $0, %cs:displayTaken\n\t"
    "je 2f\n\t"
    "movb $0x01, %ah\n\t"  // setCursorShape
    "movw %cs:displayStartShape, %cx\n\t"
    "int $0x10\n\t"
    "movb $0x02, %ah\n\t"  // placeCursor
    "movb %cs:displayPage, %bh\n\t"
    "movw %cs:displayCursor, %dx\n\t"
    "int $0x10\n"
    "2:\n\t"
    "popw %gs\n\tpopw %fs\n\tpopw %es\n\tpopw %ds\n\t"
    "popal\n\t"
    "popfw\n\t"
    "ljmpw *%cs:parentTerminate\n"
    ".code16gcc\n"
    ".popsection");

namespace {

constexpr uint16_t pspTerminate = 0x0A;

volatile uint16_t* terminateAddress() { return reinterpret_cast<volatile uint16_t*>(pspTerminate); }

}  // namespace

void terminateAddressTake() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    parentTerminate[0] = terminateAddress()[0];
    parentTerminate[1] = terminateAddress()[1];
    terminateAddress()[0] = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&abortEnd));
    terminateAddress()[1] = segment;
}

void terminateAddressRestore() {
    terminateAddress()[0] = parentTerminate[0];
    terminateAddress()[1] = parentTerminate[1];
}
