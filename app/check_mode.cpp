// OUTPOST /CHECK: the installation as a launch would find it, looked at
// before a caller meets it. OUTPOST.CFG and door.sys are read by the launch's
// own steps; then the hand-over is followed as DOS will run it: the launch's
// change of folder, OUTPOST.BAT line by line as the launch writes it, and the
// start batch with the batch files it runs. Every trap that would strand a
// caller gets one line. Nothing is created, changed or deleted, and no
// directory or drive changes.
#include "app/check_interpreter.hpp"
#include "app/dos_command.hpp"
#include "app/dos_rules.hpp"
#include "app/launch_script.hpp"
#include "app/locations.hpp"
#include "app/outpost.hpp"
#include "app/program_end.hpp"
#include "io/code_generation.hpp"
#include "io/console.hpp"
#include "io/file_channel.hpp"
#include "io/file_probe.hpp"
#include "io/limits.hpp"
#include "io/text_record.hpp"

namespace {

// Each trap's line: "Trap: ", its text, then the name of what it concerns.
enum Trap : uint8_t {
    trapNoConfig,
    trapConfigReadOnly,
    trapConfigShort,
    trapNoFolder,
    trapScriptReadOnly,
    trapScriptFolder,
    trapNoBoardProgram,
    trapBatchFirst,
    trapMainBoardProgram,
    trapProgramInBoard,
    trapBackElsewhere,
    trapNoStartBatch,
    trapRunsOutpost,
    trapBackToSecond,
    trapNoMainProgram,
    trapDropFileRefused,
    trapCallsTooDeep,
};
// One after another, each ended by its '\0': no table of addresses.
constexpr char trapTexts[] =
    "no OUTPOST.CFG: set up\0"
    "OUTPOST.CFG read-only\0"
    "OUTPOST.CFG short: set up\0"
    "no folder \0"
    "OUTPOST.BAT read-only in \0"
    "OUTPOST.BAT is a folder in \0"
    "no BBS program for \0"
    "runs first: \0"
    "BBS is the main board's: \0"
    "in the board: \0"
    "way back goes to \0"
    "no start batch \0"
    "runs OUTPOST: \0"
    "way back runs 2nd board: \0"
    "starts no program: \0"
    "DOOR.SYS gives error\0"
    "CALL not followed: \0";
constexpr int trapCount = trapCallsTooDeep + 1;

constexpr bool eachFitsBesideTrap() {
    int count = 0;
    for (int at = 0, length = 0; at < static_cast<int>(sizeof trapTexts) - 1; ++at, ++length) {
        if (trapTexts[at] != '\0') continue;
        if (length > 40 - 6) return false;
        ++count;
        length = -1;
    }
    return count == trapCount;
}
static_assert(eachFitsBesideTrap(), "a text for every trap, \"Trap: \" and each fit one row of 40 columns");

// The kinds of trap reported, one bit each: where the hand-over is followed
// by the rules of two DOSes, a kind both meet is one line, the first met.
// None: no trap found.
uint32_t trapsReported;
static_assert(trapCallsTooDeep < 32, "a bit for every kind of trap");

void printLine(TextView first, TextView second) {
    printText(first);
    ::printLine(second);
}

// Whether the hand-over is being followed: a trap met there holds on the
// way of the IFs met before it, each shown under it.
bool onWay;

void reportTrap(Trap trap, TextView name) {
    uint32_t bit = uint32_t{1} << trap;
    if ((trapsReported & bit) != 0) return;
    trapsReported |= bit;
    printText(text("Trap: "));
    const char* trapText = trapTexts;
    for (; trap != 0; trap = static_cast<Trap>(trap - 1))
        while (*trapText++ != '\0') {}
    printLine(textOf(trapText), name);
    for (uint8_t i = 0; onWay && i < undecidedIfs(); ++i) {
        bool holds;
        TextView condition = undecidedIf(i, holds);
        printText(text("  if "));
        printLine(condition, holds ? text(" holds") : text(" fails"));
    }
}

[[noreturn]] void endCheck() {
    bool found = trapsReported != 0;
    ::printLine(found ? text("Traps found.") : text("No trap found."));
    finishProgram(found);
}

// A trap the check can go no further after: the last line.
OUTPOST_NEVER_INLINE [[noreturn]] void endOnTrap(Trap trap, TextView name) {
    reportTrap(trap, name);
    endCheck();
}

// What the launch refuses of a file it reads, as no DOS failure but the file.
bool refusedByLaunch(ErrorNumber number) { return number == errorEndOfData || number == errorUnsafeDropValue; }

// door.sys refused with this number, as the launch meets it: the last trap.
[[noreturn]] void endOnDropFileRefused(ErrorNumber number) {
    char digits[8];
    endOnTrap(trapDropFileRefused, TextView{digits, formatNumber(digits, number)});
}

// While door.sys is read as the launch reads it: what the launch refuses
// there stops it with that number, the last trap. Any other failure is a DOS
// call that failed, with the usual report.
[[noreturn]] void endOnDropFileFailure(ErrorNumber number, Location at) {
    if (refusedByLaunch(number)) endOnDropFileRefused(number);
    endWithReport(number, at);
}

// While OUTPOST.CFG is read: what the launch refuses there is a setup with
// the caller online.
[[noreturn]] void endOnConfigFailure(ErrorNumber number, Location at) {
    if (refusedByLaunch(number)) endOnTrap(trapConfigShort, text(""));
    endWithReport(number, at);
}

// The second board's folder while the launch's change to it is followed: a
// drive DOS finds not ready there (a floppy drive with no disk) stops the
// launch with 76, "no folder".
TextView changingTo;

[[noreturn]] void endOnChangeFailure(ErrorNumber number, Location at) {
    if (number == errorNotReady || number == errorUnknownUnit) endOnTrap(trapNoFolder, changingTo);
    endWithReport(number, at);
}

// Names kept from one line to a later one, each written before it is read.
constexpr uint16_t longestKept = checkLongestFile;  // as the interpreter names them
struct Kept {
    uint16_t length;
    char bytes[longestKept];
    TextView view() const { return TextView{bytes, length}; }
    void keep(TextView name) {
        length = name.length < longestKept ? name.length : longestKept;
        OUTPOST_COPY_BYTES(bytes, name.bytes, length);  // every name kept has a byte at least
    }
};
Kept here;          // the folder the hand-over starts from, where OUTPOST.CFG is
Kept secondBoard;   // the program the script's BBS line starts; empty for none

// What the hand-over's way back has met so far, all cleared at once.
struct WayBack {
    bool started;        // past the script's "outpost" line
    bool scriptEnded;    // OUTPOST.BAT ended at a line too long for DOS
    bool programRun;     // the way back has started a program
    bool stopped;        // the way back ends here: round again
};
WayBack way;
TextView answer;  // the third answer

// Whether the hand-over is in the folder it started from at this point.
bool atHome() { return stringsEqual(currentFolder(), here.view()); }

bool inFolder(TextView file, TextView folder) {
    DosPath parts = parseDosPath(file);
    uint16_t length = static_cast<uint16_t>(parts.name.bytes - file.bytes);
    if (length > 3) --length;  // "C:\HALBERD\" is the folder C:\HALBERD; "C:\" stays
    return stringsEqual(TextView{file.bytes, length}, folder);
}

// A program the way back starts, run from the batch file `from` (the program
// itself for OUTPOST.BAT's own line): OUTPOST sends the caller round again;
// the file the BBS line started, wherever it lies, is one board's program
// started for both: a start batch's line starting it in the start folder
// shows the BBS line started the main board's; anywhere else, the way back
// starts the second board again.
// Any other program started away from the start folder is the main board
// come up in the wrong place.
void wayBackProgram(TextView file, TextView from) {
    way.programRun = true;
    settleLaterIfs();
    bool home = atHome();
    if (sameName(parseDosPath(file).name, "OUTPOST")) {
        reportTrap(trapRunsOutpost, from);
        way.stopped = true;
    } else if (stringsEqual(file, secondBoard.view())) {
        // Started where the main board belongs, from a batch file: the main board's.
        reportTrap(home && !stringsEqual(file, from) ? trapMainBoardProgram : trapBackToSecond, file);
    } else if (!home) {
        reportTrap(trapBackElsewhere, currentFolder());  // once, as every trap
    }
}

// What the walk of the way back's batch files meets: a program started
// (judged as above), or a CALL deeper than followed, whose program is not
// known. True ends the walk.
bool judgeWalk(Met met, TextView file, TextView from) {
    if (met == Met::callTooDeep) {
        reportTrap(trapCallsTooDeep, file);
        way.programRun = true;
        return true;
    }
    wayBackProgram(file, from);
    return way.stopped;
}

// The script's last line, the third answer, as DOS ran it from where the
// way back has brought the caller.
void followWayBack(LineResult result) {
    if (result.ran == Ran::program) wayBackProgram(result.name, result.name);
    bool batch = result.ran == Ran::batch || result.ran == Ran::called;
    if (batch) walkBatch(result.name, judgeWalk);
    if (result.ran != Ran::program && !batch) {
        reportTrap(trapNoStartBatch, answer);
    } else if (!way.programRun) {
        reportTrap(trapNoMainProgram, answer);
    }
}

// The script's BBS line: a program, not a batch file, and not the main board's.
void followBoardStart(LineResult result) {
    if (result.ran == Ran::notFound) reportTrap(trapNoBoardProgram, currentFolder());
    // A batch file run by name never gives control back to OUTPOST.BAT.
    if (result.ran == Ran::batch) reportTrap(trapBatchFirst, result.name);
    if (result.ran != Ran::program) return;
    if (inFolder(result.name, here.view())) {
        reportTrap(trapMainBoardProgram, result.name);
    } else {
        secondBoard.keep(result.name);
    }
}

// One line of OUTPOST.BAT, as the launch writes it, gathered piece by piece.
// One byte more than DOS runs of a line, so that a longer one is seen; its
// length is counted on beyond what is kept.
constexpr uint16_t longestLine = 255;
static_assert(longestLine > 254 && sizeof(DosRules::longestBatchLine) == 1,
              "a line longer than any DOS runs whole is seen, and its cut lies within what is kept");
OUTPOST_UNZEROED char scriptLine[longestLine];  // read no further than gathered
uint16_t scriptLineLength;

void followScriptPiece(TextView piece, PieceKind kind, Location) {
    ScriptRole role = kind.role();
    if (!kind.lineEnd()) {
        for (uint16_t i = 0; i < piece.length; ++i, ++scriptLineLength)
            if (scriptLineLength < longestLine) scriptLine[scriptLineLength] = piece.bytes[i];
        return;
    }
    TextView line{scriptLine, scriptLineLength};
    scriptLineLength = 0;
    // Any line longer than the gathered bytes is longer than a DOS runs whole: cut to what it runs.
    if (line.length > dosRules.longestBatchLine) {
        way.scriptEnded = way.scriptEnded || dosRules.readsAsFreeCom;
        line.length = dosRules.longestBatchLine;
    }
    if (way.scriptEnded) {
        if (role == ScriptRole::wayBack) reportTrap(trapNoStartBatch, answer);
        return;
    }
    // The script's IF lines look at what the board leaves behind when the
    // caller leaves it (ENDBBS, DOOR.BAT), which no disk holds before.
    if (parseCommandLine(line).kind == CommandKind::ifLine) return;
    // A CD or drive line of the way back that DOS refuses leaves the folder where it was:
    // a trap where the start batch is then not found, or where its board starts.
    bool away = role == ScriptRole::wayBack && !atHome();
    // "outpost" must find OUTPOST.BAT itself, not a program beside it or along
    // the PATH before its folder: only what is searched up to its folder counts.
    Location at = role == ScriptRole::wayBack ? stepCheckStartBatch
                  : way.started                ? stepCheckWayBack
                                               : stepCheckSecondBoard;
    LineResult result = runLine(line, role != ScriptRole::restart, at);
    if (role == ScriptRole::boardStart) followBoardStart(result);
    if (away && result.ran == Ran::notFound) reportTrap(trapBackElsewhere, currentFolder());
    if (role == ScriptRole::wayBack) followWayBack(result);
    if (role == ScriptRole::restart) {
        if (result.ran == Ran::program) reportTrap(trapProgramInBoard, result.name);
        way.started = true;
    }
}

// OUTPOST.BAT in the second board's folder, which the launch creates anew.
void checkScriptCanBeWritten() {
    TextView script = fileInCurrentFolder(text("OUTPOST.BAT"));
    if (probeFile(script, ProbeAccess::readWrite, stepCheckSecondBoard) != errorAccessDenied) return;
    bool readOnly = probeFile(script, ProbeAccess::read, stepCheckSecondBoard) == errorNone;
    reportTrap(readOnly ? trapScriptReadOnly : trapScriptFolder, currentFolder());
}

void checkHandOver(LaunchInputs& inputs, uint8_t ifWay) {
    startInterpreter(ifWay);
    secondBoard.length = 0;
    way = WayBack{};  // scriptLineLength is 0: every walk of the script ends at a line's end
    here.keep(currentFolder());
    answer = inputs.callerBatch.view();
    ScriptDrives drives = scriptDrives(inputs, currentDriveLetter());
    // A drive alone names no folder: MS-DOS refuses the launch's change to it,
    // FreeDOS stays in that drive's current folder, and the check goes on there.
    TextView boardDir = inputs.boardDir.view();
    if (isDriveAlone(boardDir)) reportTrap(trapNoFolder, boardDir);
    changingTo = boardDir;
    FailureEnd previous = setFailureEnd(endOnChangeFailure);
    bool changed = changeAsTheLaunch(boardDir, stepCheckSecondBoard);
    setFailureEnd(previous);
    if (!changed) {
        reportTrap(trapNoFolder, boardDir);  // once, as every trap
        return;
    }
    checkScriptCanBeWritten();
    StringValue command = returnCommandFor(inputs.mainDir.view(), stepCheckReturnCommand);
    walkLaunchScript(inputs, command.view(), drives, followScriptPiece);
}

}  // namespace

