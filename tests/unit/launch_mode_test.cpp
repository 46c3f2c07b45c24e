// Launch runs of the whole program on the test machine: the DOS calls made,
// the script written, and every failure with its number and location.
#include "app/launch_script.hpp"
#include "tests/unit/harness.hpp"

namespace {

// Runs the whole launch on the fake machine and compares its result with a script built
// independently by the boards helpers. A test arranges the config, DOOR.SYS and the folders, calls
// runWholeProgram, and then checks the script's bytes, the current drive and directory, the report
// and the open handles. The fixture sets up the standard board before each test, and loops over
// cases set up their own machine again so that one run's script cannot satisfy the next. The last
// test calls walkLaunchScript directly and checks the pieces it hands over.
const std::string config = boards::standardConfig;

std::string expectedScript(const std::string& board, const std::string& speed, const std::string& minutes,
                           const std::string& main, const std::string& caller) {
    // Replaces five of the values. The drive lines keep what ScriptValues starts with, so this
    // helper suits boards that need no other drive.
    boards::ScriptValues values;
    values.board = board;
    values.speed = speed;
    values.minutes = minutes;
    values.main = main;
    values.caller = caller;
    return boards::script(values);
}

// A disk that fills after k bytes of the script, for every k: the run ends
// with 61 at the location of the piece that came short, the file keeps its
// first k bytes, and nothing stays open; with room for all of it, status 0.
void fullDiskAtEveryByte(const boards::ScriptValues& values, const std::function<void()>& arrange,
                         const std::string& scriptPath) {
    std::string script = boards::script(values);
    std::vector<std::size_t> ends;  // where each piece ends in the file
    // Runs parallel to `ends`: entry i is the location reported when piece i comes short.
    std::vector<int> locations;
    std::size_t total = 0;
    for (const boards::ScriptPiece& piece : boards::scriptPieces(values)) {
        // Pushes the running total. Pieces of 4, 2 and 7 bytes give the ends 4, 6 and 13.
        ends.push_back(total += piece.bytes.size());
        locations.push_back(piece.location);
    }
    for (std::size_t k = 0; k < script.size(); ++k) {
        // Each round starts from a new board, because the run before it left a partial script and
        // a changed directory.
        boards::standardBoard();
        arrange();
        // Set after the arranging, so that k is the room left when the run starts.
        fake::setFreeBytes(static_cast<int64_t>(k));
        Outcome outcome = runWholeProgram();
        // Finds the first piece that ends beyond k. With ends 4, 6 and 13 and k = 4, piece 0 just
        // fits and piece 1 is the one that fails. The search stops because k is below the script's
        // size, which is the last end as long as the pieces add up to the script.
        std::size_t piece = 0;
        while (ends[piece] <= k) ++piece;
        EXPECT_EQ(outcome.error, 61) << k;
        EXPECT_EQ(outcome.location, locations[piece]) << k;
        // A piece may be cut in the middle: the bytes that still fitted stay in the file.
        EXPECT_EQ(fake::fileBytes(scriptPath), script.substr(0, k)) << k;
        EXPECT_EQ(fake::openHandles(), 0) << k;
    }
    boards::standardBoard();
    arrange();
    // Exactly the script's size, the smallest amount of room that must succeed. One byte less was
    // the last round of the loop.
    fake::setFreeBytes(static_cast<int64_t>(script.size()));
    EXPECT_EQ(runWholeProgram().status, 0);
    EXPECT_EQ(fake::fileBytes(scriptPath), script);
}

class LaunchMode : public testing::Test {
protected:
    // Also called by hand inside the loops over cases below, since the framework runs it once per
    // test and not once per case.
    void SetUp() override { boards::standardBoard(); }
};

TEST_F(LaunchMode, WritesTheScriptIntoTheBoardFolderAndEndsWithStatusZero) {
    Outcome outcome = runWholeProgram();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(fake::fileBytes("C:\\HALBERD2\\OUTPOST.BAT"),
              expectedScript("C:\\HALBERD2", "38400", "45", "C:\\HALBERD", "GO.BAT"));
    // The run must end in the board folder, because the batch file on the usage screen starts
    // OUTPOST.BAT by its bare name right afterwards.
    EXPECT_EQ(fake::currentDirectory('C'), "C:\\HALBERD2");
    EXPECT_FALSE(fake::hasFile("C:\\HALBERD\\OUTPOST.BAT"));
    EXPECT_EQ(fake::fileBytes("C:\\HALBERD\\OUTPOST.CFG"), config);
    EXPECT_EQ(fake::openHandles(), 0);
    EXPECT_FALSE(fake::criticalHandlerInstalled());
    // Cells that were not written read as zero bytes, so this shows that a successful run prints
    // nothing, not even blanks.
    for (int row = 0; row < 25; ++row) EXPECT_EQ(fake::screenRow(row), std::string(80, '\0')) << row;
}

TEST_F(LaunchMode, MakesTheTypicalRunsDosCallsOneForOne) {
    (void)runWholeProgram();
    // The whole list is compared, so an extra, missing or reordered DOS call fails the test.
    EXPECT_EQ(fake::calls(), boards::launchRunCalls());
}

TEST_F(LaunchMode, TakesValuesAsTheyStand) {
    // The config gives the main folder, the board folder and the caller's batch file, in that
    // order. In the comma case the first line supplies two values, C:\A and C:\HALBERD2, so GO.BAT
    // becomes the third and the X after it goes unused.
    struct Case {
        const char* name;
        std::string config;
        std::string speed, minutes;
        std::string script;
    } cases[] = {
        {"empty caller batch and main dir", dosLines({"", "C:\\HALBERD2", ""}), "2400", "45",
         expectedScript("C:\\HALBERD2", "2400", "45", "", "")},
        {"empty speed and minutes", config, "", "", expectedScript("C:\\HALBERD2", "", "", "C:\\HALBERD", "GO.BAT")},
        {"blanks kept around the drop-file values", config, " 38400 ", " 86400",
         expectedScript("C:\\HALBERD2", " 38400 ", " 86400", "C:\\HALBERD", "GO.BAT")},
        {"a comma moves the later values on", dosLines({"C:\\A,C:\\HALBERD2", "GO.BAT", "X"}), "9600", "5",
         expectedScript("C:\\HALBERD2", "9600", "5", "C:\\A", "GO.BAT")},
        {"leading blanks are lost, trailing kept", dosLines({"  C:\\HALBERD", "C:\\HALBERD2", "GO.BAT  "}), "1", "2",
         expectedScript("C:\\HALBERD2", "1", "2", "C:\\HALBERD", "GO.BAT  ")},
        {"a relative board folder", dosLines({"C:\\HALBERD", "..\\HALBERD2", "GO.BAT"}), "1", "2",
         expectedScript("..\\HALBERD2", "1", "2", "C:\\HALBERD", "GO.BAT")},
        {"a quoted value may hold a comma", dosLines({"\"C:\\HAL,BERD\"", "C:\\HALBERD2", "GO.BAT"}), "1", "2",
         expectedScript("C:\\HALBERD2", "1", "2", "C:\\HAL,BERD", "GO.BAT")},
    };
    for (const Case& c : cases) {
        // Restores the board, so that the script read below was written by this case's run.
        SetUp();
        fake::putFile("C:\\HALBERD\\OUTPOST.CFG", c.config);
        fake::putFile("C:\\HALBERD\\DOOR.SYS", dropFile(c.speed, c.minutes));
        EXPECT_EQ(runWholeProgram().status, 0) << c.name;
        // The path is the same in each case, because every board value leads to this folder;
        // "..\HALBERD2" does so from C:\HALBERD.
        EXPECT_EQ(fake::fileBytes("C:\\HALBERD2\\OUTPOST.BAT"), c.script) << c.name;
    }
}

// The board gets a drive line when its letter differs from the drive the run starts on. The main
// folder gets one when it has a letter that differs from the drive the board is on. With both on
// D: and a start from C:, the script has "D:" for the board and nothing for the way back. Only the
// letters A to Z count, in either case, and the line is written in capitals.
TEST_F(LaunchMode, BoardsOnTwoDrivesGetTheDriveLinesTheyNeed) {
    struct Case {
        const char* name;
        const char* start;  // where the run starts, holding the config and door.sys
        std::string config;
        const char* boardDrive;  // the extra lines expected, "" for none
        const char* mainDrive;
        const char* scriptAt;    // where the script is written
        char driveAfter;         // current drive after the run
    } cases[] = {
        {"both on the start drive", "C:\\HALBERD", dosLines({"C:\\HALBERD", "C:\\BOARD", "GO.BAT"}), "", "",
         "C:\\BOARD", 'C'},
        {"no drive letters at all", "C:\\HALBERD", dosLines({"\\HALBERD", "\\BOARD", "GO.BAT"}), "", "", "C:\\BOARD", 'C'},
        {"board on D:, main on C:", "C:\\HALBERD", dosLines({"C:\\HALBERD", "D:\\BOARD", "GO.BAT"}), "D:", "C:",
         "D:\\BOARD", 'D'},
        {"a lower-case drive letter", "C:\\HALBERD", dosLines({"c:\\HALBERD", "d:\\BOARD", "GO.BAT"}), "D:", "C:",
         "D:\\BOARD", 'D'},
        {"board on C:, main on D:", "D:\\HALBERD", dosLines({"D:\\HALBERD", "C:\\BOARD", "GO.BAT"}), "C:", "D:",
         "C:\\BOARD", 'C'},
        {"both on D:, started from C:", "C:\\HALBERD", dosLines({"D:\\HALBERD", "D:\\BOARD", "GO.BAT"}), "D:", "",
         "D:\\BOARD", 'D'},
        {"main without a drive letter follows the board", "C:\\HALBERD", dosLines({"\\HALBERD", "D:\\BOARD", "GO.BAT"}),
         "D:", "", "D:\\BOARD", 'D'},
        {"main on D:, board on the start drive", "C:\\HALBERD", dosLines({"D:\\HALBERD", "C:\\BOARD", "GO.BAT"}), "",
         "D:", "C:\\BOARD", 'C'},
        {"board on A:, the first drive letter", "C:\\HALBERD", dosLines({"C:\\HALBERD", "A:\\BOARD", "GO.BAT"}), "A:",
         "C:", "A:\\BOARD", 'A'},
        {"main on a:, the first drive letter", "A:\\HALBERD", dosLines({"a:\\HALBERD", "C:\\BOARD", "GO.BAT"}), "C:",
         "A:", "C:\\BOARD", 'C'},
        {"board on Z:, the last drive letter", "C:\\HALBERD", dosLines({"C:\\HALBERD", "Z:\\BOARD", "GO.BAT"}), "Z:", "C:",
         "Z:\\BOARD", 'Z'},
        {"a digit before the colon is no drive", "C:\\HALBERD", dosLines({"1:\\HALBERD", "C:\\BOARD", "GO.BAT"}), "", "",
         "C:\\BOARD", 'C'},
        {"nor the bytes next to A and Z", "C:\\HALBERD", dosLines({"@:\\HALBERD", "C:\\BOARD", "GO.BAT"}), "", "",
         "C:\\BOARD", 'C'},
        {"nor the byte past Z", "C:\\HALBERD", dosLines({"[:\\HALBERD", "C:\\BOARD", "GO.BAT"}), "", "",
         "C:\\BOARD", 'C'},
    };
    for (const Case& c : cases) {
        // Starts from an empty machine, not the standard board, because the start folder and its
        // files differ from case to case.
        fake::reset();
        fake::addFolder("C:\\BOARD");
        fake::addFolder("D:\\BOARD");
        fake::addFolder("D:\\HALBERD");
        fake::addFolder("Z:\\BOARD");
        fake::addFolder("A:\\BOARD");
        fake::addFolder("A:\\HALBERD");
        fake::setCurrentDirectory(c.start);
        fake::putFile(std::string(c.start) + "\\OUTPOST.CFG", c.config);
        fake::putFile(std::string(c.start) + "\\DOOR.SYS", dropFile("38400", "45"));
        ASSERT_EQ(runWholeProgram().status, 0) << c.name;
        boards::ScriptValues values;
        // Takes the expected folders from the config text itself: "C:\HALBERD", CR LF, "D:\BOARD"
        // gives main C:\HALBERD and board D:\BOARD. This works because no config in this table
        // holds a comma, a quote or leading blanks.
        std::string afterMain = c.config.substr(c.config.find("\r\n") + 2);
        values.main = c.config.substr(0, c.config.find("\r\n"));
        values.board = afterMain.substr(0, afterMain.find("\r\n"));
        // The caller's batch file, speed and minutes are left at their defaults, so the GO.BAT in
        // the configs and the 38400 and 45 in DOOR.SYS have to agree with those.
        values.boardDrive = c.boardDrive;
        values.mainDrive = c.mainDrive;
        EXPECT_EQ(fake::fileBytes(std::string(c.scriptAt) + "\\OUTPOST.BAT"), boards::script(values)) << c.name;
        // Catches a run that changed the directory on the board's drive but wrote the script
        // through the start drive.
        EXPECT_FALSE(fake::hasFile(std::string(c.start) + "\\OUTPOST.BAT")) << c.name;
        // A launch makes the board's drive current, which changeDirectory alone does not do.
        EXPECT_EQ(fake::currentDrive(), c.driveAfter) << c.name;
        EXPECT_EQ(fake::currentDirectory(c.scriptAt[0]), c.scriptAt) << c.name;
    }
}

// The drive lines' pieces have locations of their own, between those of the
// pieces around them.
TEST_F(LaunchMode, DriveLinesHaveLocationsOfTheirOwnInOrder) {
    boards::ScriptValues values;
    values.board = "D:\\BOARD";
    values.boardDrive = "D:";
    values.mainDrive = "C:";
    fullDiskAtEveryByte(values, [] {
        fake::addFolder("D:\\BOARD");
        // The run starts on C:, so a board on D: and a main folder on C: bring both drive lines
        // into the script, and the disk fills inside each of them at some k.
        fake::putFile("C:\\HALBERD\\OUTPOST.CFG", dosLines({"C:\\HALBERD", "D:\\BOARD", "GO.BAT"}));
    }, "D:\\BOARD\\OUTPOST.BAT");
}

// The location tells which step gave up. A config that ends after one line stops at 320 and after
// two at 330; DOOR.SYS stops at 360 when empty, at 370 after one line and at 380 after 18. A bad
// board folder stops at 400, and a script that cannot be created at 420.
TEST_F(LaunchMode, EachFailureStopsWithItsNumberAndLocation) {
    // Differs from anything a launch writes, so a script that was replaced or truncated would
    // show.
    const std::string oldScript = "OLD SCRIPT\r\n";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int error;
        int location;
        const char* directory;  // C:'s current directory afterwards; an earlier script stays unchanged
    } cases[] = {
        {"no door.sys", [] { fake::removeFile("C:\\HALBERD\\DOOR.SYS"); }, 53, 350, "C:\\HALBERD"},
        {"empty door.sys", [] { fake::putFile("C:\\HALBERD\\DOOR.SYS", ""); }, 62, 360, "C:\\HALBERD"},
        {"door.sys of one line", [] { fake::putFile("C:\\HALBERD\\DOOR.SYS", dropFile("1", "2", 1)); }, 62, 370, "C:\\HALBERD"},
        {"door.sys of 18 lines", [] { fake::putFile("C:\\HALBERD\\DOOR.SYS", dropFile("1", "2", 18)); }, 62, 380, "C:\\HALBERD"},
        {"config of two values", [] { fake::putFile("C:\\HALBERD\\OUTPOST.CFG", dosLines({"C:\\A", "C:\\B"})); }, 62, 330, "C:\\HALBERD"},
        {"config of one empty line", [] { fake::putFile("C:\\HALBERD\\OUTPOST.CFG", "\r\n"); }, 62, 320, "C:\\HALBERD"},
        {"config of one line", [] { fake::putFile("C:\\HALBERD\\OUTPOST.CFG", dosLines({"C:\\HALBERD"})); }, 62, 320, "C:\\HALBERD"},
        {"read-only config", [] { fake::putFile("C:\\HALBERD\\OUTPOST.CFG", config, true); }, 75, 10, "C:\\HALBERD"},
        {"board folder missing", [] { fake::putFile("C:\\HALBERD\\OUTPOST.CFG", dosLines({"C:\\HALBERD", "C:\\NONE", "G"})); }, 76, 400, "C:\\HALBERD"},
        {"board folder missing on another drive", [] {
             // Drive D: exists here but the folder does not, so the failure comes from the folder
             // and not from a missing drive.
             fake::addFolder("D:\\");
             fake::putFile("C:\\HALBERD\\OUTPOST.CFG", dosLines({"C:\\HALBERD", "D:\\NONE", "G"}));
         }, 76, 400, "C:\\HALBERD"},
        {"board folder empty", [] { fake::putFile("C:\\HALBERD\\OUTPOST.CFG", dosLines({"C:\\HALBERD", "", "G"})); }, 76, 400, "C:\\HALBERD"},
        {"board folder above the root", [] { fake::putFile("C:\\HALBERD\\OUTPOST.CFG", dosLines({"C:\\HALBERD", "..\\..\\..", "G"})); }, 76, 400, "C:\\HALBERD"},
        {"read-only script", [&] { fake::putFile("C:\\HALBERD2\\OUTPOST.BAT", oldScript, true); }, 75, 420, "C:\\HALBERD2"},
        {"write-protected disk", [] { fake::setFault({0, fake::FaultKind::criticalCode, 0, "create"}); }, 70, 420, "C:\\HALBERD2"},
    };
    for (const Case& c : cases) {
        SetUp();
        fake::putFile("C:\\HALBERD2\\OUTPOST.BAT", oldScript);
        fake::putFile("C:\\HALBERD\\DOOR.SYS", dropFile("38400", "45"));
        // Runs last because a case may remove or replace what was just put in place; the read-only
        // script case writes the same file again with the flag set.
        c.arrange();
        Outcome outcome = runWholeProgram();
        EXPECT_EQ(outcome.error, c.error) << c.name;
        EXPECT_EQ(outcome.location, c.location) << c.name;
        // The error number doubles as the exit status, which is what IF ERRORLEVEL in the calling
        // batch file tests.
        EXPECT_EQ(outcome.status, c.error) << c.name;
        // An old script must survive each of these failures, including the two where creating the
        // new one is refused.
        EXPECT_EQ(fake::fileBytes("C:\\HALBERD2\\OUTPOST.BAT"), oldScript) << c.name;
        // Failures up to 400 leave the directory as it was. The two at 420 come after the change,
        // so they end in C:\HALBERD2.
        EXPECT_EQ(fake::currentDirectory('C'), c.directory) << c.name;
        EXPECT_EQ(fake::currentDrive(), 'C') << c.name;  // a failed change of directory leaves the drive
        EXPECT_EQ(fake::openHandles(), 0) << c.name;
        EXPECT_FALSE(fake::criticalHandlerInstalled()) << c.name;
        EXPECT_FALSE(fake::hasFile("C:\\HALBERD\\OUTPOST.BAT")) << c.name;
    }
}

