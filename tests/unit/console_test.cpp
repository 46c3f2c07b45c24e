// The screen model: wrap, scroll, line 25, 1Dh, the line-fit rule and clearing.
#include "app/program_end.hpp"
#include "io/console.hpp"
#include "tests/unit/harness.hpp"

namespace {

// The console set up on a screen of dots, the cursor at (row, column), 0-based.
void startAt(uint8_t columns, uint8_t row, uint8_t column) {
    // The order matters: the display is set up before the empty step runs, since it is during that
    // step that the console takes its width and cursor from it. The fill's attribute 1Eh differs
    // from the 07h the console writes, so a cell that still reads 1E2Eh has not been written
    // since.
    fake::reset();
    fake::fillScreen('.', 0x1E);
    fake::setDisplay(columns, row, column);
    (void)runStep([] {});
}

// Output goes on from the cursor as the previous program left it, kept
// within the 25 lines and W columns; any mode but a 40-column one is 80 wide.
TEST(ConsoleSetUp, StartsAtTheCursorWithinTheScreen) {
    struct Case {
        uint8_t modeColumns, row, column;
        int columns, line, columnAfter;
    } cases[] = {
        {80, 24, 79, 80, 25, 80}, {80, 30, 0, 80, 25, 1}, {80, 0, 90, 80, 1, 80},
        {40, 0, 45, 40, 1, 40},   {132, 2, 3, 80, 3, 4},  {40, 1, 2, 40, 2, 3},
        // a cursor just past the last row or column, as a BIOS may leave it
        {80, 25, 80, 80, 25, 80}, {40, 25, 40, 40, 25, 40},
    };
    for (const Case& c : cases) {
        startAt(c.modeColumns, c.row, c.column);
        EXPECT_EQ(console.columns, c.columns) << int(c.modeColumns) << " " << int(c.row) << " " << int(c.column);
        EXPECT_EQ(console.line, c.line) << int(c.modeColumns) << " " << int(c.row) << " " << int(c.column);
        EXPECT_EQ(console.column, c.columnAfter) << int(c.modeColumns) << " " << int(c.row) << " " << int(c.column);
    }
}

TEST(ScreenWrite, WrapsScrollsAndKeepsLine25) {
    struct Case {
        const char* name;
        uint8_t columns, row, column;
        std::string written;
        int line, columnAfter;  // 1-based console position afterwards
    } cases[] = {
        {"a character in the last column wraps", 80, 0, 79, "x", 2, 1},
        {"in 40 columns too", 40, 0, 39, "x", 2, 1},
        {"a wrap on line 24 scrolls", 80, 23, 79, "x", 24, 1},
        {"a line break from line 25 goes to line 24", 80, 24, 5, "\r", 24, 1},
        {"1Dh from column 1 goes to the line above", 80, 3, 0, "\x1D", 3, 80},
        {"1Dh at the top left does nothing", 80, 0, 0, "\x1D", 1, 1},
        {"LF is a line break", 80, 2, 9, "\n", 4, 1},
        {"other control codes are stored", 80, 0, 0, std::string("\x01\x08\x1B", 3), 1, 4},
        {"tab to the next multiple of 8", 80, 0, 2, "\t", 1, 9},
        {"tab from column 1 goes to column 9", 80, 0, 0, "\t", 1, 9},
        {"tab from column 9 goes to column 17", 80, 0, 8, "\t", 1, 17},
        {"tab from column 78 fills the line and wraps", 80, 4, 77, "\t", 6, 1},
        {"1Ch moves right", 80, 2, 5, "\x1C", 3, 7},
        {"1Ch stops at the last column", 80, 2, 79, "\x1C", 3, 80},
        {"1Eh moves up", 80, 2, 5, "\x1E", 2, 6},
        {"1Eh stops at line 1", 80, 0, 5, "\x1E", 1, 6},
        {"1Fh moves down", 80, 2, 5, "\x1F", 4, 6},
        {"1Fh stops at line 24", 80, 23, 5, "\x1F", 24, 6},
        {"0Bh goes home", 80, 9, 9, "\x0B", 1, 1},
        {"07h stores nothing", 80, 0, 0, "\x07", 1, 1},
        {"a wrap from line 25 goes to line 24", 80, 24, 79, "x", 24, 1},
    };
    for (const Case& c : cases) {
        startAt(c.columns, c.row, c.column);
        screenWrite(TextView{c.written.data(), static_cast<uint16_t>(c.written.size())});
        EXPECT_EQ(console.line, c.line) << c.name;
        EXPECT_EQ(console.column, c.columnAfter) << c.name;
    }
}

// Cursor codes move without writing; a tab writes blanks; 07h writes nothing.
TEST(ScreenWrite, ControlCodesLeaveTheCellsTheyDoNotWrite) {
    // The literals are split because a hex escape takes in every hex digit after it: "\x07a" would
    // be the single character 7Ah, not 07h and then "a". In "a\x1D" "b" the move left puts "b"
    // over "a"; in "a\tb" the tab writes seven blanks, so "b" lands in column 8.
    struct Case {
        std::string written;
        std::string row0;  // row 0 afterwards, from a screen of dots
    } cases[] = {
        {"\x1C\x1C" "a", "..a"},
        {"\x07" "a", "a."},
        {"\x1F\x1E" "a", "a."},
        {"a\x1D" "b", "b."},
        {"a\tb", "a       b."},
    };
    for (const Case& c : cases) {
        startAt(80, 0, 0);
        screenWrite(TextView{c.written.data(), static_cast<uint16_t>(c.written.size())});
        EXPECT_EQ(fake::screenRow(0).substr(0, c.row0.size()), c.row0) << c.row0;
        // Moving down to row 1 and back up must not change a cell there.
        EXPECT_EQ(fake::screenRow(1), std::string(80, '.')) << c.row0;
    }
    startAt(80, 5, 5);
    screenWrite(text("\x0C"));
    EXPECT_EQ(fake::screenRow(24), std::string(80, ' '));
    EXPECT_EQ(console.line, 1);
}

TEST(ScreenWrite, ScrollMovesLines2To24UpAndBlanksLine24) {
    startAt(80, 23, 0);
    screenWrite(text("last"));
    // Taken after "last" is written and before the line break, so that it holds what row 1 had
    // just ahead of the scroll.
    std::string before1 = fake::screenRow(1);
    screenWrite(text("\r"));
    EXPECT_EQ(fake::screenRow(0), before1);
    EXPECT_EQ(fake::screenRow(22), "last" + std::string(76, '.'));
    EXPECT_EQ(fake::screenRow(23), std::string(80, ' '));
    // The high byte of a cell is its attribute: the new line gets 07h, not the 1Eh of the rows
    // around it.
    EXPECT_EQ(fake::cell(23, 0) >> 8, 0x07);
    EXPECT_EQ(fake::screenRow(24), std::string(80, '.'));  // line 25 untouched
    EXPECT_EQ(console.line, 24);
}

TEST(ScreenWrite, CellsCarryAttribute07AndTheCursorStaysHidden) {
    startAt(80, 0, 0);
    EXPECT_TRUE(fake::cursorHidden());
    screenWrite(text("AB"));
    // Attribute 07h in the high byte, 41h for "A" in the low one.
    EXPECT_EQ(fake::cell(0, 0), 0x0741);
    EXPECT_EQ(fake::cell(0, 1), 0x0742);
    EXPECT_EQ(fake::cursorRow(), 0);
    EXPECT_EQ(fake::cursorColumn(), 0);  // hidden: the hardware cursor is not moved
}

// A run of characters goes to the screen in one call as far as the row has
// room, and the rest from the next row's start: the cells of each call, and
// the position after them, are those of the room the row has left.
TEST(ScreenWrite, EachRunFillsTheRoomLeftOnItsRow) {
    using Runs = std::vector<fake::CellRun>;
    struct Case {
        const char* name;
        uint8_t columns, row, column;
        std::string written;
        // Each run is row, column and number of cells. "abcd" from column 78 of 80 has room for
        // two, giving {0, 78, 2} for "ab" and then {1, 0, 2} for "cd".
        Runs runs;
        std::string row0, row1;  // the rows' first cells afterwards, from a screen of dots
        int line, columnAfter;
    } cases[] = {
        {"a run that fits", 80, 0, 0, "abc", {{0, 0, 3}}, "abc.", "....", 1, 4},
        {"two cells left for four", 80, 0, 78, "abcd", {{0, 78, 2}, {1, 0, 2}}, "", "cd..", 2, 3},
        {"one cell left", 80, 0, 79, "abc", {{0, 79, 1}, {1, 0, 2}}, "", "bc..", 2, 3},
        {"exactly the room left", 80, 0, 77, "abc", {{0, 77, 3}}, "", "....", 2, 1},
        {"40 columns", 40, 0, 38, "abcd", {{0, 38, 2}, {1, 0, 2}}, "", "cd..", 2, 3},
        {"a whole row and one more", 40, 0, 0, std::string(40, 'w') + "x", {{0, 0, 40}, {1, 0, 1}},
         std::string(40, 'w'), "x...", 2, 2},
    };
    for (const Case& c : cases) {
        startAt(c.columns, c.row, c.column);
        screenWrite(TextView{c.written.data(), static_cast<uint16_t>(c.written.size())});
        EXPECT_EQ(fake::cellRuns(), c.runs) << c.name;
        // Only as many cells are compared as the expected text has, so an empty row0 checks
        // nothing here; the end of row 0 is looked at after the loop.
        EXPECT_EQ(fake::screenRow(0).substr(0, c.row0.size()), c.row0) << c.name;
        EXPECT_EQ(fake::screenRow(1).substr(0, c.row1.size()), c.row1) << c.name;
        EXPECT_EQ(console.line, c.line) << c.name;
        EXPECT_EQ(console.column, c.columnAfter) << c.name;
    }
    // Two characters for exactly two cells: the position wraps to row 1, but no cell there may
    // change.
    startAt(80, 0, 78);
    screenWrite(text("ab"));
    EXPECT_EQ(fake::screenRow(0).substr(78), "ab");
    EXPECT_EQ(fake::screenRow(1), std::string(80, '.'));  // nothing spills onto the next row
}

// Once hidden again, the cursor stays where it was while output goes on.
TEST(ConsoleHideCursor, LeavesTheHardwareCursorWhereItWas) {
    startAt(80, 2, 4);
    consoleShowCursor();
    screenWrite(text("ab"));
    EXPECT_EQ(fake::cursorColumn(), 6);  // shown: it follows the text
    consoleHideCursor();
    EXPECT_TRUE(fake::cursorHidden());
    screenWrite(text("cd\r"));
    EXPECT_EQ(fake::cursorRow(), 2);
    EXPECT_EQ(fake::cursorColumn(), 6);
    EXPECT_FALSE(console.cursorVisible);
}

TEST(PrintText, FitsTheLineOrStartsAFreshOne) {
    std::string w80(80, 'w'), w81(81, 'v');
    struct Case {
        const char* name;
        uint8_t column;
        std::string text;
        // -1 means that nothing is written, so no cell is looked at.
        int firstRow;  // 0-based row the text starts on
        int line, columnAfter;
    } cases[] = {
        {"exactly W from column 1 fills the line", 0, w80, 0, 2, 1},
        {"more than W from column 1 starts on a new line", 0, w81, 1, 3, 2},
        {"a text that does not fit the rest", 75, "123456", 1, 2, 7},
        {"a text that just fits the rest", 74, "123456", 0, 2, 1},
        {"an empty text does nothing", 10, "", -1, 1, 11},
    };
    for (const Case& c : cases) {
        startAt(80, 0, c.column);
        printText(TextView{c.text.data(), static_cast<uint16_t>(c.text.size())});
        EXPECT_EQ(console.line, c.line) << c.name;
        EXPECT_EQ(console.column, c.columnAfter) << c.name;
        if (c.firstRow == 1) {
            // The line break before a text that does not fit writes no blanks over the rest of the
            // row.
            EXPECT_EQ(fake::screenRow(0), std::string(80, '.')) << c.name;
        }
        if (c.firstRow >= 0) {
            // A text moved to a fresh row starts in column 0, any other where the cursor stood.
            // The mask drops the attribute.
            EXPECT_EQ(fake::cell(c.firstRow, c.firstRow ? 0 : c.column) & 0xFF, c.text[0]) << c.name;
        }
    }
    startAt(80, 0, 0);
    printText(TextView{w80.data(), 80});
    printNewline();
    EXPECT_EQ(console.line, 3);  // the line after the full one is left empty
}

TEST(ClearScreen, BlanksAll25LinesAndNothingBelow) {
    startAt(80, 10, 10);
    clearScreen();
    for (int row = 0; row < 25; ++row) EXPECT_EQ(fake::screenRow(row), std::string(80, ' ')) << row;
    // Rows 25 and up keep the dot 2Eh with its attribute 1Eh, so the clear stops after 25 rows of
    // 80 cells.
    for (int row = 25; row < 50; ++row) EXPECT_EQ(fake::cell(row, 0), 0x1E2E) << row;
    EXPECT_EQ(fake::cell(24, 79), 0x0720);
    EXPECT_EQ(console.line, 1);
    EXPECT_EQ(console.column, 1);
}

TEST(ConsoleHandBack, PutsTheCursorWhereOutputEndedInItsStartShape) {
    fake::reset();
    fake::setDisplay(80, 3, 0, 0x0D0E);
    // Output and the end of the program share one step, so the cursor handed back has to reflect
    // "abc": from column 0 it ends in column 3.
    Outcome outcome = runStep([] {
        screenWrite(text("abc"));
        endProgram();
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(fake::cursorRow(), 3);
    EXPECT_EQ(fake::cursorColumn(), 3);
    EXPECT_EQ(fake::cursorShape(), 0x0D0E);
}

TEST(ErrorReport, OnLine24ScrollsFirstAndStandsOnLine24) {
    fake::reset();
    fake::fillScreen('.', 0x07);
    fake::setDisplay(80, 23, 0);
    Outcome outcome = runStep([] { runError(errorFileNotFound, 350); });
    EXPECT_EQ(outcome.error, 53);
    EXPECT_EQ(fake::screenRow(23).substr(0, 26), "Error 53  at pgm-ctr: 350 ");
    EXPECT_EQ(fake::screenRow(22), std::string(80, '.'));
    // The error number is also the exit status.
    EXPECT_EQ(outcome.status, 53);
}

TEST(ErrorReport, WrapsAtTheLastColumn) {
    fake::reset();
    fake::setDisplay(40, 0, 0);
    Outcome outcome = runStep([] {
        // The 26 letters leave 14 of the 40 columns, too few for the report's 26 characters, which
        // therefore stand together at the start of row 1.
        screenWrite(text("abcdefghijklmnopqrstuvwxyz"));
        runError(errorEndOfData, 380);
    });
    EXPECT_EQ(outcome.status, 62);
    EXPECT_EQ(fake::screenRow(1).substr(0, 26), "Error 62  at pgm-ctr: 380 ");
    fake::reset();
    fake::setDisplay(40, 0, 20);
    (void)runStep([] { runError(errorEndOfData, 380); });
    // This screen was not filled with dots after the reset, so its untouched cells read as zero:
    // the report writes 26 cells and leaves the other 14 of the row alone.
    EXPECT_EQ(fake::screenRow(1), "Error 62  at pgm-ctr: 380 " + std::string(14, '\0'));
}

}  // namespace
