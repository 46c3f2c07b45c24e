#include "app/check_interpreter.hpp"

#include "app/dos_command.hpp"
#include "app/dos_rules.hpp"
#include "app/locations.hpp"
#include "app/outpost.hpp"
#include "io/code_generation.hpp"
#include "io/dos_environment.hpp"
#include "io/file_channel.hpp"
#include "io/file_probe.hpp"
#include "io/text_record.hpp"
#include "io/limits.hpp"

namespace {

constexpr uint16_t longestFolder = checkLongestFolder;
constexpr uint16_t longestFile = checkLongestFile;

// A drive's current folder as the launch or a CD line has changed it; one
// past checkFollowedDrives takes the last entry.
struct FollowedDrive {
    char letter;  // '\0': free
    uint8_t length;
    char folder[longestFolder];
};
constexpr uint8_t followedDrives = checkFollowedDrives;
FollowedDrive changed[followedDrives];
char drive;

// The results of the last look: a folder named (or a drive's, as DOS gave it),
// and the file found.
char named[longestFolder + 1];  // and a '\' that nameFolder may set beyond
char found[longestFile];
uint16_t foundLength;

TextView viewOf(const char* bytes, uint16_t length) { return TextView{bytes, length}; }

// A drive's entry where a change is kept: its own, else a free one, else the last.
FollowedDrive* changedEntry(char letter) {
    FollowedDrive* entry = changed;
    while (entry != changed + followedDrives - 1 && entry->letter != letter && entry->letter != '\0') ++entry;
    return entry;
}

// Appends text at out[length], upper-cased; false when it does not fit.
bool append(char* out, uint16_t& length, uint16_t room, TextView text) {
    if (length + text.length > room) return false;
    for (uint16_t i = 0; i < text.length; ++i) out[length++] = upperCase(text.bytes[i]);
    return true;
}

// The drive's current folder as the hand-over has it at this point: as a
// change followed here left it, else as DOS has it now, then put in `named`;
// empty for a drive DOS does not know.
TextView followedFolder(char letter) {
    for (const FollowedDrive& entry : changed)  // a drive has one entry at most
        if (entry.letter == letter) return viewOf(entry.folder, entry.length);
    DriveFolder dos = currentFolderOf(letter, stepCheckDriveFolder);
    if (!dos.known) return text("");
    named[0] = letter;
    named[1] = ':';
    named[2] = '\\';
    uint16_t length = 3;
    for (uint16_t i = 0; i < dos.folder.length && length < longestFolder; ++i)
        named[length++] = upperCase(dos.folder.bytes[i]);
    return viewOf(named, length);
}

// The folder a path names, from the current drive and folders, into `named`:
// drive, then from the root or from that drive's current folder, "." and ".."
// taken, each name without its trailing blanks (DOS drops them). Length 0:
// none (no such drive, ".." above a root, too long).
uint16_t nameFolder(TextView path) {
    char letter = driveOf(path, '\0');
    const char* at = path.bytes + (letter != '\0' ? 2 : 0);
    if (letter == '\0') letter = drive;
    const char* end = path.bytes + path.length;
    TextView base = followedFolder(letter);
    if (base.length == 0) return 0;
    uint16_t length = 3;
    if (at == end || !isPathSeparator(*at)) length = base.length;
    for (uint16_t i = 0; i < length; ++i) named[i] = base.bytes[i];  // `named` itself, when DOS was asked
    while (at != end) {
        const char* part = at;
        while (at != end && !isPathSeparator(*at)) ++at;
        const char* partEnd = at;
        while (partEnd != part && partEnd[-1] == ' ') --partEnd;
        if (at != end) ++at;
        uint16_t size = static_cast<uint16_t>(partEnd - part);
        if (size == 0 || (size == 1 && *part == '.')) continue;
        if (size == 2 && part[0] == '.' && part[1] == '.') {
            if (length == 3) return 0;
            while (named[length - 1] != '\\') --length;
            if (length > 3) --length;
            continue;
        }
        // A byte of `named` beyond the longest folder takes this '\'; the part after it then does not fit.
        if (length > 3) named[length++] = '\\';
        // Cut as DOS cuts a name: eight bytes, and of the extension from the first dot four ("HALBERDMAIN" is HALBERDM).
        uint8_t kept = 0, most = 8;
        for (; part != partEnd; ++part) {
            if (*part == '.' && most == 8) kept = 0, most = 4;
            if (kept++ >= most) continue;
            if (length == longestFolder) return 0;
            named[length++] = upperCase(*part);
        }
    }
    return length;
}

// The folder, a '\' unless it is a root, and the name, upper-cased, into
// `found`; false when that is too long for a DOS path.
bool nameFile(TextView folder, TextView name) {
    foundLength = 0;
    return append(found, foundLength, longestFile, folder) &&
           (folder.length == 3 || append(found, foundLength, longestFile, text("\\"))) &&
           append(found, foundLength, longestFile, name);
}

// Whether DOS finds the folder: any answer but "path not found" for a name in it.
bool exists(TextView folder, Location at) {
    static_assert(longestFile >= longestFolder + sizeof "\\OUTPOST.CFG" - 1, "a folder has room for the name");
    (void)nameFile(folder, text("OUTPOST.CFG"));
    return probeFile(viewOf(found, foundLength), ProbeAccess::read, at) != errorPathNotFound;
}

// The extensions DOS tries for a command, in its order: two programs, then a batch file.
const char extensions[][5] = {".COM", ".EXE", ".BAT"};

// name with each extension DOS would try in `folder` (only its own, when it
// has one): program or batch for the first that opens, left in `found`;
// notFound when none does.
Ran findIn(TextView folder, const DosPath& name, Location at) {
    // Cut as DOS cuts a name: eight bytes, and of the extension the dot and three.
    TextView cutName = name.name, ownExtension = name.extension;
    if (cutName.length > 8) cutName.length = 8;
    if (ownExtension.length > 4) ownExtension.length = 4;
    if (!nameFile(folder, cutName)) return Ran::notFound;
    uint16_t nameLength = foundLength;
    for (uint8_t kind = 0; kind < 3; ++kind) {
        if (ownExtension.length != 0 && !sameName(ownExtension, extensions[kind])) continue;
        foundLength = nameLength;
        if (append(found, foundLength, longestFile, TextView{extensions[kind], 4}) &&
            probeFile(viewOf(found, foundLength), ProbeAccess::read, at) == errorNone)
            return kind == 2 ? Ran::batch : Ran::program;
    }
    return Ran::notFound;
}

// Whether the current folder is searched before the PATH. FreeCOM passes it
// over where the third byte after a ";." is ';' or the PATH's end (a PATH
// that begins with "." searches it first all the same); for a PATH that ends
// in ";." that byte lies past the end of FreeCOM's copy of it, whatever was
// there before, which no look at the disk can know: it is taken as "passed
// over", the way that can start another board's program or the setup.
bool currentFolderFirst(TextView path) {
    if (!dosRules.dotInPathPlacesCurrent) return true;
    for (uint16_t left = path.length; left >= 2; --left) {
        const char* p = path.bytes + path.length - left;
        if (p[0] == ';' && p[1] == '.' && (left <= 3 || p[3] == ';')) return false;
    }
    return true;
}

// A command as the interpreter searches it now: a name with a drive or a
// folder only there; any other in the current folder where it comes first,
// and in each folder of the PATH as this line sees it (an empty entry is
// passed over). wholePath false: the current folder alone where it comes
// first (what runs before the folder's own file), else the PATH.
Ran findCommand(TextView word, bool wholePath, Location at) {
    DosPath name = parseDosPath(word);
    if (name.name.length == 0) return Ran::notFound;
    // Its drive and folder, empty for none.
    TextView where{word.bytes, static_cast<uint16_t>(name.name.bytes - word.bytes)};
    bool placed = where.length != 0;
    TextView path = placed ? text("") : commandSearchPath();
    if (!currentFolderFirst(path)) {
        where = text("");
    } else if (!placed) {
        where = text(".");
        if (!wholePath) path = text("");
    }
    const char* rest = path.bytes;
    const char* pathEnd = path.bytes + path.length;
    for (;;) {
        uint16_t length = where.length != 0 ? nameFolder(where) : 0;
        if (length != 0) {
            Ran ran = findIn(viewOf(named, length), name, at);
            if (ran != Ran::notFound) return ran;
        }
        if (rest >= pathEnd) return Ran::notFound;
        const char* entry = rest;
        while (rest != pathEnd && *rest != ';') ++rest;
        where = TextView{entry, static_cast<uint16_t>(rest - entry)};
        ++rest;
    }
}

// CD alone, or with a drive alone, names the folder current already: it
// shows it and changes nothing.
// A folder that ends in '\' (not a root) is none where the kernel refuses it.
// False, and nothing changed, where DOS refuses the change.
bool changeFolder(TextView folder, Location at) {
    DosPath parts = parseDosPath(folder);
    // "C:\HALBERD\": nothing after its last '\'; "C:\" and "\" are roots.
    bool trailing = parts.name.length == 0 && parts.extension.length == 0 && parts.folder.length > 1;
    uint16_t length = trailing && dosRules.refusesTrailingBackslash ? 0 : nameFolder(folder);
    if (length == 0 || !exists(viewOf(named, length), at)) return false;
    FollowedDrive* entry = changedEntry(named[0]);
    entry->letter = named[0];
    for (uint16_t i = 0; i < length; ++i) entry->folder[i] = named[i];
    entry->length = static_cast<uint8_t>(length);
    return true;
}

// Whether IF EXIST's file is there now, as DOS looks: a folder's NUL is the
// folder itself; a folder, and a name with '/', are not there. Wildcards
// cannot be matched here: taken as not there.
bool isThere(TextView name, Location at) {
    uint16_t length = nameFolder(name);
    for (uint16_t i = 0; i < name.length; ++i) {
        if (name.bytes[i] == '*' || name.bytes[i] == '?') return false;
        if (name.bytes[i] == '/') length = 0;
    }
    return length > 4 && named[length - 4] == '\\' && sameName(viewOf(named + length - 3, 3), "NUL")
               ? exists(viewOf(named, length > 7 ? length - 4 : 3), at)
               : length > 3 && probeFile(viewOf(named, length), ProbeAccess::read, at) == errorNone;
}

// The IFs met on the way followed now that no look at the disk decides:
// each holds where its bit of `holding` is set; each kept for the report.
uint8_t holding;
uint8_t undecidedCount;
struct Undecided {
    uint8_t length;
    bool holds;
    char text[checkLongestCondition];
};
Undecided undecided[checkUndecidedIfs];

bool settled;  // from here on every such IF fails

bool undecidedHolds(TextView condition) {
    uint8_t index = undecidedCount;
    if (settled || index == checkUndecidedIfs) return false;  // taken as failing
    ++undecidedCount;
    Undecided& kept = undecided[index];
    kept.holds = (holding >> index & 1) != 0;
    kept.length = static_cast<uint8_t>(condition.length < checkLongestCondition ? condition.length : checkLongestCondition);
    for (uint8_t i = 0; i < kept.length; ++i) kept.text[i] = condition.bytes[i];
    return kept.holds;
}

}  // namespace

