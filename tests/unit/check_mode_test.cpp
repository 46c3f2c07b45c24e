// OUTPOST /CHECK: each install below, sound or with one trap, gives its
// status and its line, and the check leaves every file, folder, drive and
// directory as it found them.
#include <functional>

#include "tests/unit/harness.hpp"

namespace {

// The three answers in the order the program reads them: the folder to go back to, the second
// board's folder, and the command that starts the main board again. Rows replace one answer at a
// time, so this order matters to each of them.
const std::string soundConfig = dosLines({"C:\\HALBERD", "C:\\HALBERD2", "STARTBBS.BAT"});
// The drive and folder are set before BBS because the way back may reach this batch from
// elsewhere. The bare BBS then resolves to C:\HALBERD\BBS.EXE.
const std::string startBatch = dosLines({"@ECHO OFF", "C:", "CD \\HALBERD", "BBS"});
// DOS does not return from a batch file run without CALL, so once OUTPOST.BAT starts, the lines
// below it are not read. They are reached through the GOTO, when OUTPOST ends with a status of 1
// or more.
const std::string handOverBatch = dosLines({"@ECHO OFF", "OUTPOST", "IF ERRORLEVEL 1 GOTO failed", "OUTPOST.BAT",
                                            ":failed", "STARTBBS.BAT"});

// A file, with the folders on its way.
void put(const std::string& path, const std::string& bytes, bool readOnly = false) {
    // Everything before the last backslash is taken as the folder: C:\HALBERD2\BBS.EXE makes
    // C:\HALBERD2. The path must therefore hold a backslash; without one, rfind gives npos and the
    // whole name would be added as a folder.
    fake::addFolder(path.substr(0, path.rfind('\\')));
    fake::putFile(path, bytes, readOnly);
}

// The main board C:\HALBERD, current, set up and able to start with its own
// BBS.EXE; the second board C:\HALBERD2 with its BBS program; no caller online.
void soundInstall() {
    // Must come first: everything below is laid on top of the machine that the reset leaves, and
    // each table row in turn changes the result.
    fake::reset();
    // OUTPOST.CFG is read from the current folder, so this folder and the one the config is put in
    // have to agree. A row that moves to C:\NODE1 has to put its own OUTPOST.CFG there.
    fake::setCurrentDirectory("C:\\HALBERD");
    put("C:\\HALBERD\\OUTPOST.CFG", soundConfig);
    put("C:\\HALBERD\\OUTPOST.COM", "program");
    put("C:\\HALBERD\\BBS.EXE", "main board");
    put("C:\\HALBERD\\STARTBBS.BAT", startBatch);
    put("C:\\HALBERD\\HANDOVER.BAT", handOverBatch);
    put("C:\\HALBERD2\\BBS.EXE", "board");
    // The leading blank stands as it does in a tail typed after a program's name. A test that
    // wants another tail, or a launch run, sets it again after this call.
    fake::setCommandTail(" /CHECK");
}

// Replaces the config in C:\HALBERD whatever folder is current, so rows that start from another
// folder write theirs with put instead. Empty strings are kept as empty lines, which is how an
// empty answer is tested.
void config(const std::string& main, const std::string& board, const std::string& batch) {
    put("C:\\HALBERD\\OUTPOST.CFG", dosLines({main, board, batch}));
}
// Takes the file's bytes as they are, for configs that the three-answer form cannot express, such
// as an empty file or one with a single line.
void config(const std::string& bytes) { put("C:\\HALBERD\\OUTPOST.CFG", bytes); }
// Swaps the contents of the start batch but not its name, so the third answer STARTBBS.BAT still
// finds it.
void startBatchLines(std::initializer_list<std::string> lines) { put("C:\\HALBERD\\STARTBBS.BAT", dosLines(lines)); }

// The screen as text, one line per row, trailing blanks dropped.
std::string screenText() {
    // The leading newline lets a search for "\n" + text + "\n" match the top row as well. Every
    // row therefore has a newline on both sides, and a match means the whole row and not a part of
    // one.
    std::string screen = "\n";
    for (int row = 0; row < 25; ++row) {
        std::string line = fake::screenRow(row);
        // The length 2 is needed: built from the bare literal, the string would end at its NUL and
        // hold just the blank, and cells holding NUL would not be trimmed.
        std::size_t end = line.find_last_not_of(std::string(" \0", 2));
        // A row with nothing but blanks gives npos and becomes an empty line, so row numbers and
        // newlines stay in step.
        screen += (end == std::string::npos ? "" : line.substr(0, end + 1)) + "\n";
    }
    return screen;
}

// A line of the check's verdict: a trap's, or the last.
bool isVerdictLine(const std::string& line) {
    return line.rfind("Trap: ", 0) == 0 || line == "Trap:" || line == "Traps found." || line == "No trap found.";
}

// Judges a logged call by how its text begins. Opens are not counted, as the check has to open
// files to look for them; a write through such an open would be logged under its own name.
bool changesAnything(const std::string& call) {
    // Changes of directory and drive count too, even if undone later: the check has to work out
    // where each batch line would run without going there.
    for (const char* kind : {"create", "write", "chdir", "select drive"})
        if (call.rfind(kind, 0) == 0) return true;
    // Reached by reads, opens, closes and position calls among others, which a check may make
    // freely.
    return false;
}

struct Install {
    const char* name;
    std::function<void()> change;  // on top of the sound install
    int status;
    // Whole screen lines, each as it must stand: the verdict lines (each
    // trap's, then the last) all of them and in order, any other somewhere.
    std::vector<std::string> lines;
};

// Each row as DOS will run the hand-over: HANDOVER.BAT's OUTPOST changes to
// the second board's folder, then OUTPOST.BAT runs there line by line, each
// command searched from the folder current at that line. The installs of the
// verdict table (tests/unit/verdict_table_test.cpp) are not repeated here.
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
    {"PATH=. as FreeDOS sets it, the BBS program in the board's folder", [] { fake::setSearchPath("."); }, 0,
     {"No trap found."}},
    {"one board program on the PATH for both boards: the way back starts the file the BBS line started",
     [] {
         fake::removeFile("C:\\HALBERD\\BBS.EXE");
         fake::removeFile("C:\\HALBERD2\\BBS.EXE");
         put("C:\\BIN\\BBS.EXE", "both boards");
         fake::setSearchPath("C:\\BIN");
     },
     1, {"Trap: BBS is the main board's: C:\\BIN\\BBS.EXE", "Traps found."}},
    {"BBS.COM before BBS.BAT in the board's folder",
     [] {
         put("C:\\HALBERD2\\BBS.BAT", "door");
         put("C:\\HALBERD2\\BBS.COM", "board");
     },
     0, {"No trap found."}},
    {"a stale OUTPOST.BAT in the board's folder", [] { put("C:\\HALBERD2\\OUTPOST.BAT", "old"); }, 0,
     {"No trap found."}},
    {"the third answer without its extension", [] { config("C:\\HALBERD", "C:\\HALBERD2", "startbbs"); }, 0,
     {"No trap found."}},
    {"the third answer on the PATH",
     [] {
         config("C:\\HALBERD", "C:\\HALBERD2", "GO.BAT");
         put("C:\\UTIL\\GO.BAT", startBatch);
         fake::setSearchPath("C:\\UTIL");
     },
     0, {"No trap found."}},
    {"a start batch that CALLs another, then starts the board",
     [] {
         startBatchLines({"@ECHO OFF", "CALL SETUP", "CD \\HALBERD", "BBS"});
         put("C:\\HALBERD\\SETUP.BAT", dosLines({"ECHO ready", "C:", "CD \\"}));
     },
     0, {"No trap found."}},
    {"a start batch that CALLs another and starts the board on the line after",
     [] {
         startBatchLines({"@ECHO OFF", "CALL SETUP", "BBS"});
         put("C:\\HALBERD\\SETUP.BAT", dosLines({"ECHO ready"}));
     },
     0, {"No trap found."}},
    {"a CALLed batch that CALLs a third, each read on from the line after",
     [] {
         startBatchLines({"@ECHO OFF", "CALL OUTER", "BBS"});
         put("C:\\HALBERD\\OUTER.BAT", dosLines({"CALL INNER", "CD \\HALBERD"}));
         put("C:\\HALBERD\\INNER.BAT", dosLines({"CD \\"}));
     },
     0, {"No trap found."}},
    {"a start batch that jumps over its hand-over lines",
     [] { startBatchLines({"@ECHO OFF", "GOTO start", ":handover", "HANDOVER", ":START", "BBS"}); }, 0,
     {"No trap found."}},
    {"a start batch that runs the hand-over only on an exit status",
     [] { startBatchLines({"@ECHO OFF", "BBS", "IF ERRORLEVEL 5 HANDOVER"}); }, 0, {"No trap found."}},
    {"a start batch file that runs OUTPOST.BAT, not OUTPOST",
     [] { startBatchLines({"ECHO OFF", "OUTPOST.BAT", "OUTPOSTS", "BBS"}); }, 0, {"No trap found."}},
    // The launch has changed C:; three more drives changed each keep their own folder.
    {"a start batch that changes the folders of three more drives and starts the board on one of them",
     [] {
         startBatchLines({"@ECHO OFF", "CD D:\\D1", "CD E:\\E1", "CD F:\\F1", "E:BBS"});
         fake::addFolder("D:\\D1");
         fake::addFolder("F:\\F1");
         put("E:\\E1\\BBS.EXE", "main board");
     },
     0, {"No trap found."}},
    {"a node of its own, all three answers given for it",
     [] {
         fake::setCurrentDirectory("C:\\NODE1");
         put("C:\\NODE1\\OUTPOST.CFG", dosLines({"C:\\NODE1", "C:\\NODE1B", "STARTBBS.BAT"}));
         put("C:\\NODE1\\STARTBBS.BAT", dosLines({"C:", "CD \\NODE1", "C:\\HALBERD\\BBS /N1"}));
         put("C:\\NODE1B\\BBS.EXE", "board");
     },
     0, {"No trap found."}},