TEST_F(LaunchMode, ReportOfAMissingDropFileStandsAloneOnAFreshLine) {
    // Builds a machine with the config and the board folder but no DOOR.SYS.
    fake::reset();
    fake::addFolder("C:\\HALBERD2");
    fake::setCurrentDirectory("C:\\HALBERD");
    fake::putFile("C:\\HALBERD\\OUTPOST.CFG", config);
    // Fills the screen with dots in attribute 0x1E, so that each cell the report writes can be
    // told from one it left alone.
    fake::fillScreen('.', 0x1E);
    // Puts the cursor at row 4, column 7. As that is not the start of a row, the report has to
    // move down to row 5.
    fake::setDisplay(80, 4, 7);
    Outcome outcome = runWholeProgram();
    EXPECT_EQ(outcome.status, 53);
    // 26 characters long with its final blank, so 54 dots must remain on the row and the cursor
    // must stand in column 26.
    std::string report = "Error 53  at pgm-ctr: 350 ";
    EXPECT_EQ(fake::screenRow(5).substr(0, report.size()), report);
    // The high byte of a cell is its attribute: the report uses 0x07 and does not take over the
    // 0x1E it finds there.
    for (std::size_t column = 0; column < report.size(); ++column) EXPECT_EQ(fake::cell(5, column) >> 8, 0x07);
    EXPECT_EQ(fake::screenRow(5).substr(report.size()), std::string(80 - report.size(), '.'));
    // The row where the cursor stood keeps all its dots, so moving to the next line must not blank
    // the rest of it.
    EXPECT_EQ(fake::screenRow(4), std::string(80, '.'));
    EXPECT_EQ(fake::cursorRow(), 5);
    EXPECT_EQ(fake::cursorColumn(), static_cast<int>(report.size()));
    EXPECT_EQ(fake::cursorShape(), 0x0607);
    EXPECT_FALSE(fake::hasFile("C:\\HALBERD2\\OUTPOST.BAT"));
    EXPECT_EQ(fake::currentDirectory('C'), "C:\\HALBERD");
}