void startInterpreter(uint8_t way) {
    for (FollowedDrive& entry : changed) entry.letter = '\0';
    drive = currentDriveLetter();
    holding = way;
    undecidedCount = 0;
    settled = false;
}

void settleLaterIfs() { settled = true; }

uint8_t undecidedIfs() { return undecidedCount; }

TextView undecidedIf(uint8_t index, bool& holds) {
    holds = undecided[index].holds;
    return viewOf(undecided[index].text, undecided[index].length);
}

TextView currentFolder() { return followedFolder(drive); }

TextView fileInCurrentFolder(TextView name) {
    (void)nameFile(currentFolder(), name);  // a folder has room for an 8.3 name
    return viewOf(found, foundLength);
}

bool changeAsTheLaunch(TextView folder, Location at) {
    // A drive alone is that drive's current folder to FreeDOS's kernel; MS-DOS's refuses it.
    if (dosRules.refusesDriveAlone && isDriveAlone(folder)) return false;
    if (folder.length == 0 || !changeFolder(folder, at)) return false;
    drive = named[0];  // the drive of the folder just changed to
    return true;
}

LineResult runLine(TextView line, bool wholePath, Location at) {
    // CALL and LH run the command line that follows them; IF [NOT] EXIST runs
    // it when the file is there (or not), decided from the disk as it is now.
    // ERRORLEVEL and string compares cannot be known before a caller
    // arrives: each way of them is followed in a run of its own.
    CommandLine command;
    bool called = false;
    bool condition = false, negated = false;
    for (TextView rest = line;; rest = command.tail) {
        command = parseCommandLine(rest);
        if (command.kind == CommandKind::call || (command.kind == CommandKind::loadHigh && dosRules.loadsHigh)) {
            called = called || command.kind == CommandKind::call;
        } else if (command.kind == CommandKind::ifLine) {
            condition = true;
        } else if (condition && sameName(command.word, "NOT")) {
            negated = !negated;
        } else if (condition) {
            // EXIST names its file, ERRORLEVEL its number, and a string
            // compare "A==B" ends at B: '=' separates words, so B is the
            // argument, or with a quoted A ("%1"=="") the word after it.
            TextView operand = command.argument;
            bool exist = sameName(command.word, "EXIST");
            const char* end = rest.bytes + rest.length;
            const char* after = operand.bytes + operand.length;
            if (command.word.length == 0) {
                operand = firstArgument(TextView{after, static_cast<uint16_t>(end - after)});
                after = operand.bytes + operand.length;
            }
            bool holds = exist ? isThere(operand, at)
                               : undecidedHolds(TextView{command.word.bytes, static_cast<uint16_t>(after - command.word.bytes)});
            if (holds == negated) return LineResult{Ran::nothing, {}};
            command.tail = TextView{after, static_cast<uint16_t>(end - after)};
            condition = negated = false;
        } else {
            break;
        }
    }
    // A CD or drive line DOS refuses changes nothing, as a line that runs nothing.
    LineResult result{Ran::nothing, command.argument};
    switch (command.kind) {
        case CommandKind::changeDir:
            // The interpreter takes '/' for a switch: "Invalid switch", and nothing changes.
            for (uint16_t i = 0; i < command.tail.length; ++i)
                if (command.tail.bytes[i] == '/') return result;
            (void)changeFolder(command.argument, at);
            break;
        case CommandKind::drive: {
            char letter = upperCase(command.word.bytes[0]);
            if (followedFolder(letter).length != 0) drive = letter;
            break;
        }
        case CommandKind::goTo: result.ran = Ran::jump; break;
        case CommandKind::loadHigh:  // a DOS without it searches it as a program
        case CommandKind::external:
            // "Line too long. Can not execute command.": nothing runs, the batch file goes on.
            if (command.tail.length > dosRules.longestTail) {
                result.ran = Ran::notFound;
                break;
            }
            result.ran = findCommand(command.word, wholePath, at);
            if (result.ran == Ran::batch && called) result.ran = Ran::called;
            result.name = viewOf(found, foundLength);
            break;
        default: break;
    }
    return result;
}

