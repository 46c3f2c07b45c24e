// BBS.COM: a stand-in for the second board's program. Each start appends
// one line to BBSLOG.TXT: its command tail, and which of door.bat, event.bat
// and endbbs were there when it started. From the second start on it leaves
// endbbs behind, as a board does when the caller leaves it. BBSDIR.TXT gets
// the drive and directory it was started in, one line per start.
#include "machine/dos/dos_program.hpp"
#include "machine/machine.hpp"
#include "tests/dosbox/psp.hpp"

namespace {

bool exists(const char* name) {
    machine::DosResult file = machine::openFile(name, machine::Access::read);
    if (file.failed) return false;
    (void)machine::closeFile(static_cast<uint16_t>(file.value));
    return true;
}

uint16_t append(char* out, uint16_t at, const char* text) {
    while (*text) out[at++] = *text++;
    return at;
}

// The current drive's directory without drive or leading backslash (47h).
void currentDirectory(char* out) {
    out[0] = 0;
    asm volatile("int $0x21" : : "a"(0x4700), "d"(0), "S"(out) : "memory", "cc");
}

void appendLine(const char* name, const char* line, uint16_t length) {
    bool there = exists(name);
    machine::DosResult file = there ? machine::openFile(name, machine::Access::write) : machine::createFile(name);
    if (file.failed) machine::exitProgram(1);
    uint16_t handle = static_cast<uint16_t>(file.value);
    (void)machine::seekFile(handle, 0, machine::SeekFrom::end);
    (void)machine::writeFile(handle, line, length);
    (void)machine::closeFile(handle);
}

}  // namespace

extern "C" void dosProgramMain() {
    static char line[200];
    uint16_t length = append(line, 0, "tail=[");
    for (uint8_t i = 0; i < pspByte(0x80) && i < 120; ++i) line[length++] = static_cast<char>(pspByte(0x81 + i));
    length = append(line, length, "] door.bat=");
    length = append(line, length, exists("DOOR.BAT") ? "1" : "0");
    length = append(line, length, " event.bat=");
    length = append(line, length, exists("EVENT.BAT") ? "1" : "0");
    length = append(line, length, " endbbs=");
    length = append(line, length, exists("ENDBBS") ? "1" : "0");
    length = append(line, length, "\r\n");

    bool startedBefore = exists("BBSLOG.TXT");
    appendLine("BBSLOG.TXT", line, length);

    static char where[80] = {'?', ':', '\\'};
    where[0] = machine::currentDrive();
    currentDirectory(where + 3);
    uint16_t whereLength = 3;
    while (where[whereLength]) ++whereLength;
    whereLength = append(where, whereLength, "\r\n");
    appendLine("BBSDIR.TXT", where, whereLength);
    if (startedBefore) {
        machine::DosResult end = machine::createFile("ENDBBS");
        if (!end.failed) (void)machine::closeFile(static_cast<uint16_t>(end.value));
    }
    machine::exitProgram(0);
}
