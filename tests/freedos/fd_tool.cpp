// FDTOOL.COM: what the FreeDOS tests need beside the DOSBox helpers. Its
// command tail: "7" sets the monochrome text mode 7; "F" writes DOS's disk
// buffers out (disk reset, 0Dh), so the host can read the image once qemu stops;
// "K" waits for a key at the BIOS (16h) and takes one typed before it began, so
// the host may type it as soon as it has seen the line before.
#include "machine/dos/dos_program.hpp"
#include "machine/dos/interrupts.hpp"
#include "machine/machine.hpp"
#include "tests/dosbox/psp.hpp"

extern "C" void dosProgramMain() {
    uint8_t length = pspByte(0x80);
    for (uint8_t i = 0; i < length; ++i) {
        uint8_t letter = pspByte(0x81 + i);
        if (letter == '7') {
            auto mode = interrupts::request(interrupts::VideoFunction::setMode, 0x07);
            interrupts::call(mode);
        }
        if (letter == 'F') asm volatile("int $0x21" : : "a"(0x0D00) : "memory", "cc");
        if (letter == 'K') asm volatile("int $0x16" : : "a"(0x0000) : "memory", "cc");
    }
    machine::exitProgram(0);
}
