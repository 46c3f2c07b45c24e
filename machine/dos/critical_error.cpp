// The critical-error answer (int 24h). DOS calls it with its own DS, so the
// handler is a small stub that reaches its note through CS, answers "ignore"
// and changes no register but AL: MS-DOS needs BX, CX, DX, DS, ES, SS and SP
// kept. Where ignore is not allowed, DOS itself turns the answer into fail,
// or into abort (see terminate.hpp). DOS also puts the previous vector back
// from the PSP at exit, so a forced end cannot leave the stub behind.
#include "machine/dos/interrupts.hpp"
#include "machine/machine.hpp"

// Used from the stub's asm, which the link-time optimiser cannot see.
extern "C" {
__attribute__((used)) volatile uint16_t criticalNoteCode;  // DI at the call: its low byte is the code
__attribute__((used)) volatile uint8_t criticalNoteTaken;
void criticalAnswer();
}

asm(".pushsection .text\n"
    ".set criticalAnswerIgnore, 0\n"
    "criticalAnswer:\n\t"
    "movw %di, %cs:criticalNoteCode\n\t"
    "movb $1, %cs:criticalNoteTaken\n\t"
    "movb $criticalAnswerIgnore, %al\n\t"
    "iretw\n"
    ".popsection");

namespace machine {
namespace {

using interrupts::DosFunction;
using interrupts::request;

// The handler DOS saved at PSP offset 12h when it loaded the program: the
// one in place now, and the one DOS itself puts back at the end.
constexpr uint16_t pspCriticalErrorVector = 0x12;

bool installed;

}  // namespace

void installCriticalHandler() {
    auto set = request(DosFunction::setVector, interrupts::criticalErrorVector);
    set.dx = interrupts::offsetOf(reinterpret_cast<const void*>(&criticalAnswer));
    (void)interrupts::call(set);
    installed = true;
}

void removeCriticalHandler() {
    if (!installed) return;
    const volatile uint16_t* previous = reinterpret_cast<const volatile uint16_t*>(pspCriticalErrorVector);
    auto set = request(DosFunction::setVector, interrupts::criticalErrorVector);
    set.dx = previous[0];
    uint16_t segment = previous[1];
    asm volatile("pushw %%ds\n\tmovw %[segment], %%ds\n\tcallw dosGate\n\tpopw %%ds"
                 : "+a"(set.ax), "+b"(set.bx), "+c"(set.cx), "+d"(set.dx)
                 : [segment] "S"(segment)
                 : "memory", "cc");
    installed = false;
}

void clearCriticalNote() { criticalNoteTaken = 0; }

int16_t criticalNote() { return criticalNoteTaken ? static_cast<int16_t>(criticalNoteCode & 0xFF) : -1; }

}  // namespace machine
