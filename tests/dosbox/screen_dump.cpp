// SCRDUMP.COM: saves the screen as OUTPOST left it, for the DOSBox tests.
// SCREEN.DAT: columns, cursor row, cursor column, cursor shape (2 bytes,
// low first), then 25 rows of cells (character, attribute).
#include "machine/dos/dos_program.hpp"
#include "machine/machine.hpp"

extern "C" void dosProgramMain() {
    machine::DisplayStart display = machine::displayStart();
    static uint8_t dump[5 + 25 * 80 * 2];
    dump[0] = display.modeColumns;
    dump[1] = display.cursorRow;
    dump[2] = display.cursorColumn;
    dump[3] = static_cast<uint8_t>(display.cursorShape);
    dump[4] = static_cast<uint8_t>(display.cursorShape >> 8);
    uint16_t at = 5;
    for (uint8_t row = 0; row < 25; ++row)
        for (uint8_t column = 0; column < display.modeColumns; ++column) {
            uint16_t cell = machine::readCell(row, column);
            dump[at++] = static_cast<uint8_t>(cell);
            dump[at++] = static_cast<uint8_t>(cell >> 8);
        }
    machine::DosResult file = machine::createFile("SCREEN.DAT");
    if (!file.failed) {
        (void)machine::writeFile(static_cast<uint16_t>(file.value), dump, at);
        (void)machine::closeFile(static_cast<uint16_t>(file.value));
    }
    machine::exitProgram(file.failed ? 1 : 0);
}
