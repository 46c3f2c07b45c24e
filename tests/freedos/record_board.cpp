// RECBOARD.COM: a stand-in board of the FreeDOS verdict test. Each start sends
// one line to COM1: "start <n> <label> <drive and folder> [<command tail>]".
// The label (MAIN, SECOND ...) is written into each copy by the test, with
// "-N" after it for a second board that ends with ERRORLEVEL N; n counts
// the starts since boot, kept in the BIOS's inter-application area. Started
// with the second board's /V switch it is a second board: it ends, and from
// the second start on it leaves ENDBBS, as a board does when the caller leaves
// it (so OUTPOST.BAT's own loop runs once before the way back). Started
// without it, it is a main board coming back: the case is over. The
// loopLimit-th start ends the case too, so a hand-over that goes round for
// ever stops there.
#include "machine/dos/dos_program.hpp"
#include "machine/machine.hpp"
#include "tests/dosbox/psp.hpp"

namespace {

// The test finds this text in the file and puts the copy's label in its 8 dots.
volatile const char label[] = "LABEL=........";
constexpr uint16_t labelStart = 6;
constexpr uint16_t startCount = 0xF0;  // 0040:00F0, kept by the BIOS for programs to share
constexpr uint8_t loopLimit = 6;

uint8_t countStart() {
    uint8_t count;
    asm volatile("pushw %%gs\n\tmovw $0x40, %%ax\n\tmovw %%ax, %%gs\n\tincb %%gs:(%1)\n\tmovb %%gs:(%1), %0\n\tpopw %%gs"
                 : "=q"(count)
                 : "b"(startCount)
                 : "ax", "memory", "cc");
    return count;
}

uint16_t append(char* out, uint16_t at, const char* text) {
    while (*text) out[at++] = *text++;
    return at;
}

void send(const char* line, uint16_t length) {
    machine::DosResult port = machine::openFile("COM1", machine::Access::write);
    if (port.failed) return;
    (void)machine::writeFile(static_cast<uint16_t>(port.value), line, length);
    (void)machine::closeFile(static_cast<uint16_t>(port.value));
}

bool secondBoardSwitch() {
    uint8_t at = 0;
    while (at < pspByte(0x80) && pspByte(0x81 + at) == ' ') ++at;
    return at + 1 < pspByte(0x80) && pspByte(0x81 + at) == '/' && (pspByte(0x82 + at) | 0x20) == 'v';
}

[[noreturn]] void endCase() {
    asm volatile("int $0x21" : : "a"(0x0D00) : "memory", "cc");  // DOS's buffers out to the disks
    send("end\r\n", 5);
    for (;;) asm volatile("cli\n\thlt");
}

}  // namespace

extern "C" void dosProgramMain() {
    static char line[200];
    uint8_t count = countStart();
    uint16_t length = append(line, 0, "start ");
    if (count >= 10) line[length++] = static_cast<char>('0' + count / 10);
    line[length++] = static_cast<char>('0' + count % 10);
    line[length++] = ' ';
    uint16_t labelEnd = labelStart;
    while (labelEnd < labelStart + 8 && label[labelEnd] != '.' && label[labelEnd] != '-') line[length++] = label[labelEnd++];
    line[length++] = ' ';
    line[length++] = machine::currentDrive();
    line[length++] = ':';
    line[length++] = '\\';
    // The current drive's folder without drive or leading backslash (47h).
    asm volatile("int $0x21" : : "a"(0x4700), "d"(0), "S"(line + length) : "memory", "cc");
    while (line[length] != '\0') ++length;
    length = append(line, length, " [");
    for (uint8_t i = 0; i < pspByte(0x80) && i < 120; ++i) line[length++] = static_cast<char>(pspByte(0x81 + i));
    length = append(line, length, "]\r\n");
    send(line, length);

    if (!secondBoardSwitch() || count >= loopLimit) endCase();
    if (count > 1) {
        machine::DosResult end = machine::createFile("ENDBBS");
        if (!end.failed) (void)machine::closeFile(static_cast<uint16_t>(end.value));
    }
    // "SECOND-1": a second board that ends with ERRORLEVEL 1, as a board may.
    machine::exitProgram(label[labelEnd] == '-' ? static_cast<uint8_t>(label[labelEnd + 1] - '0') : 0);
}
