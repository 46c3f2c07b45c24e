// OUTPOST /? : the usage screen and nothing else, while any other command tail
// leaves the run as it would be without one.
#include <string>
#include <vector>

#include "app/version.hpp"
#include "tests/unit/harness.hpp"

namespace {

// Runs the whole program with different command tails and checks what it leaves on the test
// machine. A help tail must end the run with status 0 after the usage screen, and anyFileCall then
// compares the start of each recorded call with the file, folder and drive calls to show that none
// was made. Other tails must lead to the usual launch or setup run, judged by the file it writes.
bool anyFileCall() {
    for (const std::string& call : fake::calls())
        for (const char* kind : {"open", "create", "close", "read", "write", "seek", "chdir", "select"})
            if (call.rfind(kind, 0) == 0) return true;
    return false;
}

// The usage screen row by row: the careful form line for line as the sample
// HANDOVER.BAT's working lines, and every status the program ends with.
const std::vector<std::string> usageRows = {
    "OUTPOST " OUTPOST_VERSION " hands a caller to a",
    "second board and back. HANDOVER.BAT:",
    "  @ECHO OFF",
    "  C:",
    "  CD \\HALBERD",
    "  OUTPOST",
    "  IF ERRORLEVEL 1 GOTO failed",
    "  OUTPOST.BAT",
    "  :failed",
    "  C:",
    "  CD \\HALBERD",
    "  STARTBBS.BAT",
    "OUTPOST /CHECK checks the installation.",
    "Set up again: delete OUTPOST.CFG.",
    "Status 0, 1 traps found, 7 low memory,",
    "80 CPU too old, else the error shown.",
};

std::string trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(std::string(" \0", 2)) + 1); }

TEST(HelpScreen, SlashQuestionMarkShowsTheUsageAndTouchesNoFile) {
    for (const char* tail : {" /?", " /h", " /H", "/?", "  /?  ", "\t/? anything after", " /?\t", " /h\tx"}) {
        boards::standardBoard();
        fake::setDisplay(80, 3, 0);
        fake::setCommandTail(tail);
        auto before = fake::allFiles();
        Outcome outcome = runWholeProgram();
        EXPECT_EQ(outcome.status, 0) << tail;
        EXPECT_EQ(outcome.error, 0) << tail;
        EXPECT_FALSE(anyFileCall()) << tail;
        EXPECT_EQ(fake::allFiles().size(), before.size()) << tail;
        EXPECT_EQ(fake::fileBytes("C:\\HALBERD\\OUTPOST.CFG"), boards::standardConfig) << tail;
        EXPECT_EQ(fake::currentDirectory('C'), "C:\\HALBERD") << tail;
        for (size_t row = 0; row < usageRows.size(); ++row)
            EXPECT_EQ(trimmed(fake::screenRow(3 + static_cast<int>(row))), usageRows[row]) << tail << ", row " << row;
        EXPECT_EQ(fake::cursorRow(), 3 + static_cast<int>(usageRows.size())) << tail;
        EXPECT_EQ(trimmed(fake::screenRow(3 + static_cast<int>(usageRows.size()))), "") << tail;
        EXPECT_FALSE(fake::criticalHandlerInstalled()) << tail;
        EXPECT_EQ(fake::cursorShape(), 0x0607) << tail;
    }
}

// In 40 columns no line wraps, and from the top row the whole text stays on
// the one screen of 25 rows.
TEST(HelpScreen, TheUsageFitsOneScreenOfFortyColumns) {
    boards::standardBoard();
    fake::setDisplay(40, 0, 0);
    fake::setCommandTail(" /?");
    EXPECT_EQ(runWholeProgram().status, 0);
    for (size_t row = 0; row < usageRows.size(); ++row)
        EXPECT_EQ(trimmed(fake::screenRow(static_cast<int>(row))), usageRows[row]) << "row " << row;
    EXPECT_EQ(fake::cursorRow(), static_cast<int>(usageRows.size()));
    EXPECT_LT(usageRows.size(), 25u);
}

TEST(HelpScreen, AnyOtherTailIsIgnored) {
    // The switch must come first and stand alone: " /?x" runs on and " x /?" has a word before it.
    for (const char* tail : {" /X", " /?x", " //?", " -h", " ?", " /", " x /?"}) {
        boards::standardBoard();
        fake::setCommandTail(tail);
        EXPECT_EQ(runWholeProgram().status, 0) << tail;
        EXPECT_EQ(fake::fileBytes("C:\\HALBERD2\\OUTPOST.BAT"), boards::script()) << tail;
    }
}

TEST(HelpScreen, ASetupRunWithAnUnknownTailStillAsks) {
    fake::reset();
    fake::setCurrentDirectory("C:\\HALBERD");
    fake::setCommandTail(" /SETUP");
    fake::typeText("\r\r\r");
    EXPECT_EQ(runWholeProgram().status, 0);
    EXPECT_EQ(fake::fileBytes("C:\\HALBERD\\OUTPOST.CFG"), dosLines({"C:\\HALBERD", "C:\\HALBERD2", ""}));
}

}  // namespace
