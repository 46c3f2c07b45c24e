// OUTPOST /CHECK: the installation as a launch would find it, looked at
// before a caller meets it. OUTPOST.CFG and door.sys are read by the launch's
// own steps; every trap that would strand a caller gets one line. Nothing is
// created, changed or deleted, and no directory or drive changes.
#include "app/locations.hpp"
#include "app/outpost.hpp"
#include "app/program_end.hpp"
#include "io/console.hpp"
#include "io/dos_command.hpp"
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
    trapNoBoardProgram,
    trapBatchFirst,
    trapProgramInBoard,
    trapNoStartBatch,
    trapRunsOutpost,
    trapDropFileRefused,
};
const char* const trapTexts[] = {
    "no OUTPOST.CFG: set up",
    "OUTPOST.CFG read-only",
    "OUTPOST.CFG short: set up",
    "no folder ",
    "no BBS program for ",
    "runs first: ",
    "in the board: ",
    "no start batch ",
    "runs OUTPOST: ",
    "DOOR.SYS gives error",
};
static_assert(sizeof trapTexts / sizeof trapTexts[0] == trapDropFileRefused + 1, "a text for every trap");

bool trapFound;

TextView textOf(const char* text) {
    uint16_t length = 0;
    while (text[length] != '\0') ++length;
    return TextView{text, length};
}

void printLine(TextView first, TextView second) {
    printText(first);
    printText(second);
    printNewline();
}

void reportTrap(Trap trap, TextView name) {
    trapFound = true;
    printText(text("Trap: "));
    printLine(textOf(trapTexts[trap]), name);
}

[[noreturn]] void endCheck() {
    printLine(trapFound ? text("Traps found.") : text("No trap found."), text(""));
    finishProgram(trapFound);
}

// A launch refuses the file: a trap, and the check can go no further. Any
// other failure is a DOS call that failed, with the usual report.
[[noreturn]] void endCheckOnRefusal(ErrorNumber number, Location at) {
    bool refused = number == errorEndOfData || number == errorUnsafeDropValue;
    if (refused && at >= stepDropFileLine1 && at <= stepCheckMinutes) {
        char digits[8];
        reportTrap(trapDropFileRefused, TextView{digits, formatNumber(digits, number)});
        endCheck();
    }
    if (refused && at >= stepReadMainDir && at <= stepReadCallerBatch) {
        reportTrap(trapConfigShort, text(""));
        endCheck();
    }
    endWithReport(number, at);
}

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '/'; }

// The command a batch line runs: its first word, after blanks, slashes and an @.
TextView commandWord(TextView line) {
    const char* at = line.bytes;
    const char* end = at + line.length;
    while (at != end && (isSeparator(*at) || *at == '@')) ++at;
    const char* word = at;
    while (at != end && !isSeparator(*at)) ++at;
    return TextView{word, static_cast<uint16_t>(at - word)};
}

// OUTPOST, OUTPOST.COM or OUTPOST.EXE, in any folder.
bool isOutpost(TextView command) {
    const char* name = command.bytes + command.length;
    while (name != command.bytes && name[-1] != '\\' && name[-1] != ':') --name;
    uint16_t length = static_cast<uint16_t>(command.bytes + command.length - name);
    if (length == 11 && (sameName(TextView{name + 7, 4}, ".COM") || sameName(TextView{name + 7, 4}, ".EXE")))
        length = 7;
    return sameName(TextView{name, length}, "OUTPOST");
}

// Where DOS would look for a file: folder\name, in one buffer, good until the
// next. Written before it is read, so the start need not zero it.
__attribute__((section(".bss.noinit"))) char joined[longestDosName];
uint16_t joinedLength;

void join(TextView piece) {
    for (uint16_t i = 0; i < piece.length && joinedLength < longestDosName; ++i) joined[joinedLength++] = piece.bytes[i];
}

TextView joinedName() { return TextView{joined, joinedLength}; }

enum Found : uint8_t { foundNoFolder, foundNothing, foundProgram, foundBatch };

// The extensions DOS tries for a command, in its order: two programs, then a batch file.
const char extensions[][5] = {".COM", ".EXE", ".BAT"};

// What the file in `joined` is by its extension; anything else DOS would not run.
Found kindOfJoined() {
    for (uint8_t kind = 0; kind < 3; ++kind)
        if (joinedLength >= 4 && sameName(TextView{joined + joinedLength - 4, 4}, extensions[kind]))
            return kind == 2 ? foundBatch : foundProgram;
    return foundNothing;
}