    {"no OUTPOST.CFG", [] { fake::removeFile("C:\\HALBERD\\OUTPOST.CFG"); }, 1,
     {"Trap: no OUTPOST.CFG: set up", "Traps found."}},
    {"an empty OUTPOST.CFG", [] { config(""); }, 1, {"Trap: OUTPOST.CFG short: set up", "Traps found."}},
    {"a one-line OUTPOST.CFG", [] { config("C:\\HALBERD\r\n"); }, 1, {"Trap: OUTPOST.CFG short: set up", "Traps found."}},
    {"a read-only OUTPOST.CFG", [] { put("C:\\HALBERD\\OUTPOST.CFG", soundConfig, true); }, 1,
     {"Trap: OUTPOST.CFG read-only", "Traps found."}},
    {"the second board's folder missing", [] { config("C:\\HALBERD", "C:\\NOPE", "STARTBBS.BAT"); }, 1,
     {"Trap: no folder C:\\NOPE", "Traps found."}},
    {"the second board on a drive that does not exist",
     [] { config("C:\\HALBERD", "Q:\\HALBERD2", "STARTBBS.BAT"); }, 1, {"Trap: no folder Q:\\HALBERD2", "Traps found."}},
    {"an empty second board's folder", [] { config("C:\\HALBERD", "", "STARTBBS.BAT"); }, 1, {"Trap: no folder", "Traps found."}},
    {"a second answer of a drive alone, the main board on D:",
     [] {
         fake::setCurrentDirectory("D:\\HALBERD");
         put("D:\\HALBERD\\OUTPOST.CFG", dosLines({"D:\\HALBERD", "C:", "STARTBBS.BAT"}));
     },
     1, {"Trap: no folder C:", "Trap: in the board: C:\\HALBERD\\OUTPOST.COM", "Trap: no start batch STARTBBS.BAT",
         "Traps found."}},
    {"the main board's folder missing: the way back's CD fails and leaves the board's folder current",
     [] { config("C:\\GONE", "C:\\HALBERD2", "STARTBBS.BAT"); }, 1,
     {"Trap: way back goes to C:\\HALBERD2", "Trap: no start batch STARTBBS.BAT", "Traps found."}},
    {"a drive-less first answer, D:\\HALBERD there with a start batch that goes back to C:\\HALBERD",
     [] {
         config("\\HALBERD", "D:\\HALBERD2", "STARTBBS.BAT");
         put("D:\\HALBERD2\\BBS.EXE", "board");
         put("D:\\HALBERD\\STARTBBS.BAT", startBatch);
     },
     0, {"No trap found."}},
    {"a drive-less first answer, D:\\HALBERD there with a start batch that starts a board there",
     [] {
         config("\\HALBERD", "D:\\HALBERD2", "STARTBBS.BAT");
         put("D:\\HALBERD2\\BBS.EXE", "board");
         put("D:\\HALBERD\\STARTBBS.BAT", dosLines({"BBS"}));
         put("D:\\HALBERD\\BBS.EXE", "another board");
     },
     1, {"Trap: way back goes to D:\\HALBERD", "Traps found."}},
    {"a node set up with the default first answer",
     [] {
         fake::setCurrentDirectory("C:\\NODE1");
         put("C:\\NODE1\\OUTPOST.CFG", dosLines({"C:\\HALBERD", "C:\\NODE1B", "STARTBBS.BAT"}));
         put("C:\\NODE1\\STARTBBS.BAT", dosLines({"C:", "CD \\NODE1", "C:\\HALBERD\\BBS /N1"}));
         put("C:\\NODE1B\\BBS.EXE", "board");
     },
     1, {"Trap: way back goes to C:\\HALBERD", "Traps found."}},
    {"no BBS program anywhere", [] { fake::removeFile("C:\\HALBERD2\\BBS.EXE"); }, 1,
     {"Trap: no BBS program for C:\\HALBERD2", "Traps found."}},
    {"a drive-less PATH entry that only the start drive has",
     [] {
         config("C:\\HALBERD", "D:\\HALBERD2", "STARTBBS.BAT");
         fake::addFolder("D:\\HALBERD2");
         put("C:\\BOARDS\\BBS.EXE", "board");
         fake::setSearchPath("\\BOARDS");
     },
     1, {"Trap: no BBS program for D:\\HALBERD2", "Traps found."}},
    {"BBS.BAT in the board's folder",
     [] {
         fake::removeFile("C:\\HALBERD2\\BBS.EXE");
         put("C:\\HALBERD2\\BBS.BAT", "door");
         put("C:\\BOARDS\\BBS.EXE", "board");
         fake::setSearchPath("C:\\BOARDS");
     },
     1, {"Trap: runs first: C:\\HALBERD2\\BBS.BAT", "Traps found."}},
    {"BBS.BAT on the PATH before the BBS program",
     [] {
         fake::removeFile("C:\\HALBERD2\\BBS.EXE");
         put("C:\\UTIL\\BBS.BAT", "door");
         put("C:\\BOARDS\\BBS.EXE", "board");
         fake::setSearchPath("C:\\UTIL;C:\\BOARDS");
     },
     1, {"Trap: runs first: C:\\UTIL\\BBS.BAT", "Traps found."}},
    {"OUTPOST.EXE in the board's folder", [] { put("C:\\HALBERD2\\OUTPOST.EXE", "program"); }, 1,
     {"Trap: in the board: C:\\HALBERD2\\OUTPOST.EXE", "Traps found."}},
    {"a third answer not in the main board's folder", [] { config("C:\\HALBERD", "C:\\HALBERD2", "GO.BAT"); }, 1,
     {"Trap: no start batch GO.BAT", "Traps found."}},
    {"a third answer that runs OUTPOST itself", [] { config("C:\\HALBERD", "C:\\HALBERD2", "outpost"); }, 1,
     {"Trap: runs OUTPOST: C:\\HALBERD\\OUTPOST.COM", "Traps found."}},
    {"a start batch file that runs OUTPOST by its path on a later line",
     [] { startBatchLines({"ECHO OFF", "  C:\\HALBERD\\OUTPOST.COM /X", "BBS"}); }, 1,
     {"Trap: runs OUTPOST: C:\\HALBERD\\STARTBBS.BAT", "Traps found."}},
    {"a start batch file that runs @outpost", [] { startBatchLines({"ECHO OFF", "@outpost", "BBS"}); }, 1,
     {"Trap: runs OUTPOST: C:\\HALBERD\\STARTBBS.BAT", "Traps found."}},
    {"a start batch file that runs a batch file that runs OUTPOST",
     [] {
         startBatchLines({"@ECHO OFF", "CALL GO", "BBS"});
         put("C:\\HALBERD\\GO.BAT", dosLines({"CALL AGAIN"}));
         put("C:\\HALBERD\\AGAIN.BAT", dosLines({"ECHO once more", "OUTPOST"}));
     },
     1, {"Trap: runs OUTPOST: C:\\HALBERD\\AGAIN.BAT", "Traps found."}},
    {"a start batch file whose board program is missing",
     [] { fake::removeFile("C:\\HALBERD\\BBS.EXE"); }, 1, {"Trap: starts no program: STARTBBS.BAT", "Traps found."}},
    {"a start batch file that runs itself", [] { startBatchLines({"@ECHO OFF", "STARTBBS"}); }, 1,
     {"Trap: starts no program: STARTBBS.BAT", "Traps found."}},
    // Both DOSes nest CALLs far deeper (40 measured); the check says where it stops.
    {"CALLs 9 deep, the board on the ninth",
     [] {
         startBatchLines({"@ECHO OFF", "CALL LEVEL1"});
         for (int level = 1; level < 9; ++level)
             put("C:\\HALBERD\\LEVEL" + std::to_string(level) + ".BAT",
                 dosLines({"CALL LEVEL" + std::to_string(level + 1)}));
         put("C:\\HALBERD\\LEVEL9.BAT", dosLines({"BBS"}));
     },
     1, {"Trap: CALL not followed: C:\\HALBERD\\LEVEL9.BAT", "Traps found."}},
    {"a start batch file that CALLs itself", [] { startBatchLines({"@ECHO OFF", "CALL STARTBBS"}); }, 1,
     {"Trap: CALL not followed: C:\\HALBERD\\STARTBBS.BAT", "Traps found."}},
    {"a start batch file that jumps round for ever", [] { startBatchLines({":top", "ECHO x", "GOTO top", "BBS"}); },
     1, {"Trap: starts no program: STARTBBS.BAT", "Traps found."}},
    {"a start batch file that jumps to no label", [] { startBatchLines({"GOTO nowhere", "BBS"}); }, 1,
     {"Trap: starts no program: STARTBBS.BAT", "Traps found."}},

