// The console: a screen of 25 lines of W cells (W = 40 or 80), a text window
// of lines 1-24 that scrolls, line 25 that never does, and one writer,
// screenWrite, under every screen operation. Keys come from the BIOS keyboard.
#pragma once
#include <cstdint>

#include "fail/error_numbers.hpp"
#include "io/string_value.hpp"

struct ConsoleState {
    uint8_t columns;       // W
    uint8_t line;          // 1-25
    uint8_t column;        // 1-W
    bool cursorVisible;
    uint16_t startShape;   // the display's cursor shape at start
};

extern ConsoleState console;

// Takes the display as found; the cursor is hidden until a line is typed.
void consoleSetUp();
// The hardware cursor to the console's position, in its start shape.
void consoleHandBack();
// The cursor while a line is typed: in its start shape, following the text.
void consoleShowCursor();
void consoleHideCursor();

void screenWrite(TextView characters);
void clearScreen();
void printText(TextView text);
void printNewline();
void printLine(TextView text);  // the text, then a new line

// Writes the prompt (and "? " unless omitQuestionMark), takes one edited line
// of up to 255 printable characters ended by Enter, then a line break unless
// omitLineBreak. Error 14 at `at`, after the line break, when the pool is full.
StringValue promptedLineInput(TextView prompt, bool omitQuestionMark, bool omitLineBreak, Location at);
