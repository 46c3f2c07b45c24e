#include "app/check_interpreter.hpp"

#include "app/dos_command.hpp"
#include "app/dos_rules.hpp"
#include "app/locations.hpp"
#include "io/dos_environment.hpp"
#include "io/file_channel.hpp"
#include "io/file_probe.hpp"
#include "io/limits.hpp"

namespace {

constexpr uint16_t longestFolder = checkLongestFolder;
constexpr uint16_t longestFile = longestFolder + 13;  // a folder, '\' and an 8.3 name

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
    while (entry->letter != letter && entry->letter != '\0' && entry != changed + followedDrives - 1) ++entry;
    return entry;
}

// Appends text at out[length], upper-cased; false when it does not fit.
bool append(char* out, uint16_t& length, uint16_t room, TextView text) {
    if (length + text.length > room) return false;
    for (uint16_t i = 0; i < text.length; ++i) out[length++] = upperCase(text.bytes[i]);
    return true;
}

// A name as DOS keeps it: eight bytes of name, and of its extension the dot
// and three bytes ("HALBERDMAIN" is HALBERDM); each a look into the name.
void cutAsDos(TextView& name, TextView& extension) {
    if (name.length > 8) name.length = 8;
    if (extension.length > 4) extension.length = 4;
}

// The drive's current folder as the hand-over has it at this point: as a
// change followed here left it, else as DOS has it now, then put in `named`;
// empty for a drive DOS does not know.
TextView followedFolder(char letter) {
    FollowedDrive* entry = changedEntry(letter);
    if (entry->letter == letter) return viewOf(entry->folder, entry->length);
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
        const char* dot = part;
        while (dot != partEnd && *dot != '.') ++dot;
        TextView name{part, static_cast<uint16_t>(dot - part)}, extension{dot, static_cast<uint16_t>(partEnd - dot)};
        cutAsDos(name, extension);
        if (!append(named, length, longestFolder, name) || !append(named, length, longestFolder, extension)) return 0;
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
    TextView cutName = name.name, ownExtension = name.extension;
    cutAsDos(cutName, ownExtension);
    for (uint8_t kind = 0; kind < 3; ++kind) {
        TextView extension = ownExtension.length != 0 ? ownExtension : TextView{extensions[kind], 4};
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
    uint16_t length = trailing && dosRules.refusesTrailingBackslash ? 0 : nameFolder(folder);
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

// Whether DOS finds the file now, as IF EXIST looks: a folder's NUL is the
// folder itself; a folder, and a name with '/', are not there. Wildcards
// cannot be matched here: unknown (-1), as ERRORLEVEL and string compares are.
int8_t fileThere(TextView name, Location at) {
    uint16_t length = nameFolder(name);
    for (uint16_t i = 0; i < name.length; ++i) {
        if (name.bytes[i] == '*' || name.bytes[i] == '?') return -1;
        if (name.bytes[i] == '/') length = 0;
    }
    if (length > 4 && named[length - 4] == '\\' && sameName(viewOf(named + length - 3, 3), "NUL"))
        return exists(viewOf(named, length > 7 ? length - 4 : 3), at);
    return length > 3 && probeFile(viewOf(named, length), ProbeAccess::read, at) == errorNone;
}

}  // namespace

void startInterpreter() {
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
    if (driveAlone && dosRules.refusesDriveAlone) return false;
    if (folder.length == 0 || changeFolder(folder, at).ran == Ran::changeFailed) return false;
    drive = named[0];  // the drive of the folder just changed to
    return true;
}

LineResult runLine(TextView line, bool alongPath, Location at) {
    CommandLine command = parseCommandLine(line);
    // CALL and LH run the command line that follows them; IF [NOT] EXIST runs
    // it when the file is there (or not), decided from the disk as it is now.
    // Any other IF cannot be known before a caller arrives: nothing runs.
    bool called = false;
    bool condition = false, negated = false;
    for (;; command = parseCommandLine(command.tail)) {
        if (command.kind == CommandKind::call || (command.kind == CommandKind::loadHigh && dosRules.loadsHigh)) {
            called = called || command.kind == CommandKind::call;
        } else if (command.kind == CommandKind::ifLine) {
            condition = true;
        } else if (condition && sameName(command.word, "NOT")) {
            negated = !negated;
        } else if (condition) {
            TextView name = command.argument;
            if (!sameName(command.word, "EXIST") || fileThere(name, at) != !negated) return LineResult{Ran::nothing, {}};
            const char* after = name.bytes + name.length;
            command.tail = TextView{after, static_cast<uint16_t>(line.bytes + line.length - after)};
            condition = negated = false;
        } else {
            break;
        }
    }
    LineResult result{Ran::nothing, command.word};
    switch (command.kind) {
        case CommandKind::changeDir:
            // The interpreter takes '/' for a switch: "Invalid switch", and nothing changes.
            for (uint16_t i = 0; i < command.tail.length; ++i)
                if (command.tail.bytes[i] == '/') return LineResult{Ran::changeFailed, command.argument};
            return changeFolder(command.argument, at);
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
        case CommandKind::loadHigh:  // a DOS without it searches it as a program
        case CommandKind::external: {
            // "Line too long. Can not execute command.": nothing runs, the batch file goes on.
            if (command.tail.length > dosRules.longestTail) {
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
