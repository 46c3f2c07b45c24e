// OUTPOST /CHECK: each install below, sound or with one trap, gives its
// status and its line, and the check leaves every file, folder, drive and
// directory as it found them.
#include <functional>

#include "tests/unit/harness.hpp"

namespace {

const std::string soundConfig = dosLines({"C:\\HALBERD", "C:\\HALBERD2", "STARTBBS.BAT"});
const std::string startBatch = dosLines({"@ECHO OFF", "C:", "CD \\HALBERD", "BBS"});
const std::string handOverBatch = dosLines({"@ECHO OFF", "OUTPOST", "IF ERRORLEVEL 1 GOTO failed", "OUTPOST.BAT",
                                            ":failed", "STARTBBS.BAT"});

// A file, with the folders on its way.
void put(const std::string& path, const std::string& bytes, bool readOnly = false) {
    fake::addFolder(path.substr(0, path.rfind('\\')));
    fake::putFile(path, bytes, readOnly);
}

// The main board C:\HALBERD, current, set up and able to start; the second
// board C:\HALBERD2 with its BBS program; no caller online.
void soundInstall() {
    fake::reset();
    fake::setCurrentDirectory("C:\\HALBERD");
    put("C:\\HALBERD\\OUTPOST.CFG", soundConfig);
    put("C:\\HALBERD\\OUTPOST.COM", "program");
    put("C:\\HALBERD\\STARTBBS.BAT", startBatch);
    put("C:\\HALBERD\\HANDOVER.BAT", handOverBatch);
    put("C:\\HALBERD2\\BBS.EXE", "board");
    fake::setCommandTail(" /CHECK");
}

void config(const std::string& bytes) { put("C:\\HALBERD\\OUTPOST.CFG", bytes); }

// The screen as text, one line per row, trailing blanks dropped.
std::string screenText() {
    std::string screen = "\n";
    for (int row = 0; row < 25; ++row) {
        std::string line = fake::screenRow(row);
        std::size_t end = line.find_last_not_of(std::string(" \0", 2));
        screen += (end == std::string::npos ? "" : line.substr(0, end + 1)) + "\n";
    }
    return screen;
}

bool changesAnything(const std::string& call) {
    for (const char* kind : {"create", "write", "chdir", "select drive"})
        if (call.rfind(kind, 0) == 0) return true;
    return false;
}

struct Install {
    const char* name;
    std::function<void()> change;  // on top of the sound install
    int status;
    std::vector<std::string> lines;  // whole screen lines, each as it must stand
};

const std::vector<Install> installs = {
    {"sound", [] {}, 0,
     {"Main board:   C:\\HALBERD", "Second board: C:\\HALBERD2", "Start batch:  STARTBBS.BAT", "No trap found."}},
    {"sound, a caller online", [] { put("C:\\HALBERD\\DOOR.SYS", dropFile("38400", "45")); }, 0,
     {"Starts: BBS /V /F38400 /T45", "No trap found."}},
    {"the BBS program only on the PATH",
     [] {
         fake::removeFile("C:\\HALBERD2\\BBS.EXE");
         put("D:\\BOARDS\\BBS.COM", "board");
         fake::setSearchPath("C:\\DOS;;D:\\BOARDS");
     },
     0, {"No trap found."}},
    {"BBS.COM before BBS.BAT in the board's folder",
     [] {
         put("C:\\HALBERD2\\BBS.BAT", "door");
         put("C:\\HALBERD2\\BBS.COM", "board");
     },
     0, {"No trap found."}},
    {"a stale OUTPOST.BAT in the board's folder", [] { put("C:\\HALBERD2\\OUTPOST.BAT", "old"); }, 0,
     {"No trap found."}},
    {"the third answer without its extension",
     [] { config(dosLines({"C:\\HALBERD", "C:\\HALBERD2", "startbbs"})); }, 0, {"No trap found."}},
    {"the third answer on the PATH",
     [] {
         config(dosLines({"C:\\HALBERD", "C:\\HALBERD2", "GO.BAT"}));
         put("C:\\UTIL\\GO.BAT", startBatch);
         fake::setSearchPath("C:\\UTIL");
     },
     0, {"No trap found."}},

    {"no OUTPOST.CFG", [] { fake::removeFile("C:\\HALBERD\\OUTPOST.CFG"); }, 1,
     {"Trap: no OUTPOST.CFG: set up", "Traps found."}},
    {"an empty OUTPOST.CFG", [] { config(""); }, 1, {"Trap: OUTPOST.CFG short: set up", "Traps found."}},
    {"a one-line OUTPOST.CFG", [] { config("C:\\HALBERD\r\n"); }, 1, {"Trap: OUTPOST.CFG short: set up"}},
    {"a read-only OUTPOST.CFG", [] { put("C:\\HALBERD\\OUTPOST.CFG", soundConfig, true); }, 1,
     {"Trap: OUTPOST.CFG read-only"}},
    {"the second board's folder missing", [] { config(dosLines({"C:\\HALBERD", "C:\\NOPE", "STARTBBS.BAT"})); },
     1, {"Trap: no folder C:\\NOPE", "Traps found."}},
    {"the second board on a drive that does not exist",
     [] { config(dosLines({"C:\\HALBERD", "Q:\\HALBERD2", "STARTBBS.BAT"})); }, 1, {"Trap: no folder Q:\\HALBERD2"}},
    {"an empty second board's folder", [] { config(dosLines({"C:\\HALBERD", "", "STARTBBS.BAT"})); }, 1,
     {"Trap: no folder"}},
    {"the main board's folder missing", [] { config(dosLines({"C:\\GONE", "C:\\HALBERD2", "STARTBBS.BAT"})); }, 1,
     {"Trap: no folder C:\\GONE"}},
    {"no BBS program anywhere", [] { fake::removeFile("C:\\HALBERD2\\BBS.EXE"); }, 1,
     {"Trap: no BBS program for C:\\HALBERD2"}},
    {"BBS.BAT in the board's folder",
     [] {
         fake::removeFile("C:\\HALBERD2\\BBS.EXE");
         put("C:\\HALBERD2\\BBS.BAT", "door");
         put("C:\\BOARDS\\BBS.EXE", "board");
         fake::setSearchPath("C:\\BOARDS");
     },
     1,
     {"Trap: runs first: C:\\HALBERD2\\BBS.BAT"}},
    {"BBS.BAT on the PATH before the BBS program",
     [] {
         fake::removeFile("C:\\HALBERD2\\BBS.EXE");
         put("C:\\UTIL\\BBS.BAT", "door");
         put("C:\\BOARDS\\BBS.EXE", "board");
         fake::setSearchPath("C:\\UTIL;C:\\BOARDS");
     },
     1, {"Trap: runs first: C:\\UTIL\\BBS.BAT"}},
    {"OUTPOST.COM in the board's folder", [] { put("C:\\HALBERD2\\OUTPOST.COM", "program"); }, 1,
     {"Trap: in the board: C:\\HALBERD2\\OUTPOST.COM"}},
    {"OUTPOST.EXE in the board's folder", [] { put("C:\\HALBERD2\\OUTPOST.EXE", "program"); }, 1,
     {"Trap: in the board: C:\\HALBERD2\\OUTPOST.EXE"}},
    {"an empty third answer", [] { config(dosLines({"C:\\HALBERD", "C:\\HALBERD2", ""})); }, 1,
     {"Start batch:", "Trap: no start batch"}},
    {"a third answer not in the main board's folder",
     [] { config(dosLines({"C:\\HALBERD", "C:\\HALBERD2", "GO.BAT"})); }, 1, {"Trap: no start batch GO.BAT"}},
    {"a third answer that is the hand-over batch file",
     [] { config(dosLines({"C:\\HALBERD", "C:\\HALBERD2", "HANDOVER.BAT"})); }, 1,
     {"Trap: runs OUTPOST: HANDOVER.BAT"}},
    {"a third answer that runs OUTPOST itself",
     [] { config(dosLines({"C:\\HALBERD", "C:\\HALBERD2", "outpost"})); }, 1, {"Trap: runs OUTPOST: outpost"}},
    {"a start batch file that runs OUTPOST by its path on a later line",
     [] { put("C:\\HALBERD\\STARTBBS.BAT", dosLines({"ECHO OFF", "  C:\\HALBERD\\OUTPOST.COM /X", "BBS"})); },
     1, {"Trap: runs OUTPOST: STARTBBS.BAT"}},
    {"a start batch file that runs @outpost",
     [] { put("C:\\HALBERD\\STARTBBS.BAT", dosLines({"ECHO OFF", "@outpost", "BBS"})); }, 1,
     {"Trap: runs OUTPOST: STARTBBS.BAT"}},
    {"a start batch file that runs OUTPOST.BAT, not OUTPOST",
     [] { put("C:\\HALBERD\\STARTBBS.BAT", dosLines({"ECHO OFF", "OUTPOST.BAT", "OUTPOSTS", "BBS"})); }, 0,
     {"No trap found."}},
    {"a door.sys too short", [] { put("C:\\HALBERD\\DOOR.SYS", dropFile("38400", "45", 18)); }, 1,
     {"Trap: DOOR.SYS gives error 62", "Traps found."}},
    {"a door.sys value that would change the batch line",
     [] { put("C:\\HALBERD\\DOOR.SYS", dropFile("38400|DEL *.*", "45")); }, 1,
     {"Trap: DOOR.SYS gives error 13"}},
    {"two traps at once",
     [] {
         fake::removeFile("C:\\HALBERD2\\BBS.EXE");
         config(dosLines({"C:\\HALBERD", "C:\\HALBERD2", ""}));
     },
     1, {"Trap: no BBS program for C:\\HALBERD2", "Trap: no start batch", "Traps found."}},
};

TEST(CheckMode, EachInstallGivesItsStatusAndLineAndChangesNothing) {
    for (const Install& install : installs) {
        soundInstall();
        install.change();
        auto before = fake::allFiles();
        Outcome outcome = runWholeProgram();
        std::string screen = screenText();
        EXPECT_EQ(outcome.status, install.status) << install.name << "\n" << screen;
        for (const std::string& line : install.lines)
            EXPECT_NE(screen.find("\n" + line + "\n"), std::string::npos) << install.name << ": " << line << "\n"
                                                                          << screen;
        EXPECT_EQ(screen.find("Trap:") == std::string::npos, install.status == 0) << install.name;
        auto after = fake::allFiles();
        EXPECT_EQ(after.size(), before.size()) << install.name;
        for (const auto& [path, file] : before) {
            EXPECT_EQ(after[path].bytes, file.bytes) << install.name << ": " << path;
            EXPECT_EQ(after[path].readOnly, file.readOnly) << install.name << ": " << path;
        }
        EXPECT_EQ(fake::currentDrive(), 'C') << install.name;
        EXPECT_EQ(fake::currentDirectory('C'), "C:\\HALBERD") << install.name;
        EXPECT_EQ(fake::openHandles(), 0) << install.name;
        for (const std::string& call : fake::calls()) EXPECT_FALSE(changesAnything(call)) << install.name << ": " << call;
    }
}

// A DOS call that fails is no trap: the usual report, with its number as status.
TEST(CheckMode, AFailingDosCallGetsTheReport) {
    struct Case {
        const char* kinds;
        int callsBefore;
        int status;
        int location;
    };
    const Case cases[] = {
        {"open", 0, 72, 800},  // OUTPOST.CFG's probe
        {"read", 0, 72, 300},  // its first block, read as the launch reads it
        {"open", 3, 72, 810},  // the second board's BBS.EXE
        {"open", 7, 72, 830},  // the start batch file
    };
    for (const Case& c : cases) {
        soundInstall();
        fake::setFault({c.callsBefore, fake::FaultKind::criticalCode, 4, c.kinds});
        Outcome outcome = runWholeProgram();
        EXPECT_EQ(outcome.status, c.status) << c.kinds << " " << c.callsBefore;
        EXPECT_EQ(outcome.error, c.status) << c.kinds << " " << c.callsBefore;
        EXPECT_EQ(outcome.location, c.location) << c.kinds << " " << c.callsBefore;
        EXPECT_EQ(fake::openHandles(), 0);
    }
}

TEST(CheckMode, TheTailAsksForItInAnyCaseAndNothingElseDoes) {
    for (const char* tail : {" /CHECK", "/check", "  /Check  ", "\t/cHeCk more"}) {
        soundInstall();
        fake::setCommandTail(tail);
        EXPECT_EQ(runWholeProgram().status, 0) << tail;
        EXPECT_NE(screenText().find("\nNo trap found.\n"), std::string::npos) << tail;
        EXPECT_FALSE(fake::hasFile("C:\\HALBERD2\\OUTPOST.BAT")) << tail;
    }
    for (const char* tail : {" /CHECKS", " /CHEC", " CHECK", " -check"}) {
        soundInstall();
        put("C:\\HALBERD\\DOOR.SYS", dropFile("38400", "45"));
        fake::setCommandTail(tail);
        EXPECT_EQ(runWholeProgram().status, 0) << tail;
        EXPECT_TRUE(fake::hasFile("C:\\HALBERD2\\OUTPOST.BAT")) << tail << ": a launch run";
    }
}

// On a 40-column display every line's own text fits a row; only a long value wraps.
TEST(CheckMode, ItsLinesFitFortyColumns) {
    soundInstall();
    fake::removeFile("C:\\HALBERD2\\BBS.EXE");
    put("C:\\HALBERD2\\OUTPOST.COM", "program");
    config(dosLines({"C:\\HALBERD", "C:\\HALBERD2", ""}));
    fake::setDisplay(40, 0, 0);
    EXPECT_EQ(runWholeProgram().status, 1);
    std::vector<std::string> rows;
    for (int row = 0; row < 25; ++row) rows.push_back(fake::screenRow(row));
    const std::vector<std::string> expected = {
        "Main board:   C:\\HALBERD",
        "Second board: C:\\HALBERD2",
        "Start batch:",
        "Trap: no BBS program for C:\\HALBERD2",
        "Trap: in the board: ",
        "C:\\HALBERD2\\OUTPOST.COM",
        "Trap: no start batch",
        "Traps found.",
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows[i].size(), 40u);
        EXPECT_EQ(rows[i].substr(0, expected[i].size()), expected[i]) << i;
        EXPECT_EQ(rows[i].find_first_not_of(std::string(" \0", 2), expected[i].size()), std::string::npos) << i << ": " << rows[i];
    }
}

}  // namespace
