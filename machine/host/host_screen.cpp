// The display on Linux: 25 x W text cells kept in memory. On a terminal each
// changed cell is drawn at once with ANSI sequences, bytes 80h-FFh (and the
// control codes) as their code page 437 characters in UTF-8; without one, the
// rows the program wrote go to standard output as plain text at the end.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "machine/host/host.hpp"
#include "machine/machine.hpp"

namespace host {

bool queryCursor(int& row, int& column);  // host_keyboard.cpp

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

const char16_t lowGlyphs[32] = {
    u' ',    u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};

const char16_t highGlyphs[128] = {
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',
};

void appendUtf8(std::string& out, uint8_t character) {
    char16_t glyph = character < 0x20 ? lowGlyphs[character]
                     : character == 0x7F ? u'\u2302'
                     : character >= 0x80 ? highGlyphs[character - 0x80]
                                         : static_cast<char16_t>(character);
    if (glyph < 0x80) {
        out += static_cast<char>(glyph);
    } else if (glyph < 0x800) {
        out += static_cast<char>(0xC0 | glyph >> 6);
        out += static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | glyph >> 12);
        out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (glyph & 0x3F));
    }
}

void moveTo(int row, int column) {
    if (row == drawRow && column == drawColumn) return;
    output += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    drawRow = row;
    drawColumn = column;
}

void draw(int row, int column) {
    moveTo(row, column);
    appendUtf8(output, static_cast<uint8_t>(cells[row][column]));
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
        for (int column = 0; column < end; ++column) appendUtf8(line, static_cast<uint8_t>(cells[row][column]));
        printf("%s\n", line.c_str());
    }
    fflush(stdout);
}

}  // namespace host

namespace machine {

using namespace host;

DisplayStart displayStart() {
    terminalOut = isatty(STDOUT_FILENO) != 0;
    winsize size{};
    int columns = 80;
    if (terminalOut && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) columns = size.ws_col;
    width = columns >= 80 ? 80 : 40;
    for (auto& line : cells)
        for (uint16_t& cell : line) cell = 0x0720;
    int row = 0, column = 0;
    if (terminalOut && host::queryCursor(row, column)) {
        if (row > rows - 1) row = rows - 1;
        if (column > width - 1) column = width - 1;
    }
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
