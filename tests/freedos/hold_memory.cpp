// HOLDMEM.COM N: runs OUTPOST.COM of the current folder with N paragraphs (a
// decimal N in its command tail) as the largest block of free memory, and ends
// with OUTPOST's exit status (255 when DOS would not run it). It keeps its own
// 64 KiB and takes all other free memory but N paragraphs; the copy of the
// environment DOS makes for OUTPOST comes out of those N too, so OUTPOST gets
// N or a little less.
#include "machine/dos/dos_program.hpp"
#include "machine/dos/interrupts.hpp"
#include "machine/machine.hpp"
#include "tests/dosbox/psp.hpp"

using interrupts::DosFunction;
using interrupts::request;

extern "C" {
__attribute__((used)) uint16_t execSavedStack;  // SP across EXEC, which need not keep it
void execProgram();
}

// EXEC (4B00h) with DS:DX the name and ES:BX the parameter block; carry and AX
// come back as DOS left them, everything else as it was before.
asm(".pushsection .text\n"
    "execProgram:\n\t"
    "pushl %esi\n\tpushl %edi\n\tpushl %ebp\n\t"
    "pushw %ds\n\tpushw %es\n\t"
    "movw %sp, %cs:execSavedStack\n\t"
    "movw $0x4B00, %ax\n\t"
    "int $0x21\n\t"
    "movw %cs, %si\n\t"
    "movw %si, %ss\n\t"
    "movw %cs:execSavedStack, %sp\n\t"
    "popw %es\n\tpopw %ds\n\t"
    "popl %ebp\n\tpopl %edi\n\tpopl %esi\n\t"
    "retw\n"
    ".popsection");

namespace {

struct [[gnu::packed]] ExecBlock {
    uint16_t environment;  // 0: a copy of this program's
    uint16_t tailOffset, tailSegment;
    uint16_t fcb1Offset, fcb1Segment;
    uint16_t fcb2Offset, fcb2Segment;
};

const char programName[] = "OUTPOST.COM";
const char emptyTail[] = {0, 0x0D};

uint16_t tailNumber() {
    uint16_t number = 0;
    uint8_t length = pspByte(0x80);
    for (uint8_t i = 0; i < length; ++i) {
        uint8_t digit = pspByte(static_cast<uint16_t>(0x81 + i));
        if (digit >= '0' && digit <= '9') number = static_cast<uint16_t>(number * 10 + (digit - '0'));
    }
    return number;
}

uint16_t ownSegment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

}  // namespace

extern "C" void dosProgramMain() {
    uint16_t left = tailNumber();
    auto shrink = request(DosFunction::resizeMemory);  // ES is this program's segment
    shrink.bx = 0x1000;
    if (interrupts::call(shrink)) machine::exitProgram(255);
    auto largest = request(DosFunction::allocateMemory);
    largest.bx = 0xFFFF;
    (void)interrupts::call(largest);
    // Taking k paragraphs of a free block of L leaves L - k - 1: one goes to the new block's header.
    if (largest.bx > left + 1u) {
        auto hold = request(DosFunction::allocateMemory);
        hold.bx = static_cast<uint16_t>(largest.bx - left - 1);
        if (interrupts::call(hold)) machine::exitProgram(255);
    }
    uint16_t segment = ownSegment();
    ExecBlock block{0, interrupts::offsetOf(emptyTail), segment, 0x5C, segment, 0x6C, segment};
    bool failed;
    uint16_t ax, name = interrupts::offsetOf(programName), parameters = interrupts::offsetOf(&block);
    asm volatile("callw execProgram"
                 : "=a"(ax), "=@ccc"(failed), "+d"(name), "+b"(parameters)
                 :
                 : "memory", "cx");
    (void)ax;
    if (failed) machine::exitProgram(255);
    auto status = request(DosFunction::childStatus);
    (void)interrupts::call(status);
    machine::exitProgram(static_cast<uint8_t>(status.ax));
}
