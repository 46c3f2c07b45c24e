// Opening, measuring and closing channels, and changing directory, with
// every error number of the channel table and the DOS answers behind them.
#include <algorithm>

#include "io/file_channel.hpp"
#include "io/limits.hpp"
#include "io/string_pool.hpp"
#include "io/text_record.hpp"
#include "tests/unit/harness.hpp"

namespace {

// Drives the channel services against the fake machine, mostly through a table of cases. Each case
// sets up files and faults, then runs its calls inside runStep. An error report or endProgram
// leaves the step by an exit that runStep catches, and any call after that point in the step is
// skipped. The numbers passed as last argument are locations, so a test can tell from the report
// which call failed. Checks then read the outcome, the fake disk, the count of open handles and
// the recorded DOS calls.
TEST(OpenChannel, ModeRCreatesAMissingFileEmpty) {
    fake::reset();
    // Starts at 99 so that the 0 expected below has to come from channelLength and not from the
    // initial value.
    uint32_t length = 99;
    Outcome outcome = runStep([&] {
        openChannel(text("outpost.cfg"), text("r"), 128, 1, 1);
        length = channelLength(1, 2);
        // The channel is closed before endProgram. Status 0 shows that endProgram was reached,
        // because a step that merely returns leaves the status at -1.
        closeAll(3);
        endProgram();
    });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(length, 0u);
    // The name was passed in lower case, so finding it in capitals also checks the conversion.
    EXPECT_TRUE(fake::hasFile("C:\\OUTPOST.CFG"));
    EXPECT_EQ(fake::fileBytes("C:\\OUTPOST.CFG"), "");
}

// The first letter decides the mode, in either case: "rX" opens like "R" and "Input" like "i".
// What follows the letter has no effect.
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
            // Writes in modes O and A alone. The other rows thus show that opening by itself
            // leaves "old" in place, or leaves a new file empty.
            if (letter == 'O' || letter == 'A') writeItem(1, text("x"), 2);
            closeAll(3);
            endProgram();
        });
        EXPECT_EQ(outcome.status, 0) << c.mode;
        // Separates truncating from appending: with "old" on disk, mode O ends with "x" and mode A
        // with "oldx".
        EXPECT_EQ(fake::fileBytes("C:\\F.TXT"), c.afterwards) << c.mode;
        auto calls = fake::calls();
        std::vector<std::string> opens;
        // rfind with position 0 can match only at the start of the string, so this is a prefix
        // test that picks out the open and create calls.
        for (const std::string& call : calls)
            if (call.rfind("open", 0) == 0 || call.rfind("create", 0) == 0) opens.push_back(call);
        // Has to stop the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(opens.empty()) << c.mode;
        // Compares the last of the opening calls, so an attempt that fails before a create is
        // allowed. For a missing file in mode B, what counts is that the create comes last.
        EXPECT_EQ(opens.back(), c.firstCall) << c.mode;
    }
}

// What an entry takes from the pool is what io/limits.hpp counts for it, the
// counts each run's static_asserts sum: an output entry holds no record
// buffer whatever record length it is given, an input entry its block and a
// stop byte, a mode R entry its record.
TEST(OpenChannel, EachEntryTakesWhatTheLimitsCount) {
    struct Case {
        const char* mode;
        uint16_t recordLength;
        uint32_t least, most;  // bytes of the pool taken
    } cases[] = {
        {"o", 128, 1, outputEntryBlock},
        {"a", 128, 1, outputEntryBlock},
        {"b", 128, 1, outputEntryBlock},
        {"i", 128, readBlockBytes + 1, inputEntryBlock},
        {"i", 1, readBlockBytes + 1, inputEntryBlock},
        {"r", 128, 128, channelEntryFields + 128 + poolBlockOverhead},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::putFile("C:\\F.TXT", "old");
        uint32_t taken = 0;
        Outcome outcome = runStep([&] {
            // Measured inside the step, after the program's own start, so that anything the start
            // takes from the pool is not counted as the entry's.
            uint32_t before = stringPoolBytesInUse();
            openChannel(text("f.txt"), TextView{c.mode, 1}, c.recordLength, 1, 1);
            // Read while the channel is still open, because the test is about what an open entry
            // holds.
            taken = stringPoolBytesInUse() - before;
            closeAll(3);
            endProgram();
        });
        EXPECT_EQ(outcome.status, 0) << c.mode;
        EXPECT_GE(taken, c.least) << c.mode << " " << c.recordLength;
        EXPECT_LE(taken, c.most) << c.mode << " " << c.recordLength;
    }
}