void runCheckMode() {
    trapsReported = 0;
    ErrorNumber config = probeFile(text("OUTPOST.CFG"), ProbeAccess::readWrite, stepCheckConfig);
    if (config != errorNone) endOnTrap(config == errorAccessDenied ? trapConfigReadOnly : trapNoConfig, text(""));
    LaunchInputs inputs;
    FailureEnd previous = setFailureEnd(endOnConfigFailure);
    readConfigValues(inputs);
    setFailureEnd(previous);
    // The three values, each after its label of 14 bytes.
    static constexpr char labels[] = "Main board:   Second board: Start batch:  ";
    static constexpr StringValue LaunchInputs::*values[] = {&LaunchInputs::mainDir, &LaunchInputs::boardDir,
                                                             &LaunchInputs::callerBatch};
    for (uint8_t i = 0; i < 3; ++i) printLine(TextView{labels + 14 * i, 14}, (inputs.*values[i]).view());

    uint8_t kinds = dosKindsToFollow();
    for (uint8_t kind = freeDosKind; kind <= msDosKind; kind = static_cast<uint8_t>(kind << 1)) {
        if ((kinds & kind) == 0) continue;
        useDosRules(static_cast<DosKind>(kind));
        // Every way of the IFs that no look at the disk decides, as many as met.
        onWay = true;
        for (uint8_t ifWay = 0, ways = 1; ifWay < ways; ++ifWay) {
            checkHandOver(inputs, ifWay);
            uint8_t met = static_cast<uint8_t>(1 << undecidedIfs());
            if (met > ways) ways = met;
        }
        onWay = false;
    }

    // No door.sys is no caller online: nothing to look at. Any other door.sys
    // is read as the launch reads it, and refused where the launch refuses it.
    // One DOS refuses to open (a folder of that name, a file one may not read)
    // stops the launch with 75 where it opens door.sys.
    ErrorNumber door = probeFile(text("door.sys"), ProbeAccess::read, stepCheckDropFile);
    if (door == errorAccessDenied) endOnDropFileRefused(door);
    if (door != errorFileNotFound) {
        setFailureEnd(endOnDropFileFailure);  // the last step: nothing after it to give the end back to
        readDropFileValues(inputs);
        printText(text("Starts: BBS /V /F"));
        printText(inputs.baudText.view());
        printText(text(" /T"));
        ::printLine(inputs.minutesText.view());
    }
    endCheck();
}
