// NAMES.COM: how a DOS takes names with blanks in them. For each CR LF line
// of NAMES.TXT it changes the directory to that name (3Bh) and opens it for
// reading (3Dh), and appends to NAMERES.TXT the line "name|cd=R|open=R",
// where R is 0 or DOS's error code and after cd=0 the directory DOS then
// keeps (47h) follows in brackets; then it goes back to the root.
#include "machine/dos/dos_program.hpp"
#include "machine/machine.hpp"

namespace {

char names[2048];
char out[4096];
uint16_t outLength;

void put(const char* text) {
    while (*text) out[outLength++] = *text++;
}

void putNumber(uint16_t number) {
    char digits[6];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number = static_cast<uint16_t>(number / 10);
    } while (number != 0);
    while (count) out[outLength++] = digits[--count];
}

void currentDirectory(char* into) {
    into[0] = 0;
    asm volatile("int $0x21" : : "a"(0x4700), "d"(0), "S"(into) : "memory", "cc");
}

}  // namespace

extern "C" void dosProgramMain() {
    machine::DosResult list = machine::openFile("NAMES.TXT", machine::Access::read);
    if (list.failed) machine::exitProgram(1);
    machine::DosResult got = machine::readFile(static_cast<uint16_t>(list.value), names, sizeof names - 1);
    (void)machine::closeFile(static_cast<uint16_t>(list.value));
    uint16_t length = got.failed ? 0 : static_cast<uint16_t>(got.value);
    names[length] = 0;
    for (uint16_t start = 0; start < length;) {
        uint16_t end = start;
        while (end < length && names[end] != '\r') ++end;
        names[end] = 0;
        const char* name = names + start;
        put(name);
        machine::DosResult cd = machine::changeDirectory(name);
        put("|cd=");
        putNumber(cd.failed ? cd.errorCode : 0);
        if (!cd.failed) {
            static char where[80];
            currentDirectory(where);
            put("[");
            put(where);
            put("]");
            (void)machine::changeDirectory("\\");
        }
        machine::DosResult opened = machine::openFile(name, machine::Access::read);
        put("|open=");
        putNumber(opened.failed ? opened.errorCode : 0);
        if (!opened.failed) (void)machine::closeFile(static_cast<uint16_t>(opened.value));
        put("\r\n");
        start = static_cast<uint16_t>(end + 2);
    }
    machine::DosResult results = machine::createFile("NAMERES.TXT");
    if (results.failed) machine::exitProgram(2);
    (void)machine::writeFile(static_cast<uint16_t>(results.value), out, outLength);
    (void)machine::closeFile(static_cast<uint16_t>(results.value));
    machine::exitProgram(0);
}