// Pins the edges of the record length in mode R: 0 and 32,736 give error 5, while 1 and 32,735
// open. Outside mode R a length of 0 is accepted. The call expected to fail passes location 7, and
// an earlier open in the same case passes 6, so a report from the wrong call shows up.
TEST(OpenChannel, BadArgumentsHaveTheirNumbersBeforeAnyFileIsTouched) {
    struct Case {
        const char* name;
        std::function<void()> open;
        // 0 means that the open succeeds and no report appears on the screen.
        int error;
    } cases[] = {
        {"empty mode", [] { openChannel(text("F"), text(""), 128, 1, 7); }, 54},
        {"unknown mode letter", [] { openChannel(text("F"), text("x"), 128, 1, 7); }, 54},
        {"empty name", [] { openChannel(text(""), text("o"), 128, 1, 7); }, 64},
        {"record length 0 in mode R", [] { openChannel(text("F"), text("r"), 0, 1, 7); }, 5},
        {"record length 32,736 in mode R", [] { openChannel(text("F"), text("r"), 32736, 1, 7); }, 5},
        {"record length 1 in mode R", [] { openChannel(text("F"), text("r"), 1, 1, 7); }, 0},
        {"record length 32,735 in mode R fits the pool", [] { openChannel(text("F"), text("r"), 32735, 1, 7); }, 0},
        {"a full pool", [] { stringPoolFailAfter(0); openChannel(text("F"), text("o"), 128, 1, 7); }, 14},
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
            // Reached only when c.open() returns. Its location 8 keeps a failure to close apart
            // from a failure of the case itself.
            closeAll(8);
            endProgram();
        });
        // Undoes the setting made by the full-pool case, which would otherwise carry over into the
        // next case, where the open has to succeed.
        stringPoolFailAfter(-1);
        EXPECT_EQ(outcome.error, c.error) << c.name;
        if (c.error != 0) {
            EXPECT_EQ(outcome.location, 7) << c.name;
        }
        // Holds for the failing cases too, where closeAll(8) is skipped. In the already-open case
        // channel 1 is still open when error 55 strikes, so the program's end has to release its
        // handle.
        EXPECT_EQ(fake::openHandles(), 0) << c.name;
        // These four errors come from checking the arguments or the pool, so no file call may have
        // been made. The others need DOS's answer, or, as with 55, follow an open that created F.
        if (c.error == 54 || c.error == 64 || c.error == 5 || c.error == 14) {
            EXPECT_FALSE(fake::hasFile("C:\\F")) << c.name;
            EXPECT_EQ(fake::fileCallCount(), 0) << c.name;
        }
    }
}

// The counterpart of the read-only case above: the file that mode R refuses with 75 opens in mode
// I, which asks for reading alone.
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
    // The cut applies to the name as passed, not to the full path: 255 letters remain, and with
    // "C:\" in front the path is 258 bytes long.
    EXPECT_TRUE(fake::hasFile("C:\\" + std::string(255, 'A')));
    // Entry 0 is a call recorded ahead of the create, so the create is expected at index 1.
    EXPECT_EQ(fake::calls()[1], "create " + std::string(255, 'A'));
}

TEST(CloseAll, ReleasesEveryChannelBeforeReportingTheLastFailure) {
    fake::reset();
    // The leading 0 picks the first close, which gets DOS code 6; the second one succeeds. The
    // failure must still be reported after that success.
    fake::setFault({0, fake::FaultKind::dosCode, 6, "close"});
    Outcome outcome = runStep([] {
        openChannel(text("A"), text("o"), 128, 1, 1);
        openChannel(text("B"), text("o"), 128, 2, 2);
        // No endProgram follows, because closeAll itself has to end the program with the report.
        closeAll(3);
    });
    EXPECT_EQ(outcome.error, 51);
    EXPECT_EQ(outcome.location, 3);
    // A channel whose close failed must not be left holding its handle either.
    EXPECT_EQ(fake::openHandles(), 0);
    int closes = 0;
    for (const std::string& call : fake::calls()) closes += call == "close";
    EXPECT_EQ(closes, 2);
}

// Both closes fail, each with its own number: the report gives the later one.
TEST(CloseAll, ReportsTheLastOfTwoCloseFailures) {
    // The same two faults in both orders. DOS code 6 gives 51 and critical code 2 gives 71, so the
    // pair shows that the order of the closes decides and not the kind of failure.
    struct Case {
        fake::Fault first, second;
        int error;
    } cases[] = {
        {{0, fake::FaultKind::dosCode, 6, "close"}, {1, fake::FaultKind::criticalCode, 2, "close"}, 71},
        {{0, fake::FaultKind::criticalCode, 2, "close"}, {1, fake::FaultKind::dosCode, 6, "close"}, 51},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::setFault(c.first);
        // Added to the first fault rather than replacing it; the leading 1 in these rows picks the
        // second close.
        fake::addFault(c.second);
        Outcome outcome = runStep([] {
            openChannel(text("A"), text("o"), 128, 1, 1);
            openChannel(text("B"), text("o"), 128, 2, 2);
            closeAll(3);
        });
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.location, 3);
        EXPECT_EQ(fake::openHandles(), 0);
    }
}

