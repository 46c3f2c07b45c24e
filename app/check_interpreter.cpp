#include "app/check_interpreter.hpp"

#include "app/dos_rules.hpp"
#include "io/dos_command.hpp"
#include "io/file_channel.hpp"
#include "io/file_probe.hpp"

namespace {

// "C:\" and the 64 bytes of a DOS path, with room for a name DOS would cut;
// a longer folder is one DOS would not take.
constexpr uint16_t longestFolder = 80;
constexpr uint16_t longestFile = longestFolder + 13;  // a folder, '\' and an 8.3 name

// A drive's current folder as the launch or a CD line has changed it. Four
// changed drives are enough for the two boards' and two more; a fifth takes
// the last entry.
struct FollowedDrive {
    char letter;  // '\0': free
    uint8_t length;
    char folder[longestFolder];
};
constexpr uint8_t followedDrives = 4;
FollowedDrive changed[followedDrives];
char drive;
const DosRules* rules;

// The results of the last look: a folder named (or a drive's, as DOS gave it),
// and the file found.
char named[longestFolder + 1];  // and a '\' that nameFolder may set beyond
char found[longestFile];
uint16_t foundLength;

TextView viewOf(const char* bytes, uint16_t length) { return TextView{bytes, length}; }

// A drive's entry where a change is kept: its own, else a free one, else the last.
FollowedDrive* changedEntry(char letter) {
    FollowedDrive* entry = changed;
    while (entry->letter != letter && entry->letter != '\0' && entry != changed + followedDrives - 1) ++entry;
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
    FollowedDrive* entry = changedEntry(letter);
    if (entry->letter == letter) return viewOf(entry->folder, entry->length);
    DriveFolder dos = currentFolderOf(letter);
    if (!dos.known) return text("");
    named[0] = letter;
    named[1] = ':';
    named[2] = '\\';
    uint16_t length = 3;
    for (uint16_t i = 0; i < dos.folder.length && length < longestFolder; ++i)
        named[length++] = upperCase(dos.folder.bytes[i]);
    return viewOf(named, length);
}

// A name as DOS keeps it: eight bytes of the name and three of the
// extension, the rest dropped ("HALBERDMAIN" is HALBERDM), into `into`.
TextView cutAsDos(TextView name, char* into) {
    uint16_t dot = 0;
    while (dot < name.length && name.bytes[dot] != '.') ++dot;
    uint16_t length = 0;
    for (uint16_t i = 0; i < dot && i < 8; ++i) into[length++] = name.bytes[i];
    for (uint16_t i = dot; i < name.length && i < dot + 4; ++i) into[length++] = name.bytes[i];
    return TextView{into, length};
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
    char cut[12];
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
        if (!append(named, length, longestFolder, cutAsDos(TextView{part, size}, cut))) return 0;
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
    char cut[12];
    TextView cutName = cutAsDos(name.name, cut);
    for (uint8_t kind = 0; kind < 3; ++kind) {
        TextView extension = name.extension.length != 0 ? name.extension : TextView{extensions[kind], 4};
        if (extension.length > 4) extension.length = 4;
        if (!sameName(extension, extensions[kind])) continue;
        if (nameFile(folder, cutName) && append(found, foundLength, longestFile, TextView{extensions[kind], 4}) &&
            probeFile(viewOf(found, foundLength), ProbeAccess::read, at) == errorNone)
            return kind == 2 ? Ran::batch : Ran::program;
    }
    return Ran::notFound;
}

// A command as the interpreter searches it now: a name with a drive or a
// folder only there; any other in the current folder, then in each folder of
// the PATH as this line sees it (an empty entry is passed over).
Ran findCommand(TextView word, bool alongPath, Location at) {
    DosPath name = parseDosPath(word);
    if (name.name.length == 0) return Ran::notFound;
    bool placed = name.drive != '\0' || name.folder.length != 0;
    TextView where = placed ? TextView{word.bytes, static_cast<uint16_t>(name.name.bytes - word.bytes)} : text(".");
    TextView path = alongPath && !placed ? commandSearchPath() : text("");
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
LineResult changeFolder(TextView folder, Location at) {
    LineResult result{Ran::nothing, folder};
    uint16_t start = driveOf(folder, '\0') != '\0' ? 2 : 0;
    bool trailing = folder.length > start + 1 && isPathSeparator(folder.bytes[folder.length - 1]);
    uint16_t length = trailing && rules->refusesTrailingBackslash ? 0 : nameFolder(folder);
    if (length == 0 || !exists(viewOf(named, length), at)) {
        result.ran = Ran::changeFailed;
        return result;
    }
    FollowedDrive* entry = changedEntry(named[0]);
    entry->letter = named[0];
    for (uint16_t i = 0; i < length; ++i) entry->folder[i] = named[i];
    entry->length = static_cast<uint8_t>(length);
    return result;
}

}  // namespace

// IF [NOT] EXIST name command: whether DOS finds the file now, a folder's
// NUL as the folder itself; "IF EXIST C:\HALBERD" (a folder) and a name with
// '/' are false. Wildcards, ERRORLEVEL and string compares cannot be known
// before a caller arrives: unknown.
enum class Condition : uint8_t { holds, fails, unknown };
TextView restAfter(TextView word, const char* end) {
    const char* from = word.bytes + word.length;
    return TextView{from, static_cast<uint16_t>(end - from)};
}
Condition conditionOf(TextView tail, TextView& command, Location at) {
    const char* end = tail.bytes + tail.length;
    TextView word = firstArgument(tail);
    bool negated = sameName(word, "NOT");
    if (negated) word = firstArgument(restAfter(word, end));
    if (!sameName(word, "EXIST")) return Condition::unknown;
    TextView name = firstArgument(restAfter(word, end));
    command = restAfter(name, end);
    bool there = false;
    for (uint16_t i = 0; i < name.length; ++i)
        if (name.bytes[i] == '*' || name.bytes[i] == '?') return Condition::unknown;
    for (uint16_t i = 0; i < name.length; ++i)
        if (name.bytes[i] == '/') name.length = 0;
    DosPath parts = parseDosPath(name);
    if (parts.name.length != 0) {
        TextView folder{name.bytes, static_cast<uint16_t>(parts.name.bytes - name.bytes)};
        uint16_t length = nameFolder(folder.length != 0 ? folder : text("."));
        if (length != 0 && sameName(parts.name, "NUL") && parts.extension.length == 0) {
            there = exists(viewOf(named, length), at);
        } else if (length != 0) {
            char cut[12];
            TextView extension = parts.extension.length > 4 ? TextView{parts.extension.bytes, 4} : parts.extension;
            there = nameFile(viewOf(named, length), cutAsDos(parts.name, cut)) &&
                    append(found, foundLength, longestFile, extension) &&
                    probeFile(viewOf(found, foundLength), ProbeAccess::read, at) == errorNone;
        }
    }
    return there != negated ? Condition::holds : Condition::fails;
}

void startInterpreter(const DosRules& dosRules) {
    rules = &dosRules;
    for (FollowedDrive& entry : changed) entry.letter = '\0';
    drive = currentDriveLetter();
}

TextView currentFolder() { return followedFolder(drive); }

TextView fileInCurrentFolder(TextView name) {
    (void)nameFile(currentFolder(), name);  // a folder has room for an 8.3 name
    return viewOf(found, foundLength);
}

bool changeAsTheLaunch(TextView folder, Location at) {
    // A drive alone is that drive's current folder to FreeDOS's kernel; MS-DOS's refuses it.
    bool driveAlone = folder.length == 2 && driveOf(folder, '\0') != '\0';
    if (driveAlone && rules->refusesDriveAlone) return false;
    if (folder.length == 0 || changeFolder(folder, at).ran == Ran::changeFailed) return false;
    drive = named[0];  // the drive of the folder just changed to
    return true;
}

LineResult runLine(TextView line, bool alongPath, Location at) {
    CommandLine command = parseCommandLine(line);
    // CALL and LH run the command line that follows them.
    bool called = false;
    while (command.kind == CommandKind::call || command.kind == CommandKind::loadHigh) {
        called = called || command.kind == CommandKind::call;
        command = parseCommandLine(command.tail);
    }
    LineResult result{Ran::nothing, command.word};
    switch (command.kind) {
        case CommandKind::changeDir:
            // The interpreter takes '/' for a switch: "Invalid switch", and nothing changes.
            for (uint16_t i = 0; i < command.tail.length; ++i)
                if (command.tail.bytes[i] == '/') return LineResult{Ran::changeFailed, command.argument};
            return changeFolder(command.argument, at);
        case CommandKind::ifLine: {
            TextView then{};
            if (conditionOf(command.tail, then, at) != Condition::holds) return result;
            return runLine(then, alongPath, at);
        }
        case CommandKind::drive: {
            char letter = upperCase(command.word.bytes[0]);
            if (followedFolder(letter).length == 0) {
                result.ran = Ran::changeFailed;
            } else {
                drive = letter;
            }
            return result;
        }
        case CommandKind::goTo: return LineResult{Ran::jump, command.argument};
        case CommandKind::external: {
            // "Line too long. Can not execute command.": nothing runs, the batch file goes on.
            if (command.tail.length > rules->longestTail) {
                result.ran = Ran::notFound;
                return result;
            }
            result.ran = findCommand(command.word, alongPath, at);
            if (result.ran == Ran::batch && called) result.ran = Ran::called;
            result.name = viewOf(found, foundLength);
            return result;
        }
        default: return result;
    }
}

bool isLabel(TextView line, TextView label) {
    CommandLine command = parseCommandLine(line);
    if (command.kind != CommandKind::label) return false;
    uint16_t i = 0;
    while (i < label.length && i < command.word.length && upperCase(label.bytes[i]) == upperCase(command.word.bytes[i]))
        ++i;
    return i == label.length && i == command.word.length;
}