    {"a folder named DOOR.SYS: DOS refuses to open it, and the launch stops with 75",
     [] { fake::addFolder("C:\\HALBERD\\DOOR.SYS"); }, 1, {"Trap: DOOR.SYS gives error 75", "Traps found."}},
    {"a door.sys too short", [] { put("C:\\HALBERD\\DOOR.SYS", dropFile("38400", "45", 18)); }, 1,
     {"Trap: DOOR.SYS gives error 62", "Traps found."}},
    {"a door.sys value that would change the batch line",
     [] { put("C:\\HALBERD\\DOOR.SYS", dropFile("38400|DEL *.*", "45")); }, 1, {"Trap: DOOR.SYS gives error 13", "Traps found."}},
    {"two traps at once",
     [] {
         fake::removeFile("C:\\HALBERD2\\BBS.EXE");
         config("C:\\HALBERD", "C:\\HALBERD2", "");
     },
     1, {"Trap: no BBS program for C:\\HALBERD2", "Trap: no start batch", "Traps found."}},
};

TEST(CheckMode, EachInstallGivesItsStatusAndLineAndChangesNothing) {
    for (const Install& install : installs) {
        soundInstall();
        install.change();
        auto before = fake::allFiles();
        char driveBefore = fake::currentDrive();
        std::string foldersBefore[] = {fake::currentDirectory('C'), fake::currentDirectory('D')};
        Outcome outcome = runWholeProgram();
        std::string screen = screenText();
        EXPECT_EQ(outcome.status, install.status) << install.name << "\n" << screen;
        // The verdict lines exactly as listed, no more; any other line listed somewhere on the screen.
        std::vector<std::string> verdict, listed;
        for (const std::string& line : install.lines) (isVerdictLine(line) ? listed : verdict).push_back(line);
        for (const std::string& line : verdict)
            EXPECT_NE(screen.find("\n" + line + "\n"), std::string::npos) << install.name << ": " << line << "\n"
                                                                          << screen;
        std::vector<std::string> shown;
        for (std::size_t at = 1; at < screen.size(); at = screen.find('\n', at) + 1) {
            std::string line = screen.substr(at, screen.find('\n', at) - at);
            if (isVerdictLine(line)) shown.push_back(line);
        }
        EXPECT_EQ(shown, listed) << install.name;
        auto after = fake::allFiles();
        EXPECT_EQ(after.size(), before.size()) << install.name;
        for (const auto& [path, file] : before) {
            EXPECT_EQ(after[path].bytes, file.bytes) << install.name << ": " << path;
            EXPECT_EQ(after[path].readOnly, file.readOnly) << install.name << ": " << path;
        }
        EXPECT_EQ(fake::currentDrive(), driveBefore) << install.name;
        for (char drive : {'C', 'D'}) EXPECT_EQ(fake::currentDirectory(drive), foldersBefore[drive - 'C']) << install.name;
        EXPECT_EQ(fake::openHandles(), 0) << install.name;
        for (const std::string& call : fake::calls()) EXPECT_FALSE(changesAnything(call)) << install.name << ": " << call;
    }
}

