// A DOS command line as the command interpreter splits it, and a DOS path
// as DOS takes it apart: the one model of both for the whole core. It only
// reads the text it is given; it knows nothing of disks or of what runs.
#pragma once
#include <cstdint>

#include "io/string_value.hpp"

// "C:\HALBERD\STARTBBS.BAT": drive 'C', folder "\HALBERD\", name "STARTBBS",
// extension ".BAT". Each part is a look into the path given.
struct DosPath {
    char drive;          // 'A'-'Z' upper-cased; '\0' when the path names none
    TextView folder;     // up to and with the last '\' or '/'; empty when none
    TextView name;       // after the folder, up to the extension
    TextView extension;  // the last part's '.' and what follows it; empty when none
};
DosPath parseDosPath(TextView path);

// The drive a path names with "X:" at its start (upper-cased), else otherwise.
char driveOf(TextView path, char otherwise);

bool isPathSeparator(char c);  // '\' or '/'

// What a line asks of the interpreter, by its first word.
enum class CommandKind : uint8_t {
    nothing,    // an empty line, or blanks and @ alone
    label,      // ":name": word is the label's name
    drive,      // "D:" alone: makes that drive current
    changeDir,  // CD or CHDIR: argument is the folder, empty for none
    call,       // CALL: tail is the command line it runs
    loadHigh,   // LH or LOADHIGH: tail is the command line it runs
    goTo,       // GOTO: argument is the label, without a leading ':'
    ifLine,     // IF: runs its command only when its condition holds
    exit,       // EXIT: leaves a shell started for a command; the permanent one's batch file goes on
    internal,   // any other command of the interpreter's own: nothing is searched
    external,   // a program or batch file to search for: word is its name
};

struct CommandLine {
    CommandKind kind;
    TextView word;      // the command word, as it stands in the line
    TextView tail;      // what follows the word, its first delimiter included
    TextView argument;  // the tail's first word
};

// A line split as COMMAND.COM and FreeCOM split it: blanks, tabs, '@' and the
// delimiters , ; = before the word are passed over; the word ends at a blank,
// a tab, one of , ; = / + " < > | or the line's end. A word that begins
// with an internal command's name followed by '\' or '.' ("CD\HALBERD",
// "ECHO.") is that command, the rest its tail.
CommandLine parseCommandLine(TextView line);

// The first word of a tail, as an argument: blanks and , ; = before it passed over.
TextView firstArgument(TextView tail);