TEST_F(LaunchMode, FullDiskKeepsWhatWasWrittenAndNamesThePieceThatCameShort) {
    // Default values and nothing more to arrange: this is the standard board, whose script goes to
    // C:\HALBERD2.
    fullDiskAtEveryByte({}, [] {}, "C:\\HALBERD2\\OUTPOST.BAT");
}

// What the walk hands the check, piece by piece: the bytes and locations the
// launch writes, a line end exactly at each CR LF, and each line's role on
// all of its pieces, its line end too.
struct TakenPiece {
    // A copy of the bytes, so the record does not depend on what the piece's view points at once
    // the walk has moved on.
    std::string bytes;
    bool lineEnd;
    int location;
    ScriptRole role;
};
// Lives outside the test because takePiece is a plain function and has no parameter through which
// a list could be handed to it.
std::vector<TakenPiece> taken;
void takePiece(TextView piece, PieceKind kind, Location at) {
    taken.push_back({std::string(piece.bytes, piece.length), kind.lineEnd(), at, kind.role()});
}

// Calls the walk without writing a file, then puts the lines together again from the pieces. A
// role belongs to a whole line, so it can be checked only once the line's end has arrived.
TEST(LaunchScriptWalk, HandsOverEachPieceWithItsLineEndAndItsLinesRole) {
    struct Case {
        const char* name;
        const char* board;
        ScriptDrives drives;
        const char* boardDrive;
        const char* mainDrive;
    } cases[] = {
        {"one drive", "C:\\HALBERD2", {'C', 'C', false, false}, "", ""},
        {"board on D:", "D:\\B", {'D', 'C', true, true}, "D:", "C:"},
    };
    for (const Case& c : cases) {
        // The list outlives a case, so the first case's pieces would otherwise stand in front of
        // the second's.
        taken.clear();
        boards::standardBoard();
        Outcome outcome = runStep([&] {
            TextView board{c.board, static_cast<uint16_t>(strlen(c.board))};
            // Apart from the board, these values have to match the defaults of ScriptValues,
            // because the expected pieces below are built from those.
            LaunchInputs inputs{copyString(text("C:\\HALBERD"), 0), copyString(board, 0), copyString(text("GO.BAT"), 0),
                                copyString(text("38400"), 0), copyString(text("45"), 0)};
            walkLaunchScript(inputs, text("CD C:\\HALBERD"), c.drives, takePiece);
        });
        // The walk returns instead of ending the program, and the step calls no endProgram, so no
        // exit may have been caught.
        EXPECT_FALSE(outcome.ended) << c.name;
        boards::ScriptValues values;
        values.board = c.board;
        values.boardDrive = c.boardDrive;
        values.mainDrive = c.mainDrive;
        std::vector<boards::ScriptPiece> expected = boards::scriptPieces(values);
        // Stops the case on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(taken.size(), expected.size()) << c.name;
        std::string line;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < taken.size(); ++i) {
            EXPECT_EQ(taken[i].bytes, expected[i].bytes) << c.name << " " << i;
            EXPECT_EQ(taken[i].location, expected[i].location) << c.name << " " << i;
            EXPECT_EQ(taken[i].lineEnd, expected[i].bytes == "\r\n") << c.name << " " << i;
            // Text pieces are collected until the line end arrives; only then does the rest of the
            // loop body run, with the full line in hand.
            if (!taken[i].lineEnd) {
                line += taken[i].bytes;
                continue;
            }
            // The role follows from the text of the finished line. "BBS /V /F38400 /T45" holds the
            // speed and minutes passed in above, so changing those inputs means changing this text
            // as well.
            ScriptRole role = line == "BBS /V /F38400 /T45" ? ScriptRole::boardStart
                              : line == "outpost"           ? ScriptRole::restart
                              : line == "GO.BAT"            ? ScriptRole::wayBack
                                                            : ScriptRole::plain;
            // Goes back over the pieces of the finished line, its line end included. If a line
            // covers entries 5 to 8, the check runs when i is 8, and lineStart then moves to 9.
            for (std::size_t j = lineStart; j <= i; ++j) EXPECT_EQ(taken[j].role, role) << c.name << " " << line;
            line.clear();
            lineStart = i + 1;
        }
    }
}

}  // namespace