// The BBS line's command, looked for as DOS looks for it from the second
// board's folder: there, then each PATH entry in turn (an empty one passed
// over, a relative or drive-less one taken from the folder and drive current
// at that line, a drive alone as that drive's current folder, a trailing
// backslash not doubled), .COM, .EXE and .BAT in each, until one opens.
TEST(CheckMode, TheBoardsCommandIsLookedForWhereDosLooks) {
    soundInstall();
    // Sets D:'s own current folder, which the PATH entry "D:" is to resolve to. The next line then
    // returns to C:\HALBERD, where the config is.
    fake::setCurrentDirectory("D:\\BOARDS");
    fake::setCurrentDirectory("C:\\HALBERD");
    fake::removeFile("C:\\HALBERD2\\BBS.EXE");
    put("D:\\BOARDS\\BBS.EXE", "board");
    // One entry of each kind: a trailing backslash, an empty one, a relative one, one without a
    // drive, and a drive alone. The program exists only behind the last, so the search has to pass
    // through all of them.
    fake::setSearchPath("C:\\DOS\\;;BIN;\\UTIL;D:");
    EXPECT_EQ(runWholeProgram().status, 0) << screenText();
    std::vector<std::string> looks;
    // The backslash in the search text keeps STARTBBS.BAT out. The limit of 14 is three extensions
    // in each of four folders, 12, plus .COM and .EXE in D:\BOARDS, where the search ends; later
    // looks for the start batch's own BBS are left out.
    for (const std::string& call : fake::calls())
        if (call.find("\\BBS.") != std::string::npos && looks.size() < 14) looks.push_back(call);
    const std::vector<std::string> expected = {
        "open C:\\HALBERD2\\BBS.COM r",     "open C:\\HALBERD2\\BBS.EXE r",     "open C:\\HALBERD2\\BBS.BAT r",
        "open C:\\DOS\\BBS.COM r",          "open C:\\DOS\\BBS.EXE r",          "open C:\\DOS\\BBS.BAT r",
        "open C:\\HALBERD2\\BIN\\BBS.COM r", "open C:\\HALBERD2\\BIN\\BBS.EXE r", "open C:\\HALBERD2\\BIN\\BBS.BAT r",
        "open C:\\UTIL\\BBS.COM r",         "open C:\\UTIL\\BBS.EXE r",         "open C:\\UTIL\\BBS.BAT r",
        "open D:\\BOARDS\\BBS.COM r",       "open D:\\BOARDS\\BBS.EXE r",
    };
    EXPECT_EQ(looks, expected);
}

