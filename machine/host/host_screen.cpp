// The display on Linux: 25 x W text cells kept in memory. On a terminal each
// changed cell is drawn at once with ANSI sequences, bytes 80h-FFh (and the
// control codes) as their code page 437 characters in UTF-8; without one, the
// rows the program wrote go to standard output as plain text at the end.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "machine/host/code_page_437.hpp"
#include "machine/host/host.hpp"
#include "machine/machine.hpp"

namespace host {

// host_keyboard.cpp: whether the keys come from the terminal in raw mode, and
// where the terminal's cursor is (row and column left as they are with no answer).
bool keysRaw();
void askCursor(int& row, int& column);

namespace {

constexpr int rows = 25;
constexpr int widest = 80;

uint16_t cells[rows][widest];
bool drawn[rows][widest];       // the terminal shows cells[r][c]
bool written[rows];             // rows the program wrote (plain-text output)
int width = 80;
bool terminalOut;
std::string output;
int drawRow = -1, drawColumn = -1;  // where the terminal's cursor stands
int topRow;                         // the terminal's row that is the screen's first

void moveTo(int row, int column) {
    if (row == drawRow && column == drawColumn) return;
    output += "\x1b[" + std::to_string(topRow + row + 1) + ";" + std::to_string(column + 1) + "H";
    drawRow = row;
    drawColumn = column;
}

void draw(int row, int column) {
    moveTo(row, column);
    appendCodePage437(output, static_cast<uint8_t>(cells[row][column]));
    drawn[row][column] = true;
    drawColumn = column + 1 < width ? column + 1 : -1;  // the terminal may wrap
}

}  // namespace

void flushScreen() {
    if (output.empty()) return;
    fwrite(output.data(), 1, output.size(), stdout);
    fflush(stdout);
    output.clear();
}

void writeFinalScreen() {
    if (terminalOut) {
        flushScreen();
        return;
    }
    int first = 0, last = -1;
    for (int row = 0; row < rows; ++row)
        if (written[row]) last = row;
    while (first <= last && !written[first]) ++first;
    for (int row = first; row <= last; ++row) {
        std::string line;
        int end = width;
        while (end > 0 && static_cast<uint8_t>(cells[row][end - 1]) == ' ') --end;
        for (int column = 0; column < end; ++column) appendCodePage437(line, static_cast<uint8_t>(cells[row][column]));
        printf("%s\n", line.c_str());
    }
    fflush(stdout);
}

}  // namespace host

namespace machine {

using namespace host;

DisplayStart displayStart() {
    // Drawn only when the keys come raw from the terminal too: otherwise its
    // cursor cannot be asked, and text drawn from the top would cover what
    // the terminal shows.
    terminalOut = isatty(STDOUT_FILENO) != 0 && host::keysRaw();
    winsize size{};
    int columns = 80, terminalRows = rows;
    if (terminalOut && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        columns = size.ws_col;
        terminalRows = size.ws_row;
    }
    width = columns >= 80 ? 80 : 40;
    for (auto& line : cells)
        for (uint16_t& cell : line) cell = 0x0720;
    int row = 0, column = 0;
    if (terminalOut) host::askCursor(row, column);
    // On a terminal taller than the screen, the screen is the 25 rows from the
    // cursor's down, or the last 25: what the terminal shows above stays, and
    // the screen's rows below the cursor are free as on DOS.
    topRow = terminalRows > rows ? std::min(row, terminalRows - rows) : 0;
    row -= topRow;
    // A terminal wider than the screen: its cursor right of it is on the last
    // column (and never wraps round in a byte).
    if (row > rows - 1) row = rows - 1;
    if (column > width - 1) column = width - 1;
    if (terminalOut) output += "\x1b[0m";
    return DisplayStart{static_cast<uint8_t>(width), static_cast<uint8_t>(row), static_cast<uint8_t>(column), 0x0607};
}

void writeCell(uint8_t row, uint8_t column, uint8_t character, uint8_t attribute) {
    if (row >= rows || column >= width) return;
    uint16_t value = static_cast<uint16_t>(attribute << 8 | character);
    bool changed = cells[row][column] != value || !drawn[row][column];
    cells[row][column] = value;
    written[row] = true;
    if (terminalOut && changed) draw(row, column);
}

uint16_t readCell(uint8_t row, uint8_t column) { return row < rows && column < width ? cells[row][column] : 0x0720; }

void writeCells(uint8_t row, uint8_t column, const char* characters, uint16_t count, uint8_t attribute) {
    for (int i = 0, at = row * width + column; i < count; ++i, ++at)
        writeCell(static_cast<uint8_t>(at / width), static_cast<uint8_t>(at % width),
                  characters == nullptr ? ' ' : static_cast<uint8_t>(characters[i]), attribute);
}

void placeCursor(uint8_t row, uint8_t column) {
    if (!terminalOut) return;
    drawRow = -1;
    moveTo(row, column);
}

void setCursorShape(uint16_t shape) {
    if (terminalOut) output += (shape & 0x2000) ? "\x1b[?25l" : "\x1b[?25h";
}

void hideCursor() { setCursorShape(0x2000); }

}  // namespace machine