TEST(CloseAll, WithNothingOpenDoesNothingAndTheChannelCanBeOpenedAgain) {
    fake::reset();
    Outcome outcome = runStep([] {
        closeAll(1);
        openChannel(text("A"), text("o"), 128, 1, 2);
        closeAll(3);
        // Reuses channel 1 and relies on the file A that the first open created: if closeAll had
        // left the channel marked open, this would end with 55.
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
        // A name without a drive goes by the current drive. Changing to D:\BOARD set D:'s
        // directory but left C: current, so the file lands in C:\START.
        openChannel(text("OUTPOST.BAT"), text("o"), 128, 1, 2);
        closeAll(3);
        // Has to be the last call, since its failure ends the step.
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
    // The path reaches DOS as typed, "c:" included, whereas openChannel turns names into capitals.
    EXPECT_EQ(fake::calls()[1], "chdir c:\\Board");
}

TEST(ChangeDirectory, CutsThePathTo255Bytes) {
    fake::reset();
    std::string path = "C:\\" + std::string(300, 'd');
    Outcome outcome = runStep([&] { changeDirectory(TextView{path.data(), 303}, 1); });
    EXPECT_EQ(outcome.error, 76);
    // Of the 303 bytes passed, "C:\" and 252 letters remain. No such folder exists, hence the 76.
    EXPECT_EQ(fake::calls()[1], "chdir " + path.substr(0, 255));
}

// A directory change that succeeds may leave a critical-error note behind
// (DOS's int 24h noted something and then went on). The note is cleared
// before each file call, so it never fails the call that follows, whatever
// its kind.
TEST(CriticalNote, LeftByADirectoryChangeNeverFailsTheNextCall) {
    struct Case {
        const char* nextCall;  // the kind of the first file call after the chdir
        // `before` opens the channel that write, seek, read and close need, so that `after` begins
        // with the call under test and not with an open.
        std::function<void()> before, after;
    } cases[] = {
        {"create", [] {}, [] { openChannel(text("NEW"), text("o"), 128, 1, 2); }},
        {"open", [] {}, [] { openChannel(text("\\IN"), text("i"), 128, 1, 2); }},
        {"write", [] { openChannel(text("NEW"), text("o"), 128, 1, 1); }, [] { writeItem(1, text("x"), 2); }},
        {"seek", [] { openChannel(text("NEW"), text("o"), 128, 1, 1); }, [] { (void)channelLength(1, 2); }},
        {"read", [] { openChannel(text("\\IN"), text("i"), 128, 1, 1); }, [] { (void)readLine(1, 2); }},
        {"close", [] { openChannel(text("NEW"), text("o"), 128, 1, 1); }, [] { closeAll(2); }},
    };
    for (const Case& c : cases) {
        fake::reset();
        fake::addFolder("C:\\SUB");
        // Placed in the root and opened as "\IN", because a plain name would be looked up in
        // C:\SUB once the directory has changed.
        fake::putFile("C:\\IN", std::string(300, 'i') + "\r\n");
        fake::setFault({0, fake::FaultKind::criticalButSucceeds, 2, "chdir"});
        Outcome outcome = runStep([&] {
            c.before();
            changeDirectory(text("C:\\SUB"), 1);
            c.after();
            endProgram();
        });
        // Without this check the case would also pass if the note had never been left.
        EXPECT_TRUE(fake::faultFired()) << c.nextCall;
        EXPECT_EQ(outcome.status, 0) << c.nextCall;
        const std::vector<std::string>& calls = fake::calls();
        auto chdir = std::find(calls.begin(), calls.end(), "chdir C:\\SUB");
        ASSERT_NE(chdir, calls.end()) << c.nextCall;
        // The next line reads the entry after the chdir, which must exist.
        ASSERT_NE(chdir + 1, calls.end()) << c.nextCall;
        // Only the start is compared, as a recorded call may carry more after its kind, as in
        // "create NEW".
        EXPECT_EQ(chdir[1].rfind(c.nextCall, 0), 0u) << c.nextCall << ": " << chdir[1];
    }
}

}  // namespace