// A DOS call that fails is no trap: the usual report, with its number as status.
TEST(CheckMode, AFailingDosCallGetsTheReport) {
    // A fault is set on one kind of call after callsBefore calls of that kind have gone through:
    // "open" with 2 makes the third open fail. The counts follow the exact order of the program's
    // calls, so an added or dropped open shifts every later case. The location tells which step
    // reported the failure.
    struct Case {
        const char* kinds;
        int callsBefore;
        int status;
        int location;
    };
    const Case cases[] = {
        {"open", 0, 72, 800},  // OUTPOST.CFG's probe
        {"read", 0, 72, 300},  // its first block, read as the launch reads it
        {"open", 2, 72, 810},   // the launch's change to the second board's folder
        {"open", 6, 72, 810},   // the second board's BBS.COM
        {"open", 11, 72, 820},  // the way back's CD C:\HALBERD
        {"open", 12, 72, 830},  // the start batch file, searched
        {"open", 13, 72, 830},  // the start batch file, read
        {"read", 1, 72, 830},   // its first block
    };
    for (const Case& c : cases) {
        // The install has no trap, so the status can only come from the fault. It also differs
        // from the 1 that a found trap gives, which keeps the two outcomes apart.
        soundInstall();
        fake::setFault({c.callsBefore, fake::FaultKind::criticalCode, 4, c.kinds});
        Outcome outcome = runWholeProgram();
        EXPECT_EQ(outcome.status, c.status) << c.kinds << " " << c.callsBefore;
        EXPECT_EQ(outcome.error, c.status) << c.kinds << " " << c.callsBefore;
        EXPECT_EQ(outcome.location, c.location) << c.kinds << " " << c.callsBefore;
        // The failing path must close what it had open too, for example when the read fails after
        // its open has succeeded.
        EXPECT_EQ(fake::openHandles(), 0);
    }
}

