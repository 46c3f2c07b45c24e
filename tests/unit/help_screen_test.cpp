// OUTPOST /? : the usage screen and nothing else, while any other command tail
// leaves the run as it would be without one.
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
        // The display was set to row 3, so the usage begins there. sizeof counts the NUL that ends
        // the version literal, hence the - 1.
        EXPECT_EQ(fake::screenRow(3).substr(0, 8 + sizeof OUTPOST_VERSION - 1), "OUTPOST " OUTPOST_VERSION) << tail;
        std::string screen;
        for (int row = 0; row < 25; ++row) {
            // The explicit length 2 keeps the NUL in the set, so blanks and empty cells at the
            // row's end both go. A blank row gives npos, and npos + 1 wraps to 0, which leaves an
            // empty line.
            std::string line = fake::screenRow(row);
            screen += line.substr(0, line.find_last_not_of(std::string(" \0", 2)) + 1) + "\n";
        }
        // The careful form, line for line as the sample HANDOVER.BAT's working lines.
        const char* careful = "HANDOVER.BAT:\n  @ECHO OFF\n  C:\n  CD \\HALBERD\n  OUTPOST\n  IF ERRORLEVEL 1 GOTO failed\n"
                              "  OUTPOST.BAT\n  :failed\n  C:\n  CD \\HALBERD\n  STARTBBS.BAT\nOUTPOST /CHECK";
        for (const char* needed : {careful, "delete OUTPOST.CFG", "Exit status"})
            EXPECT_NE(screen.find(needed), std::string::npos) << tail << ": " << needed;
        EXPECT_FALSE(fake::criticalHandlerInstalled()) << tail;
        EXPECT_EQ(fake::cursorShape(), 0x0607) << tail;
    }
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