namespace {

// Whether the line, split, is the label's (":END" for "end"), in any case.
bool isLabel(const CommandLine& command, TextView label) {
    if (command.kind != CommandKind::label || command.word.length != label.length) return false;
    uint16_t i = 0;
    while (i < label.length && upperCase(label.bytes[i]) == upperCase(command.word.bytes[i])) ++i;
    return i == label.length;
}

void openBatch(TextView name) { openChannel(name, text("i"), channelRecordLength, onlyChannel, stepCheckStartBatch); }

int nextByte() { return takeByte(onlyChannel, stepCheckStartBatch); }

// FreeCOM reads a batch file through a buffer of this many bytes, filled from
// the place it seeks to for each line, and read on in blocks of the same size.
constexpr uint16_t freeComBuffer = 512;

// The line the walk runs, as the DOS reads it, and the label a GOTO looks
// for (the line's look at it would be read over). Each read no further than
// written, so never zeroed.
OUTPOST_UNZEROED char batchLine[longestReadValue];
OUTPOST_UNZEROED char label[checkLongestLabel];
uint8_t labelLength;  // 0: none looked for

// Lines a walk has run, all its batch files together: a start batch that
// runs itself, or batch files that run each other, end at the bound.
uint16_t linesRun;

// The next line the DOS runs of the open batch file, from `place` on, into
// batchLine: a label looked for first where a GOTO asks for one, empty lines
// and labels passed over. FreeCOM ends each line at an LF and drops every CR;
// COMMAND.COM ends it at a CR, and passes the LFs after one. `place` is then
// where the DOS reads on: FreeCOM's own count, the offset after the line less
// the LFs and more the CRs its buffer still holds, so that a file with LF-only
// lines is read from the wrong byte; COMMAND.COM's, the offset after the CR.
// False at the end of the batch file: its end, a line longer than the DOS runs
// where it ends the file there, a label that is not found, a place before the
// file's start; also at the walk's bound. A line COMMAND.COM finds too long is
// cut, the rest passed.
bool readBatchLine(int32_t& place, TextView& text) {
    bool freeCom = dosRules.readsAsFreeCom;
    if (place < 0 || ++linesRun > checkLines) return false;
    seekChannel(onlyChannel, static_cast<uint32_t>(place), stepCheckStartBatch);
    uint32_t offset = static_cast<uint32_t>(place), window = offset + freeComBuffer;
    for (;;) {
        uint16_t length = 0;
        int byte = 0;
        for (;;) {
            if (offset == window) window += freeComBuffer;
            byte = nextByte();
            if (byte < 0) break;
            ++offset;
            if (byte == '\r' && freeCom) continue;
            if (byte == (freeCom ? '\n' : '\r')) break;
            if (byte == '\n' && length == 0) continue;  // COMMAND.COM: the LFs after a CR
            if (length == dosRules.longestBatchLine) {
                if (freeCom) return false;
                continue;
            }
            batchLine[length++] = static_cast<char>(byte);
        }
        if (byte < 0 && length == 0) return false;
        text = TextView{batchLine, length};
        CommandLine command = parseCommandLine(text);
        if (labelLength != 0) {
            if (isLabel(command, TextView{label, labelLength})) labelLength = 0;
            continue;
        }
        if (command.kind != CommandKind::nothing && command.kind != CommandKind::label) break;
        if (byte < 0) return false;
    }
    place = static_cast<int32_t>(offset);
    if (!freeCom) return true;
    // Each CR is dropped, and so moves the place one byte on, but for the
    // file's last byte, which FreeCOM's runtime keeps.
    for (int last = 0; offset < window; ++offset) {
        int byte = nextByte();
        if (byte < 0) {
            if (last == '\r') --place;
            break;
        }
        if (byte == '\r') ++place;
        if (byte == '\n') --place;
        last = byte;
    }
    return true;
}

}  // namespace

