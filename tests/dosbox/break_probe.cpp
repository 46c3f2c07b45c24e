// BRKPROBE.COM: DOS's break checking, for the DOSBox tests. With the tail
// "on" it turns the checking on; without one it writes BREAK.TXT, "on" or "off".
#include "machine/dos/dos_program.hpp"
#include "machine/dos/int21.hpp"
#include "machine/machine.hpp"
#include "tests/dosbox/psp.hpp"

extern "C" void dosProgramMain() {
    if (pspByte(0x80) != 0) {
        Registers on{0x3301, 0, 0, 1};
        (void)callDos(on);
        machine::exitProgram(0);
    }
    Registers get{0x3300, 0, 0, 0};
    (void)callDos(get);
    machine::DosResult file = machine::createFile("BREAK.TXT");
    if (file.failed) machine::exitProgram(1);
    (void)machine::writeFile(static_cast<uint16_t>(file.value), (get.dx & 0xFF) ? "on" : "off", (get.dx & 0xFF) ? 2 : 3);
    (void)machine::closeFile(static_cast<uint16_t>(file.value));
    machine::exitProgram(0);
}