// A command as DOS runs it in `folder`: there NAME.COM, NAME.EXE, then
// NAME.BAT (a name with its own extension as it is), then the same in each
// folder of the PATH when `alongPath`. The file found stays in `joined`.
// foundNoFolder: the folder is empty, on no drive, or not there.
Found findCommand(TextView folder, TextView command, bool alongPath, Location at) {
    char drive = driveOf(folder, '\0');
    if (folder.length == 0 || (drive != '\0' && !currentFolderOf(drive).known)) return foundNoFolder;
    bool ownExtension = false;
    for (uint16_t i = 0; i < command.length; ++i) ownExtension = ownExtension || command.bytes[i] == '.';
    TextView path = alongPath ? commandSearchPath() : text("");
    const char* rest = path.bytes;
    const char* pathEnd = path.bytes + path.length;
    for (bool first = true;; first = false) {
        joinedLength = 0;
        join(folder);
        char last = folder.length == 0 ? ':' : folder.bytes[folder.length - 1];
        if (last != ':' && last != '\\') join(text("\\"));
        join(command);
        uint16_t stem = joinedLength;
        for (const char* extension : extensions) {
            joinedLength = stem;
            if (!ownExtension) join(TextView{extension, 4});
            ErrorNumber probed = probeFile(joinedName(), ProbeAccess::read, at);
            if (probed == errorPathNotFound && first) return foundNoFolder;
            if (probed == errorNone) return kindOfJoined();
            if (ownExtension) break;
        }
        if (rest >= pathEnd) return foundNothing;
        const char* entry = rest;
        while (rest != pathEnd && *rest != ';') ++rest;
        folder = TextView{entry, static_cast<uint16_t>(rest - entry)};
        ++rest;
    }
}

void checkSecondBoard(TextView boardDir) {
    Found board = findCommand(boardDir, text("BBS"), true, stepCheckSecondBoard);
    if (board == foundNoFolder) reportTrap(trapNoFolder, boardDir);
    if (board == foundNothing) reportTrap(trapNoBoardProgram, boardDir);
    // A batch file run by name never gives control back to OUTPOST.BAT.
    if (board == foundBatch) reportTrap(trapBatchFirst, joinedName());
    // OUTPOST.BAT's line "outpost" must find OUTPOST.BAT itself, not a program.
    if (findCommand(boardDir, text("OUTPOST"), false, stepCheckSecondBoard) == foundProgram)
        reportTrap(trapProgramInBoard, joinedName());
}

// True when a line of the batch file in `joined` runs OUTPOST.
bool batchRunsOutpost(Location at) {
    openChannel(joinedName(), text("i"), channelRecordLength, onlyChannel, at);
    bool runs = false;
    while (!runs && !atEndOfText(onlyChannel, at)) runs = isOutpost(commandWord(readLine(onlyChannel, at).view()));
    closeAll(at);
    return runs;
}

// The third answer, run by the script's last line in the main board's folder.
void checkStartBatch(TextView mainDir, TextView callerBatch) {
    TextView command = commandWord(callerBatch);
    bool loops = isOutpost(command);
    Found found = command.length == 0 ? foundNothing
                  : loops              ? foundProgram
                                       : findCommand(mainDir, command, true, stepCheckStartBatch);
    if (found == foundNoFolder) reportTrap(trapNoFolder, mainDir);
    if (found == foundNothing) reportTrap(trapNoStartBatch, command);
    // The way back would start the hand-over again: the caller goes round for ever.
    if (loops || (found == foundBatch && batchRunsOutpost(stepCheckStartBatch)))
        reportTrap(trapRunsOutpost, callerBatch);
}

}  // namespace

void runCheckMode() {
    setFailureEnd(endCheckOnRefusal);
    trapFound = false;
    ErrorNumber config = probeFile(text("OUTPOST.CFG"), ProbeAccess::readWrite, stepCheckConfig);
    if (config != errorNone) {
        reportTrap(config == errorAccessDenied ? trapConfigReadOnly : trapNoConfig, text(""));
        endCheck();
    }
    LaunchInputs inputs;
    readConfigValues(inputs);
    printLine(text("Main board:   "), inputs.mainDir.view());
    printLine(text("Second board: "), inputs.boardDir.view());
    printLine(text("Start batch:  "), inputs.callerBatch.view());

    checkSecondBoard(inputs.boardDir.view());
    checkStartBatch(inputs.mainDir.view(), inputs.callerBatch.view());

    // No door.sys is no caller online: nothing to look at. Any other door.sys
    // is read as the launch reads it, and refused where the launch refuses it.
    if (probeFile(text("door.sys"), ProbeAccess::read, stepCheckDropFile) != errorFileNotFound) {
        readDropFileValues(inputs);
        printText(text("Starts: BBS /V /F"));
        printText(inputs.baudText.view());
        printLine(text(" /T"), inputs.minutesText.view());
    }
    endCheck();
}