// A drive DOS finds not ready at the second board's folder (a floppy drive
// with no disk; critical errors 2, 1 and 12) stops the launch with 76, "no
// folder": the check gives that trap, not a report.
TEST(CheckMode, TheSecondBoardsDriveNotReadyIsTheLaunchsNoFolder) {
  for (uint16_t code : {2, 1, 12}) {
    soundInstall();
    fake::setFault({2, fake::FaultKind::criticalCode, code, "open", true});
    Outcome check = runWholeProgram();
    EXPECT_EQ(check.status, 1) << screenText();
    EXPECT_NE(screenText().find("\nTrap: no folder C:\\HALBERD2\n"), std::string::npos) << screenText();
    EXPECT_NE(screenText().find("\nTraps found.\n"), std::string::npos) << screenText();

    soundInstall();
    put("C:\\HALBERD\\DOOR.SYS", dropFile("38400", "45"));
    fake::setCommandTail("");
    fake::setFault({0, fake::FaultKind::criticalCode, code, "chdir", true});
    Outcome launch = runWholeProgram();
    EXPECT_EQ(launch.error, 76) << code;
    EXPECT_EQ(launch.location, 400) << code;
  }
}

// MS-DOS cuts a long line and reads on after it: a CALL on the next line
// runs once, and the CALLer goes on after it, however many reads the long
// line took.
TEST(CheckMode, ALineCutByMsDosCountsAsOneLineOfItsFile) {
    soundInstall();
    fake::setDosVersion(4, 0, 0);
    startBatchLines({"@ECHO OFF", "REM " + std::string(296, 'x'), "CALL PREP", "BBS"});
    put("C:\\HALBERD\\PREP.BAT", dosLines({"ECHO prep"}));
    EXPECT_EQ(runWholeProgram().status, 0) << screenText();
    int prepOpens = 0;
    for (const std::string& call : fake::calls()) prepOpens += call == "open C:\\HALBERD\\PREP.BAT r";
    EXPECT_EQ(prepOpens, 2);  // found by the CALL's search, then read
}