void walkBatch(TextView file, WalkTaker take) {
    // The batch files under way, as the interpreter keeps them: a CALL
    // pushes one, a batch file run by name takes the place of the one
    // running, and the end of one pops it, the CALLer read on from where the
    // DOS kept its place. Each keeps its name and that place.
    struct Context {
        StringValue name;
        int32_t place;
    };
    Context contexts[checkCallDepth + 1];
    Context* batch = contexts;
    LineResult result{Ran::batch, file};  // the line that entered the first
    bool ended = false;
    linesRun = 0;
    labelLength = 0;
    for (;;) {
        if (ended) {
            if (batch == contexts) return;
            --batch;
        } else {
            if (result.ran == Ran::called) ++batch;
            batch->name = copyString(result.name, stepCheckStartBatch);
            batch->place = 0;
        }
        openBatch(batch->name.view());
        for (;;) {
            TextView line;
            int32_t from = batch->place;
            ended = !readBatchLine(batch->place, line);
            // MS-DOS's "Label not found" ends the CALLers' batch files too.
            if (ended && labelLength != 0 && dosRules.missingLabelEndsAll) batch = contexts;
            labelLength = 0;
            if (ended) break;
            result = runLine(line, true, stepCheckStartBatch);
            // A command not found, read from the place it was read from
            // (FreeCOM's count in a file of LF-only lines), is read and not
            // found again and again: the walk's bound, met now.
            if (result.ran == Ran::notFound && batch->place == from) linesRun = checkLines;
            ended = result.ran == Ran::program && take(Met::program, result.name, batch->name.view());
            if (ended) {
                batch = contexts;
                break;
            }
            if (result.ran == Ran::jump) {
                // Read again from the start, the label looked for first.
                labelLength = static_cast<uint8_t>(result.name.length < checkLongestLabel ? result.name.length : checkLongestLabel);
                for (uint8_t i = 0; i < labelLength; ++i) label[i] = result.name.bytes[i];
                batch->place = 0;
                continue;
            }
            if (result.ran != Ran::batch && result.ran != Ran::called) continue;
            if (result.ran == Ran::batch || batch != contexts + checkCallDepth) break;
            // Deeper than followed: what the way starts there is not known.
            (void)take(Met::callTooDeep, result.name, batch->name.view());
            ended = true;
            batch = contexts;
            break;
        }
        closeAll(stepCheckStartBatch);
    }
}
