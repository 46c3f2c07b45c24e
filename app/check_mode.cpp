// OUTPOST /CHECK: the installation as a launch would find it, looked at
// before a caller meets it. OUTPOST.CFG and door.sys are read by the launch's
// own steps; every trap that would strand a caller gets one line. Nothing is
// created, changed or deleted, and no directory or drive changes.
#include "app/locations.hpp"
#include "app/outpost.hpp"
#include "app/program_end.hpp"
#include "io/console.hpp"
#include "io/file_channel.hpp"
#include "io/file_probe.hpp"
#include "io/limits.hpp"
#include "io/text_record.hpp"

namespace {

bool trapFound;

void reportTrap(TextView what, TextView name) {
    trapFound = true;
    printText(text("Trap: "));
    printText(what);
    printText(name);
    printNewline();
}

[[noreturn]] void endCheck() {
    if (trapFound) {
        printText(text("Traps found."));
        printNewline();
        finishProgram(1);
    }
    printText(text("No trap found."));
    printNewline();
    endProgram();
}

// A launch refuses the file: a trap, and the check can go no further. Any
// other failure is a DOS call that failed, with the usual report.
[[noreturn]] void endCheckOnRefusal(ErrorNumber number, Location at) {
    if (number == errorEndOfData && at >= stepReadMainDir && at <= stepReadCallerBatch) {
        reportTrap(text("OUTPOST.CFG short: set up"), text(""));
        endCheck();
    }
    if ((number == errorEndOfData || number == errorUnsafeDropValue) && at >= stepDropFileLine1 &&
        at <= stepCheckMinutes) {
        char digits[8];
        reportTrap(text("DOOR.SYS gives error"), TextView{digits, formatNumber(digits, number)});
        endCheck();
    }
    endWithReport(number, at);
}

char upperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// True when the bytes read `wanted` (upper case), regardless of case.
bool sameName(const char* bytes, uint16_t length, const char* wanted) {
    uint16_t i = 0;
    while (i < length && upperCase(bytes[i]) == wanted[i]) ++i;
    return i == length && wanted[i] == '\0';
}

// The command a batch line runs: its first word, after blanks and an @,
// without the folder it may name.
TextView commandWord(TextView line) {
    uint16_t start = 0;
    while (start < line.length && (line.bytes[start] == ' ' || line.bytes[start] == '\t' || line.bytes[start] == '@'))
        ++start;
    uint16_t end = start;
    while (end < line.length && line.bytes[end] != ' ' && line.bytes[end] != '\t' && line.bytes[end] != '/') ++end;
    return TextView{line.bytes + start, static_cast<uint16_t>(end - start)};
}

bool isOutpost(TextView command) {
    uint16_t start = command.length;
    while (start > 0 && command.bytes[start - 1] != '\\' && command.bytes[start - 1] != ':') --start;
    const char* name = command.bytes + start;
    uint16_t length = static_cast<uint16_t>(command.length - start);
    return sameName(name, length, "OUTPOST") || sameName(name, length, "OUTPOST.COM") ||
           sameName(name, length, "OUTPOST.EXE");
}

// Where DOS would look for a file: folder\name, in one buffer, good until the next.
char joined[longestDosName];
uint16_t joinedLength;

void join(TextView piece) {
    for (uint16_t i = 0; i < piece.length && joinedLength < longestDosName; ++i) joined[joinedLength++] = piece.bytes[i];
}

TextView joinedName() { return TextView{joined, joinedLength}; }

bool joinedEndsIn(const char* extension) {
    return joinedLength >= 4 && sameName(joined + joinedLength - 4, 4, extension);
}

enum class Found : uint8_t { noFolder, nothing, program, batch };

// A command as DOS runs it in `folder`: there NAME.COM, NAME.EXE, then
// NAME.BAT (a name with its own extension as it is), then the same in each
// folder of the PATH when `alongPath`. The file found stays in `joined`.
// noFolder: the folder is empty, on no drive, or not there.
Found findCommand(TextView folder, TextView command, bool alongPath, Location at) {
    char drive = driveOf(folder, '\0');
    if (folder.length == 0 || (drive != '\0' && !driveExists(drive))) return Found::noFolder;
    bool ownExtension = false;
    for (uint16_t i = 0; i < command.length; ++i) ownExtension = ownExtension || command.bytes[i] == '.';
    TextView path = alongPath ? commandSearchPath() : text("");
    const char* const extensions[] = {".COM", ".EXE", ".BAT"};
    for (uint16_t next = 0, round = 0;; ++round) {
        for (const char* extension : extensions) {
            joinedLength = 0;
            join(folder);
            char last = folder.length == 0 ? ':' : folder.bytes[folder.length - 1];
            if (last != ':' && last != '\\') join(text("\\"));
            join(command);
            if (!ownExtension) join(TextView{extension, 4});
            ErrorNumber probed = probeFile(joinedName(), machine::Access::read, at);
            if (probed == errorPathNotFound && round == 0) return Found::noFolder;
            if (probed == errorNone) {
                if (joinedEndsIn(".BAT")) return Found::batch;
                return joinedEndsIn(".COM") || joinedEndsIn(".EXE") ? Found::program : Found::nothing;
            }
            if (ownExtension) break;
        }
        if (next >= path.length) return Found::nothing;
        uint16_t end = next;
        while (end < path.length && path.bytes[end] != ';') ++end;
        folder = TextView{path.bytes + next, static_cast<uint16_t>(end - next)};
        next = static_cast<uint16_t>(end + 1);
    }
}

void checkSecondBoard(TextView boardDir) {
    Found board = findCommand(boardDir, text("BBS"), true, stepCheckSecondBoard);
    if (board == Found::noFolder) reportTrap(text("no folder "), boardDir);
    if (board == Found::nothing) reportTrap(text("no BBS program for "), boardDir);
    // A batch file run by name never gives control back to OUTPOST.BAT.
    if (board == Found::batch) reportTrap(text("runs first: "), joinedName());
    // OUTPOST.BAT's line "outpost" must find OUTPOST.BAT itself, not a program.
    if (findCommand(boardDir, text("OUTPOST"), false, stepCheckSecondBoard) == Found::program)
        reportTrap(text("in the board: "), joinedName());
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
    Found found = command.length == 0 || isOutpost(command)
                      ? Found::program
                      : findCommand(mainDir, command, true, stepCheckStartBatch);
    if (found == Found::noFolder) reportTrap(text("no folder "), mainDir);
    if (found == Found::nothing) reportTrap(text("no start batch "), command);
    if (command.length == 0) reportTrap(text("no start batch"), text(""));
    // The way back would start the hand-over again: the caller goes round for ever.
    if (isOutpost(command) || (found == Found::batch && batchRunsOutpost(stepCheckStartBatch)))
        reportTrap(text("runs OUTPOST: "), callerBatch);
}

void showValue(TextView label, TextView value) {
    printText(label);
    printText(value);
    printNewline();
}

}  // namespace