// FreeCOM reads a file of LF-only lines from the wrong byte: after
// "@ECHO OFF" it keeps the place of its last "F" and runs "F" for ever. The
// check sees that line keep its place and stops there, with the trap the
// walk's bound would give, instead of reading it to the bound.
TEST(CheckMode, ALineNotFoundThatKeepsItsPlaceEndsTheWalkAtOnce) {
    soundInstall();
    put("C:\\HALBERD\\STARTBBS.BAT", "@ECHO OFF\nC:\nCD \\HALBERD\nBBS\n");
    Outcome check = runWholeProgram();
    EXPECT_EQ(check.status, 1) << screenText();
    EXPECT_NE(screenText().find("\nTrap: starts no program: STARTBBS.BAT\n"), std::string::npos) << screenText();
    int seeks = 0;
    for (const std::string& call : fake::calls()) seeks += call == "seek start";
    EXPECT_LT(seeks, 10);  // a seek for each line read
}

// DOS failing to give a drive's current folder is no answer about the
// install: the report with DOS's error, whichever drive it was asked of.
TEST(CheckMode, AFailedDriveFolderGetsTheReport) {
    for (int callsBefore : {0, 1}) {  // the start folder's drive, then the second board's
        soundInstall();
        fake::setFault({callsBefore, fake::FaultKind::dosCode, 5, "folder"});
        Outcome outcome = runWholeProgram();
        EXPECT_TRUE(fake::faultFired()) << callsBefore;
        EXPECT_EQ(outcome.status, 75) << callsBefore << screenText();
        EXPECT_EQ(outcome.error, 75) << callsBefore;
        EXPECT_EQ(outcome.location, 805) << callsBefore;
        EXPECT_EQ(screenText().find("No trap found."), std::string::npos) << callsBefore;
    }
}

