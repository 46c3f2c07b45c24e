// Opening, measuring and closing channels, and changing directory, with
// every error number of the channel table and the DOS answers behind them.
#include "io/file_channel.hpp"
#include "io/text_record.hpp"
#include "tests/unit/harness.hpp"

namespace {

TEST(OpenChannel, ModeRCreatesAMissingFileEmpty) {
    fake::reset();
    uint32_t length = 99;
    Outcome outcome = runStep([&] {
        openChannel(text("outpost.cfg"), text("r"), 128, 1, 1);
        length = channelLength(1, 2);
        closeAll(3);
        endProgram();
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(fake::hasFile("C:\\OUTPOST.CFG"));
    EXPECT_EQ(fake::fileBytes("C:\\OUTPOST.CFG"), "");
}

TEST(OpenChannel, EachModeOpensAsItsLetterSays) {
    struct Case {
        const char* mode;
        bool fileExists;
        const char* firstCall;   // the DOS call that opens
        std::string afterwards;  // the file after writing "x" where the mode writes
    } cases[] = {
        {"R", true, "open F.TXT rw", "old"},
        {"rX", true, "open F.TXT rw", "old"},
        {"b", false, "create F.TXT", ""},
        {"i", true, "open F.TXT r", "old"},
        {"Input", true, "open F.TXT r", "old"},
        {"o", true, "create F.TXT", "x"},
        {"a", true, "open F.TXT w", "oldx"},
        {"A", false, "create F.TXT", "x"},
    };
    for (const Case& c : cases) {
        fake::reset();
        if (c.fileExists) fake::putFile("C:\\F.TXT", "old");
        Outcome outcome = runStep([&] {
            openChannel(text("f.txt"), TextView{c.mode, static_cast<uint16_t>(strlen(c.mode))}, 64, 1, 1);
            char letter = static_cast<char>(toupper(c.mode[0]));
            if (letter == 'O' || letter == 'A') writeItem(1, text("x"), 2);
            closeAll(3);
            endProgram();
        });
        EXPECT_EQ(outcome.status, 0) << c.mode;
        EXPECT_EQ(fake::fileBytes("C:\\F.TXT"), c.afterwards) << c.mode;
        auto calls = fake::calls();
        std::vector<std::string> opens;
        for (const std::string& call : calls)
            if (call.rfind("open", 0) == 0 || call.rfind("create", 0) == 0) opens.push_back(call);
        ASSERT_FALSE(opens.empty()) << c.mode;
        EXPECT_EQ(opens.back(), c.firstCall) << c.mode;
    }
}

TEST(OpenChannel, BadArgumentsHaveTheirNumbersBeforeAnyFileIsTouched) {
    struct Case {
        const char* name;
        std::function<void()> open;
        int error;
    } cases[] = {
        {"empty mode", [] { openChannel(text("F"), text(""), 128, 1, 7); }, 54},
        {"unknown mode letter", [] { openChannel(text("F"), text("x"), 128, 1, 7); }, 54},
        {"empty name", [] { openChannel(text(""), text("o"), 128, 1, 7); }, 64},
        {"record length 0 in mode R", [] { openChannel(text("F"), text("r"), 0, 1, 7); }, 5},
        {"record length 32,736 in mode R", [] { openChannel(text("F"), text("r"), 32736, 1, 7); }, 5},
        {"record length 0 outside mode R", [] { openChannel(text("F"), text("o"), 0, 1, 7); }, 0},
        {"channel already open", [] { openChannel(text("F"), text("o"), 128, 1, 6), openChannel(text("G"), text("o"), 128, 1, 7); }, 55},
        {"mode I of a missing file", [] { openChannel(text("NONE"), text("i"), 128, 1, 7); }, 53},
        {"mode I in a missing folder", [] { openChannel(text("NO\\F"), text("i"), 128, 1, 7); }, 76},
        {"mode R of a read-only file", [] { openChannel(text("RO"), text("r"), 128, 1, 7); }, 75},
        {"length of a channel not open", [] { (void)channelLength(2, 7); }, 54},
        {"a folder's name", [] { openChannel(text("SUB"), text("o"), 128, 1, 7); }, 75},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::putFile("C:\\RO", "r", true);
        fake::addFolder("C:\\SUB");
        Outcome outcome = runStep([&] {
            c.open();
            closeAll(8);
            endProgram();
        });
        EXPECT_EQ(outcome.error, c.error) << c.name;
        if (c.error != 0) {
            EXPECT_EQ(outcome.location, 7) << c.name;
        }
        EXPECT_EQ(fake::openHandles(), 0) << c.name;
        if (c.error == 54 || c.error == 64 || c.error == 5) {
            EXPECT_FALSE(fake::hasFile("C:\\F")) << c.name;
        }
    }
}

TEST(OpenChannel, ModeIOnAReadOnlyFileSucceeds) {
    fake::reset();
    fake::putFile("C:\\RO", "r", true);
    EXPECT_EQ(runStep([] {
                  openChannel(text("RO"), text("i"), 128, 1, 1);
                  closeAll(2);
                  endProgram();
              }).status,
              0);
}

TEST(OpenChannel, NamesAreUpperCasedAndCutTo255Bytes) {
    fake::reset();
    std::string name(300, 'a');
    Outcome outcome = runStep([&] {
        openChannel(TextView{name.data(), 300}, text("o"), 128, 1, 1);
        endProgram();
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(fake::hasFile("C:\\" + std::string(255, 'A')));
    EXPECT_EQ(fake::calls()[1], "create " + std::string(255, 'A'));
}

TEST(CloseAll, ReleasesEveryChannelBeforeReportingTheLastFailure) {
    fake::reset();
    fake::setFault({0, fake::FaultKind::dosCode, 6, "close"});
    Outcome outcome = runStep([] {
        openChannel(text("A"), text("o"), 128, 1, 1);
        openChannel(text("B"), text("o"), 128, 2, 2);
        closeAll(3);
    });
    EXPECT_EQ(outcome.error, 51);
    EXPECT_EQ(outcome.location, 3);
    EXPECT_EQ(fake::openHandles(), 0);
    int closes = 0;
    for (const std::string& call : fake::calls()) closes += call == "close";
    EXPECT_EQ(closes, 2);
}

TEST(CloseAll, WithNothingOpenDoesNothingAndTheChannelCanBeOpenedAgain) {
    fake::reset();
    Outcome outcome = runStep([] {
        closeAll(1);
        openChannel(text("A"), text("o"), 128, 1, 2);
        closeAll(3);
        openChannel(text("A"), text("i"), 128, 1, 4);
        closeAll(5);
        endProgram();
    });
    EXPECT_EQ(outcome.status, 0);
}

TEST(ChangeDirectory, KeepsTheCurrentDriveAndFailsWith76) {
    fake::reset();
    fake::addFolder("D:\\BOARD");
    fake::addFolder("C:\\START");
    fake::setCurrentDirectory("C:\\START");
    Outcome outcome = runStep([] {
        changeDirectory(text("D:\\BOARD"), 1);
        openChannel(text("OUTPOST.BAT"), text("o"), 128, 1, 2);
        closeAll(3);
        changeDirectory(text("C:\\NONE"), 4);
    });
    EXPECT_EQ(outcome.error, 76);
    EXPECT_EQ(outcome.location, 4);
    EXPECT_TRUE(fake::hasFile("C:\\START\\OUTPOST.BAT"));
    EXPECT_EQ(fake::currentDirectory('D'), "D:\\BOARD");
    EXPECT_EQ(fake::currentDrive(), 'C');
}

TEST(ChangeDirectory, PassesTheCaseAndIgnoresACriticalNote) {
    fake::reset();
    fake::addFolder("C:\\Board");
    fake::setFault({0, fake::FaultKind::criticalButSucceeds, 2, "chdir"});
    Outcome outcome = runStep([] {
        changeDirectory(text("c:\\Board"), 1);
        endProgram();
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(fake::calls()[1], "chdir c:\\Board");
}

}  // namespace
