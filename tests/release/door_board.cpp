// DOORBBS.COM: a stand-in second board whose caller opens a door once. Each
// start appends its command tail to BBSLOG.TXT. The first start copies
// DOOR.TXT (the door's lines as the sysop set them up) to DOOR.BAT and ends,
// as a board does when it leaves a door to DOS; every later start leaves
// ENDBBS, as when the caller leaves the board.
#include "machine/dos/dos_program.hpp"
#include "machine/machine.hpp"
#include "tests/dosbox/psp.hpp"

namespace {

machine::DosResult openOrCreate(const char* name) {
    machine::DosResult file = machine::openFile(name, machine::Access::write);
    return file.failed ? machine::createFile(name) : file;
}

void appendLine(const char* name, const char* line, uint16_t length) {
    machine::DosResult file = openOrCreate(name);
    if (file.failed) machine::exitProgram(1);
    uint16_t handle = static_cast<uint16_t>(file.value);
    (void)machine::seekFile(handle, 0, machine::SeekFrom::end);
    (void)machine::writeFile(handle, line, length);
    (void)machine::closeFile(handle);
}

// Copies FROM to a new TO; false when FROM cannot be read.
bool copyFile(const char* from, const char* to) {
    static char bytes[2048];
    machine::DosResult source = machine::openFile(from, machine::Access::read);
    if (source.failed) return false;
    machine::DosResult read = machine::readFile(static_cast<uint16_t>(source.value), bytes, sizeof bytes);
    (void)machine::closeFile(static_cast<uint16_t>(source.value));
    machine::DosResult target = machine::createFile(to);
    if (read.failed || target.failed) return false;
    (void)machine::writeFile(static_cast<uint16_t>(target.value), bytes, static_cast<uint16_t>(read.value));
    (void)machine::closeFile(static_cast<uint16_t>(target.value));
    return true;
}

}  // namespace

extern "C" void dosProgramMain() {
    static char line[140];
    uint16_t length = 0;
    for (const char* text = "tail=["; *text;) line[length++] = *text++;
    for (uint8_t i = 0; i < pspByte(0x80) && i < 120; ++i) line[length++] = static_cast<char>(pspByte(0x81 + i));
    line[length++] = ']';
    line[length++] = '\r';
    line[length++] = '\n';

    machine::DosResult log = machine::openFile("BBSLOG.TXT", machine::Access::read);
    bool startedBefore = !log.failed;
    if (startedBefore) (void)machine::closeFile(static_cast<uint16_t>(log.value));
    appendLine("BBSLOG.TXT", line, length);

    if (!startedBefore) {
        if (!copyFile("DOOR.TXT", "DOOR.BAT")) machine::exitProgram(1);
    } else {
        machine::DosResult end = machine::createFile("ENDBBS");
        if (!end.failed) (void)machine::closeFile(static_cast<uint16_t>(end.value));
    }
    machine::exitProgram(0);
}
