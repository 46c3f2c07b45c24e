// BRKPROBE.COM: DOS's break checking, for the DOSBox tests. With the tail
// "on" it turns the checking on; without one it writes BREAK.TXT, "on" or "off".
#include "machine/dos/dos_program.hpp"
#include "machine/dos/interrupts.hpp"
#include "machine/machine.hpp"
#include "tests/dosbox/psp.hpp"

using interrupts::DosFunction;

extern "C" void dosProgramMain() {
    if (pspByte(0x80) != 0) {
        auto on = interrupts::request(DosFunction::breakChecking, interrupts::breakSet);
        on.dx = 1;
        (void)interrupts::call(on);
        machine::exitProgram(0);
    }
    auto get = interrupts::request(DosFunction::breakChecking, interrupts::breakGet);
    (void)interrupts::call(get);
    machine::DosResult file = machine::createFile("BREAK.TXT");
    if (file.failed) machine::exitProgram(1);
    (void)machine::writeFile(static_cast<uint16_t>(file.value), (get.dx & 0xFF) ? "on" : "off", (get.dx & 0xFF) ? 2 : 3);
    (void)machine::closeFile(static_cast<uint16_t>(file.value));
    machine::exitProgram(0);
}
