// VIDEO.COM: sets up the display before a test. Its command tail: "40" sets
// the 40-column text mode 1; "24" puts the cursor on line 24, column 1.
#include "machine/dos/dos_program.hpp"
#include "machine/machine.hpp"

extern "C" void dosProgramMain() {
    const volatile uint8_t* tail = reinterpret_cast<const volatile uint8_t*>(0x80);
    for (uint8_t i = 1; i + 1 <= tail[0]; ++i) {
        if (tail[i] == '4' && tail[i + 1] == '0')
            asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp" : : "a"(0x0001) : "memory", "cc");
        if (tail[i] == '2' && tail[i + 1] == '4') machine::placeCursor(23, 0);
    }
    machine::exitProgram(0);
}