TEST(CheckMode, TheTailAsksForItInAnyCaseAndNothingElseDoes) {
    // Blanks or a tab may come before the word, and more text may follow it after a blank.
    for (const char* tail : {" /CHECK", "/check", "  /Check  ", "\t/cHeCk more"}) {
        soundInstall();
        fake::setCommandTail(tail);
        EXPECT_EQ(runWholeProgram().status, 0) << tail;
        EXPECT_NE(screenText().find("\nNo trap found.\n"), std::string::npos) << tail;
        // A launch would have written this file, so its absence shows that the tail was taken as a
        // check.
        EXPECT_FALSE(fake::hasFile("C:\\HALBERD2\\OUTPOST.BAT")) << tail;
    }
    // Near misses: a letter too many, a letter too few, no slash, and a dash in its place. Each
    // must be treated as an ordinary launch.
    for (const char* tail : {" /CHECKS", " /CHEC", " CHECK", " -check"}) {
        soundInstall();
        // The sound install has no caller online, and a launch takes its speed and minutes from
        // DOOR.SYS.
        put("C:\\HALBERD\\DOOR.SYS", dropFile("38400", "45"));
        fake::setCommandTail(tail);
        EXPECT_EQ(runWholeProgram().status, 0) << tail;
        EXPECT_TRUE(fake::hasFile("C:\\HALBERD2\\OUTPOST.BAT")) << tail << ": a launch run";
    }
}

// On a 40-column display every line's own text fits a row; only a long value wraps.
TEST(CheckMode, ItsLinesFitFortyColumns) {
    // Three traps are set up at once to get as many different lines as possible onto the narrow
    // screen.
    soundInstall();
    fake::removeFile("C:\\HALBERD2\\BBS.EXE");
    put("C:\\HALBERD2\\OUTPOST.COM", "program");
    config(dosLines({"C:\\HALBERD", "C:\\HALBERD2", ""}));
    fake::setDisplay(40, 0, 0);
    EXPECT_EQ(runWholeProgram().status, 1);
    std::vector<std::string> rows;
    for (int row = 0; row < 25; ++row) rows.push_back(fake::screenRow(row));
    // The path of the second trap is 23 characters after a text of 20, 43 in all, so it goes whole
    // onto a row of its own. The first trap, 25 and 11, makes 36 and stays on one row.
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
        // Past the expected text a row may hold only blanks or NULs. Without this, a row with
        // something extra at its end would pass the comparison of its beginning.
        EXPECT_EQ(rows[i].find_first_not_of(std::string(" \0", 2), expected[i].size()), std::string::npos) << i << ": " << rows[i];
    }
}

}  // namespace