void runCheckMode() {
    setFailureEnd(endCheckOnRefusal);
    trapFound = false;
    ErrorNumber config = probeFile(text("OUTPOST.CFG"), machine::Access::readWrite, stepCheckConfig);
    if (config == errorAccessDenied) reportTrap(text("OUTPOST.CFG read-only"), text(""));
    if (config != errorNone) {
        if (!trapFound) reportTrap(text("no OUTPOST.CFG: set up"), text(""));
        endCheck();
    }
    LaunchInputs inputs;
    readConfigValues(inputs);
    showValue(text("Main board:   "), inputs.mainDir.view());
    showValue(text("Second board: "), inputs.boardDir.view());
    showValue(text("Start batch:  "), inputs.callerBatch.view());

    checkSecondBoard(inputs.boardDir.view());
    checkStartBatch(inputs.mainDir.view(), inputs.callerBatch.view());

    // No door.sys is no caller online: nothing to look at. Any other door.sys
    // is read as the launch reads it, and refused where the launch refuses it.
    if (probeFile(text("door.sys"), machine::Access::read, stepCheckDropFile) != errorFileNotFound) {
        readDropFileValues(inputs);
        printText(text("Starts: BBS /V /F"));
        printText(inputs.baudText.view());
        printText(text(" /T"));
        printText(inputs.minutesText.view());
        printNewline();
    }
    endCheck();
}
