// FDTOOL.COM: what the FreeDOS tests need beside the DOSBox helpers. Its
// command tail: "7" sets the monochrome text mode 7; "F" writes DOS's disk
// buffers out (disk reset, 0Dh), so the host can read the image once qemu stops;
// "K" waits for a key at the BIOS (16h) and takes one typed before it began, so
// the host may type it as soon as it has seen the line before; "W" sends "wait"
// to COM1 and then waits for a key as K does: the host may save the machine
// there and start it again later on other disks (run.py), so the key is
// followed by a disk reset, which drops every sector DOS kept of the disks;
// "E" sends "end" to COM1 and waits for keys for ever, so that nothing draws
// on the screen before the host reads it: one program start for what were
// three batch lines, and the wait at the BIOS, where the machine idles, not
// in DOS's PAUSE, which polls the keyboard flat out.
#include "machine/dos/dos_program.hpp"
#include "machine/dos/interrupts.hpp"
#include "machine/machine.hpp"
#include "tests/dosbox/psp.hpp"

namespace {

void waitForKey() { asm volatile("int $0x16" : : "a"(0x0000) : "memory", "cc"); }
void resetDisks() { asm volatile("int $0x21" : : "a"(0x0D00) : "memory", "cc"); }

void sendLine(const char* line, uint16_t length) {
    machine::DosResult port = machine::openFile("COM1", machine::Access::write);
    if (port.failed) return;
    (void)machine::writeFile(static_cast<uint16_t>(port.value), line, length);
    (void)machine::closeFile(static_cast<uint16_t>(port.value));
}

}  // namespace

extern "C" void dosProgramMain() {
    uint8_t length = pspByte(0x80);
    for (uint8_t i = 0; i < length; ++i) {
        uint8_t letter = pspByte(0x81 + i);
        if (letter == '7') {
            auto mode = interrupts::request(interrupts::VideoFunction::setMode, 0x07);
            interrupts::call(mode);
        }
        if (letter == 'F') resetDisks();
        if (letter == 'K') waitForKey();
        if (letter == 'E') {
            sendLine("end\r\n", 5);
            for (;;) waitForKey();
        }
        if (letter == 'W') {
            sendLine("wait\r\n", 6);
            waitForKey();
            resetDisks();
        }
    }
    machine::exitProgram(0);
}
