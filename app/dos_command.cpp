#include "app/dos_command.hpp"

namespace {

// The interpreter's own commands, each after the code of its kind (a byte
// below 'A', an index into kindOfCode); a name matches as a whole word. Those
// that change what runs next, and the common ones of batch files; any other
// word is searched for as a program.
constexpr char internals[] =
    "\x01" "CD" "\x01" "CHDIR" "\x02" "CALL" "\x03" "LH" "\x03" "LOADHIGH" "\x04" "GOTO" "\x05" "IF" "\x06" "EXIT"
    "\x07" "CLS" "\x07" "COPY" "\x07" "DEL" "\x07" "DIR" "\x07" "ECHO" "\x07" "FOR" "\x07" "PATH" "\x07" "PAUSE"
    "\x07" "PROMPT" "\x07" "REM" "\x07" "SET" "\x07" "TYPE" "\x07" "VER";
constexpr CommandKind kindOfCode[] = {CommandKind::external, CommandKind::changeDir, CommandKind::call,
                                      CommandKind::loadHigh, CommandKind::goTo,      CommandKind::ifLine,
                                      CommandKind::exit,     CommandKind::internal};

bool isIn(char c, const char* set) {
    while (*set != '\0' && *set != c) ++set;
    return *set != '\0';
}

// Before a command word; after it: what ends it; what separates words of its tail.
constexpr const char* leadingDelimiters = "@ \t,;=";  // from its second byte: between words
constexpr const char* wordEnders = " \t,;=/+\"<>|";
constexpr const char* argumentEnders = " \t,;=<>|";

bool isLetter(char c) {
    char upper = upperCase(c);
    return upper >= 'A' && upper <= 'Z';
}

// The kind of the internal command `letters` names, or external.
CommandKind internalKind(TextView letters) {
    for (const char* at = internals; *at != '\0';) {
        uint8_t code = static_cast<uint8_t>(*at++);
        uint16_t matched = 0;
        while (matched < letters.length && at[matched] == upperCase(letters.bytes[matched])) ++matched;
        const char* next = at;
        while (*next >= 'A') ++next;
        if (matched == letters.length && at + matched == next) return kindOfCode[code];
        at = next;
    }
    return CommandKind::external;
}

// The first word from `at`, passing blanks and , ; = before it.
TextView firstWord(const char* at, const char* end) {
    while (at != end && isIn(*at, leadingDelimiters + 1)) ++at;
    const char* word = at;
    while (at != end && !isIn(*at, argumentEnders)) ++at;
    return TextView{word, static_cast<uint16_t>(at - word)};
}

TextView between(const char* from, const char* to) { return TextView{from, static_cast<uint16_t>(to - from)}; }

}  // namespace

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

char driveOf(TextView path, char otherwise) {
    if (path.length < 2 || path.bytes[1] != ':' || !isLetter(path.bytes[0])) return otherwise;
    return upperCase(path.bytes[0]);
}

DosPath parseDosPath(TextView path) {
    DosPath parts{driveOf(path, '\0'), {}, {}, {}};
    const char* start = path.bytes + (parts.drive != '\0' ? 2 : 0);
    const char* end = path.bytes + path.length;
    const char* last = end;
    while (last != start && !isPathSeparator(last[-1])) --last;
    parts.folder = between(start, last);
    const char* dot = end;
    while (dot != last && *--dot != '.') {}
    const char* notDot = last;
    while (notDot != end && *notDot == '.') ++notDot;
    // "." and ".." are names with no extension; so is a name without a dot.
    if (notDot == end || *dot != '.') dot = end;
    parts.name = between(last, dot);
    parts.extension = between(dot, end);
    return parts;
}

CommandLine parseCommandLine(TextView line) {
    const char* at = line.bytes;
    const char* end = at + line.length;
    while (at != end && isIn(*at, leadingDelimiters)) ++at;
    CommandLine command{CommandKind::nothing, between(at, at), between(end, end), between(end, end)};
    if (at == end) return command;
    if (*at == ':') {
        command.kind = CommandKind::label;
        command.word = firstWord(at + 1, end);
        return command;
    }
    const char* wordEnd = at;
    while (wordEnd != end && !isIn(*wordEnd, wordEnders)) ++wordEnd;
    const char* letters = at;
    while (letters != wordEnd && isLetter(*letters)) ++letters;
    command.kind = CommandKind::external;
    if (wordEnd - at == 2 && at[1] == ':' && isLetter(*at)) {
        command.kind = CommandKind::drive;
    } else if (letters == wordEnd || *letters == '\\' || *letters == '.') {
        command.kind = internalKind(between(at, letters));
        if (command.kind != CommandKind::external) wordEnd = letters;
    }
    command.word = between(at, wordEnd);
    command.tail = between(wordEnd, end);
    command.argument = firstWord(wordEnd, end);
    if (command.kind == CommandKind::goTo && command.argument.length != 0 && command.argument.bytes[0] == ':')
        command.argument = between(command.argument.bytes + 1, command.argument.bytes + command.argument.length);
    return command;
}

TextView firstArgument(TextView tail) { return firstWord(tail.bytes, tail.bytes + tail.length); }
