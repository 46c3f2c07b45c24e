/*
 * Points int 23h at a bare iretw, then reads DOS's break-checking state and switches checking off;
 * the restore writes the saved state back, with breakTaken telling it whether there is one.
 */
#include "machine/dos/break_state.hpp"

#include "machine/dos/interrupts.hpp"
#include "machine/dos/terminate.hpp"

extern "C" void breakAnswer();
asm(".pushsection .text\n"
    "breakAnswer:\n\t"
    "iretw\n"
    ".popsection");

extern "C" {
__attribute__((used)) uint8_t breakTaken;
__attribute__((used)) uint8_t breakCheckingBefore;  // DL of breakChecking with AL = breakGet
}

namespace {

using interrupts::DosFunction;
using interrupts::request;

void setBreakChecking(uint8_t state) {
    auto r = request(DosFunction::breakChecking, interrupts::breakSet);
    r.dx = state;
    (void)interrupts::call(r);
}

}  // namespace

void breakHandlingOff() {
    auto vector = request(DosFunction::setVector, interrupts::breakAnswerVector);
    vector.dx = interrupts::offsetOf(reinterpret_cast<const void*>(&breakAnswer));
    (void)interrupts::call(vector);
    auto get = request(DosFunction::breakChecking, interrupts::breakGet);
    (void)interrupts::call(get);
    breakCheckingBefore = static_cast<uint8_t>(get.dx);
    // The state must be read before this step, or the restore would put back 0 in place of the
    // setting found.
    setBreakChecking(0);
    // Set last, so a non-zero flag means breakCheckingBefore has been filled.
    breakTaken = 1;
}

void breakHandlingRestore() {
    if (breakTaken) setBreakChecking(breakCheckingBefore);
}
