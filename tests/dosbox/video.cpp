// VIDEO.COM: sets up the display before a test. Its command tail: "40" sets
// the 40-column text mode 1; "24" puts the cursor on line 24, column 1.
#include "machine/dos/dos_program.hpp"
#include "machine/dos/interrupts.hpp"
#include "machine/machine.hpp"
#include "tests/dosbox/psp.hpp"

extern "C" void dosProgramMain() {
    uint8_t length = pspByte(0x80);
    for (uint8_t i = 0; i + 1 < length; ++i) {
        uint8_t first = pspByte(0x81 + i), second = pspByte(0x82 + i);
        if (first == '4' && second == '0') {
            auto mode = interrupts::request(interrupts::VideoFunction::setMode, 0x01);  // 40 x 25 text
            interrupts::call(mode);
        }
        if (first == '2' && second == '4') machine::placeCursor(23, 0);
    }
    machine::exitProgram(0);
}
