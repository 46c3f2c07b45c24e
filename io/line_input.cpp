// Keyboard line input: keys judged by character and scan code, echoed through
// screenWrite, edited with Backspace, Left arrow and Esc.
#include "io/code_generation.hpp"
#include "io/console.hpp"
#include "io/limits.hpp"
#include "machine/machine.hpp"

namespace {

constexpr uint8_t backspace = 0x08;
constexpr uint8_t escape = 0x1B;
constexpr uint8_t enter = 0x0D;
constexpr uint8_t leftArrowScan = 0x4B;

// Both Left arrows: the keypad one gives character 00h, the grey one E0h.
bool isLeftArrow(machine::Key key) {
    return key.scan == leftArrowScan && (key.character == 0x00 || key.character == 0xE0);
}

void eraseLast(uint16_t& length) {
    --length;
    screenWrite(text("\x1D \x1D"));
}

}  // namespace

StringValue promptedLineInput(TextView prompt, bool omitQuestionMark, bool omitLineBreak, Location at) {
    screenWrite(prompt);
    if (!omitQuestionMark) screenWrite(text("? "));

    // Static, and not zeroed at the start: see gathered in text_record.cpp.
    OUTPOST_UNZEROED static char typed[longestReadValue];
    uint16_t length = 0;
    consoleShowCursor();

    for (;;) {
        while (!machine::keyWaiting()) {
        }
        machine::Key key = machine::nextKey();
        if (key.character == enter) break;
        if (key.character == backspace || isLeftArrow(key) || key.character == escape) {
            // Esc erases the whole line, the others one character.
            while (length != 0) {
                eraseLast(length);
                if (key.character != escape) break;
            }
        } else if (key.character >= 0x20 && key.character <= 0x7E && length < longestReadValue) {
            typed[length] = static_cast<char>(key.character);
            screenWrite(TextView{typed + length, 1});
            ++length;
        }
    }

    consoleHideCursor();
    if (!omitLineBreak) printNewline();
    return copyString(TextView{typed, length}, at);
}
