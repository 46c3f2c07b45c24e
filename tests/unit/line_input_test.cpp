// Typed lines: the key table, editing, the 255-character limit and keys
// typed ahead of the prompt.
#include "io/console.hpp"
#include "io/string_pool.hpp"
#include "tests/unit/harness.hpp"

namespace {

// Types keys into the test machine, lets promptedLineInput read them, and checks the returned
// line, the screen and the console's position. typeLine queues the keys before the program starts,
// so the input finds them typed ahead, and it hands back the line with the outcome of the run.
// Tests that need a special screen, cursor or pool queue their keys themselves and call the input
// through runStep.
struct Typed {
    std::string result;
    Outcome outcome;
};

Typed typeLine(const std::vector<machine::Key>& keys, const char* prompt = "P: ") {
    fake::reset();
    fake::setDisplay(80, 0, 0);
    for (machine::Key key : keys) fake::pressKey(key.character, key.scan);
    Typed typed;
    typed.outcome = runStep([&] {
        // The first flag leaves out the "? " after the prompt, the second the line break after
        // Enter, and 9 is the location an error would report. The text is copied out here, while
        // the string still lives.
        StringValue line = promptedLineInput(TextView{prompt, static_cast<uint16_t>(strlen(prompt))}, true, false, 9);
        typed.result.assign(line.view().bytes, line.length());
    });
    return typed;
}

// Without the blanks and empty cells at its end: erased characters leave blanks.
std::string trimmed(std::string row) {
    while (!row.empty() && (row.back() == ' ' || row.back() == '\0')) row.pop_back();
    return row;
}

std::vector<machine::Key> keysOf(const std::string& text) {
    std::vector<machine::Key> keys;
    // The cast keeps bytes above 0x7F from turning negative. One scan code does for all, since a
    // printable key is judged by its character.
    for (char c : text) keys.push_back({static_cast<uint8_t>(c), 0x10});
    return keys;
}

// Backspace and Ctrl-H share character 0x08 and differ in the scan code. The Left keys carry no
// character, just 0x00 or 0xE0 before scan code 0x4B, so '4' with that scan code is still a digit.
const machine::Key enter{0x0D, 0x1C}, backspace{0x08, 0x0E}, ctrlH{0x08, 0x23}, escape{0x1B, 0x01},
    keypadLeft{0x00, 0x4B}, greyLeft{0xE0, 0x4B};

TEST(PromptedLineInput, JudgesEachKey) {
    struct Case {
        const char* name;
        std::vector<machine::Key> keys;
        std::string result;
    } cases[] = {
        {"Enter alone", {enter}, ""},
        {"printable keys", {{'A', 0x1E}, {' ', 0x39}, {'~', 0x29}, enter}, "A ~"},
        {"Backspace", {{'A', 0}, {'B', 0}, backspace, enter}, "A"},
        {"Ctrl-H", {{'A', 0}, {'B', 0}, ctrlH, enter}, "A"},
        {"keypad Left", {{'A', 0}, {'B', 0}, keypadLeft, enter}, "A"},
        {"grey Left", {{'A', 0}, {'B', 0}, greyLeft, enter}, "A"},
        {"Backspace on an empty line", {backspace, keypadLeft, escape, {'Z', 0}, enter}, "Z"},
        {"Esc erases all, typing goes on", {{'A', 0}, {'B', 0}, escape, {'C', 0}, enter}, "C"},
        {"dropped keys",
         {{'A', 0}, {0x09, 0x0F}, {0x03, 0x2E}, {0x00, 0x00}, {0x7F, 0x0E}, {0x80, 0}, {0xFF, 0},
          {0x00, 0x3B}, {0x00, 0x48}, {0x00, 0x4D}, {0x00, 0x50}, {0x00, 0x47}, {0x00, 0x4F},
          {0x00, 0x52}, {0x00, 0x53}, {0xE0, 0x48}, {0xE0, 0x53}, {0x00, 0x2D}, {0x0A, 0x1C}, {0x1A, 0x2C}, {'B', 0}, enter},
         "AB"},
        {"blanks kept at both ends", {{' ', 0}, {'A', 0}, {' ', 0}, enter}, " A "},
        {"keypad Enter", {{'A', 0}, {0x0D, 0xE0}}, "A"},
        {"a keypad 4 with NumLock is a 4", {{'4', 0x4B}, enter}, "4"},
    };
    for (const Case& c : cases) {
        Typed typed = typeLine(c.keys);
        EXPECT_EQ(typed.result, c.result) << c.name;
        EXPECT_FALSE(typed.outcome.ended) << c.name;
        // Both sides are trimmed because erasing leaves blanks behind and the prompt itself ends
        // in one.
        EXPECT_EQ(trimmed(fake::screenRow(0)), trimmed("P: " + c.result)) << c.name;
        EXPECT_EQ(console.line, 2) << c.name;
        EXPECT_EQ(console.column, 1) << c.name;
        EXPECT_TRUE(fake::cursorHidden()) << c.name;
    }
}

TEST(PromptedLineInput, Holds255CharactersAndDropsTheRest) {
    // The line is full after 255 letters, so b and c are dropped. Backspace then removes the last
    // a and z takes its place: 254 letters and z.
    std::vector<machine::Key> keys = keysOf(std::string(255, 'a') + "bc");
    keys.push_back(backspace);
    keys.push_back({'z', 0});
    keys.push_back(enter);
    Typed typed = typeLine(keys, "");
    EXPECT_EQ(typed.result, std::string(254, 'a') + "z");
    // 255 characters fill three rows of 80 and 15 cells of the fourth, 14 letters and z.
    EXPECT_EQ(fake::screenRow(3), std::string(14, 'a') + "z" + std::string(65, '\0'));
}

TEST(PromptedLineInput, BackspaceAfterAWrapErasesTheLineAboveWithoutAScroll) {
    fake::reset();
    fake::setDisplay(80, 23, 0);
    for (machine::Key key : keysOf(std::string(80, 'k'))) fake::pressKey(key.character, key.scan);
    fake::pressKey(backspace.character, backspace.scan);
    fake::pressKey(enter.character, enter.scan);
    (void)runStep([] { (void)promptedLineInput(text(""), true, true, 9); });
    EXPECT_EQ(fake::screenRow(22), std::string(79, 'k') + " ");  // scrolled once by the wrap
    EXPECT_EQ(console.line, 23);
    EXPECT_EQ(console.column, 80);
}

TEST(PromptedLineInput, ShowsTheCursorOnlyWhileTyping) {
    fake::reset();
    fake::setDisplay(80, 0, 0, 0x0607);
    fake::pressKey('x', 0);
    fake::pressKey(enter.character, enter.scan);
    (void)runStep([] {
        EXPECT_TRUE(fake::cursorHidden());
        (void)promptedLineInput(text("Q"), false, true, 9);
        EXPECT_TRUE(fake::cursorHidden());
    });
    EXPECT_EQ(fake::screenRow(0).substr(0, 4), "Q? x");
    // The console counts columns from 1 and the machine from 0, so the place after "Q? x" is 5
    // here and 4 below.
    EXPECT_EQ(console.column, 5);  // omitLineBreak: no line break
    EXPECT_EQ(fake::cursorRow(), 0);
    EXPECT_EQ(fake::cursorColumn(), 4);  // last placed while typing
}

TEST(PromptedLineInput, AFullPoolIsError14AfterTheLineBreak) {
    fake::reset();
    fake::setDisplay(80, 0, 0);
    fake::typeText("abc\r");
    Outcome outcome = runStep([] {
        // Set inside the step so that the program's start still gets its strings. It is put back
        // after runStep because the error leaves the step by an exception.
        stringPoolFailAfter(0);
        (void)promptedLineInput(text("P: "), true, false, 9);
    });
    stringPoolFailAfter(-1);
    EXPECT_EQ(outcome.error, 14);
    EXPECT_EQ(outcome.location, 9);
    EXPECT_EQ(fake::screenRow(0).substr(0, 6), "P: abc");
    // The line break after Enter leads to row 1, and the report takes a fresh line from there.
    EXPECT_EQ(fake::screenRow(2).substr(0, 24), "Error 14  at pgm-ctr: 9 ");
}

}  // namespace
