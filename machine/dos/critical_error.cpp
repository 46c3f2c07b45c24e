// The critical-error answer (int 24h). DOS calls it with its own DS, so the
// handler is a small stub that reaches its note through CS, answers "ignore"
// (AL = 0) and keeps every other register. DOS also puts the previous vector
// back from the PSP at exit, so a forced end cannot leave the stub behind.
#include "machine/dos/int21.hpp"
#include "machine/machine.hpp"

// Used from the stub's asm, which the link-time optimiser cannot see.
extern "C" {
__attribute__((used)) volatile uint16_t criticalNoteCode;  // DI at the call: its low byte is the code
__attribute__((used)) volatile uint8_t criticalNoteTaken;
void criticalAnswer();
}

asm(".pushsection .text\n"
    "criticalAnswer:\n\t"
    "movw %di, %cs:criticalNoteCode\n\t"
    "movb $1, %cs:criticalNoteTaken\n\t"
    "movb $0, %al\n\t"
    "iretw\n"
    ".popsection");

namespace machine {
namespace {
uint16_t previousOffset;
uint16_t previousSegment;
bool installed;
}  // namespace

void installCriticalHandler() {
    uint16_t segment;
    uint16_t offset;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %0\n\tpopw %%es"
                 : "=r"(segment), "=b"(offset)
                 : "a"(0x3524)
                 : "memory", "cc");
    previousSegment = segment;
    previousOffset = offset;
    asm volatile("int $0x21" : : "a"(0x2524), "d"(offsetOf(reinterpret_cast<const void*>(&criticalAnswer)))
                 : "memory", "cc");
    installed = true;
}

void removeCriticalHandler() {
    if (!installed) return;
    asm volatile("pushw %%ds\n\tmovw %0, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "r"(previousSegment), "a"(0x2524), "d"(previousOffset)
                 : "memory", "cc");
    installed = false;
}

void clearCriticalNote() { criticalNoteTaken = 0; }

int16_t criticalNote() { return criticalNoteTaken ? static_cast<int16_t>(criticalNoteCode & 0xFF) : -1; }

}  // namespace machine
