// The screen model over the machine's text cells. Cursor positions here count
// from 1; the machine counts from 0.
#include "io/console.hpp"

#include "io/limits.hpp"
#include "machine/machine.hpp"

ConsoleState console;

namespace {

constexpr uint8_t textAttribute = 0x07;  // light grey on black, for every cell written
constexpr uint8_t windowLines = 24;
constexpr uint8_t screenLines = 25;

void fillLine(uint8_t line) {
    machine::writeCells(static_cast<uint8_t>(line - 1), 0, nullptr, console.columns, textAttribute);
}

void scrollWindow() {
    for (unsigned row = 1; row < windowLines; ++row)
        for (unsigned column = 0; column < console.columns; ++column) {
            uint16_t cell = machine::readCell(static_cast<uint8_t>(row), static_cast<uint8_t>(column));
            machine::writeCell(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column), static_cast<uint8_t>(cell),
                               static_cast<uint8_t>(cell >> 8));
        }
    fillLine(windowLines);
}

void lineBreak() {
    console.column = 1;
    if (console.line < windowLines) {
        ++console.line;
        return;
    }
    console.line = windowLines;
    scrollWindow();
}

void cursorLeft() {
    if (console.column > 1) {
        --console.column;
    } else if (console.line > 1) {
        --console.line;
        console.column = console.columns;
    }
}

// Writes a run of characters that fits on the line, and moves on past it.
void storeRun(const char* run, unsigned length) {
    machine::writeCells(static_cast<uint8_t>(console.line - 1), static_cast<uint8_t>(console.column - 1), run,
                        static_cast<uint16_t>(length), textAttribute);
    if (console.column + length > console.columns)
        lineBreak();
    else
        console.column = static_cast<uint8_t>(console.column + length);
}

void home() {
    console.line = 1;
    console.column = 1;
}

// The byte at `at`: a code that moves or clears, or a character stored as it is.
void writeOne(const char* at) {
    switch (static_cast<uint8_t>(*at)) {
        case 0x07: break;  // no sound: the console never beeps
        case 0x09:
            do storeRun(" ", 1);
            while ((console.column - 1) % 8 != 0);
            break;
        case 0x0A:
        case 0x0D: lineBreak(); break;
        case 0x0B: home(); break;
        case 0x0C: clearScreen(); break;
        case 0x1C:
            if (console.column < console.columns) ++console.column;
            break;
        case 0x1D: cursorLeft(); break;
        case 0x1E:
            if (console.line > 1) --console.line;
            break;
        case 0x1F:
            if (console.line < windowLines) ++console.line;
            break;
        default: storeRun(at, 1);
    }
}

void showCursorWhereItIs() {
    machine::placeCursor(static_cast<uint8_t>(console.line - 1), static_cast<uint8_t>(console.column - 1));
}

}  // namespace

void consoleSetUp() {
    machine::DisplayStart start = machine::displayStart();
    console.columns = start.modeColumns == 40 ? 40 : 80;
    // Output goes on from where the previous program left the cursor.
    console.line = start.cursorRow < screenLines ? static_cast<uint8_t>(start.cursorRow + 1) : screenLines;
    console.column =
        start.cursorColumn < console.columns ? static_cast<uint8_t>(start.cursorColumn + 1) : console.columns;
    console.startShape = start.cursorShape;
    console.cursorVisible = false;
    machine::hideCursor();
}

void consoleHandBack() {
    showCursorWhereItIs();
    machine::setCursorShape(console.startShape);
}

void consoleShowCursor() {
    console.cursorVisible = true;
    machine::setCursorShape(console.startShape);
    showCursorWhereItIs();
}

void consoleHideCursor() {
    console.cursorVisible = false;
    machine::hideCursor();
}

// Characters from a blank on go to the screen a run at a time, each run as
// far as the line goes; the bytes below a blank one by one.
void screenWrite(TextView characters) {
    const char* at = characters.bytes;
    const char* end = at + characters.length;
    while (at != end) {
        const char* run = at;
        // The run stops at the line's end or the text's, whichever is first:
        // one bound to test per character. Neither is reached yet (the column
        // is at most W), so the loop tests at its foot.
        unsigned room = console.columns - console.column + 1u;
        const char* limit = static_cast<unsigned>(end - at) > room ? at + room : end;
        do {
            if (static_cast<uint8_t>(*at) < ' ') break;
        } while (++at != limit);
        if (at == run)
            writeOne(at++);
        else
            storeRun(run, static_cast<unsigned>(at - run));
    }
    if (console.cursorVisible) showCursorWhereItIs();
}

void clearScreen() {
    home();
    machine::writeCells(0, 0, nullptr, static_cast<uint16_t>(screenLines * console.columns), textAttribute);
}

void printText(TextView text) {
    if (console.column - 1 + text.length > console.columns) lineBreak();
    screenWrite(text);
}

void printNewline() { screenWrite(text("\r")); }

void printLine(TextView text) {
    printText(text);
    printNewline();
}
