// GNU rules: options are read in order, wherever they stand; "--" ends them;
// a long option may be shortened while it stays unambiguous; a lone "-" is an
// operand. The only operands are the DOS habits /? and /h, which ask for the
// help as --help does; any other is a usage error.
#include "machine/host/host_options.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/version.hpp"
#include "machine/host/host.hpp"
#include "machine/machine.hpp"

namespace host {

namespace {

const char helpText[] =
    "Usage: outpost [OPTION]\n"
    "Hand the caller of a HALBERD main board over to a second board, and back.\n"
    "\n"
    "Run from the main board's folder. The first run (no OUTPOST.CFG there) asks\n"
    "for the main board's directory, the second board's directory and the main\n"
    "board's start batch file, and stores them in OUTPOST.CFG. Every later run\n"
    "reads OUTPOST.CFG and the caller's door.sys and writes OUTPOST.BAT into the\n"
    "second board's directory; a DOS (DOSBox) on the same folders runs it.\n"
    "\n"
    "DOS drives are folders: OUTPOST_DRIVE_<L>=FOLDER makes FOLDER the root of\n"
    "drive L: (L = A to Z); with none set, C: is /.\n"
    "\n"
    "      --check    check the installation without a caller: show OUTPOST.CFG's\n"
    "                 values and every trap that would strand a caller; DOS's PATH\n"
    "                 is taken from OUTPOST_PATH (C:\\DOS;C:\\UTIL); changes nothing\n"
    "      --help     display this help and exit (also /? and /h)\n"
    "      --version  output version information and exit\n"
    "\n"
    "Exit status: 0 after a normal end; the error number (5 to 76) after an\n"
    "error report; 1 when standard input ends during setup, when --check found\n"
    "a trap, or when standard output cannot be written; 2 for a bad option or\n"
    "operand.\n"
    "To set up again, delete OUTPOST.CFG. Full documentation: man outpost.\n";

const char versionText[] =
    "outpost " OUTPOST_VERSION "\n"
    "Copyright (c) 2026 the OUTPOST developers. MIT License.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

[[noreturn]] void endAfterOutput() { std::exit(standardOutputWritten() ? 0 : 1); }

[[noreturn]] void usageError() {
    fputs("Try 'outpost --help' for more information.\n", stderr);
    std::exit(2);
}

// "--help", "--h", ...: the name as typed, up to any "=".
bool abbreviates(const char* typed, size_t length, const char* name) {
    return length > 0 && length <= strlen(name) && strncmp(typed, name, length) == 0;
}

[[noreturn]] void showHelp() {
    fputs(helpText, stdout);
    endAfterOutput();
}

// The tail OUTPOST.COM would get for the same request.
const char* tail = "";

void takeLongOption(const char* argument) {
    const char* name = argument + 2;
    const char* equals = strchr(name, '=');
    size_t length = equals ? static_cast<size_t>(equals - name) : strlen(name);
    const char* const names[] = {"check", "help", "version"};
    const char* matched = nullptr;
    for (const char* option : names) {
        if (abbreviates(name, length, option)) matched = option;
    }
    if (matched == nullptr) {
        fprintf(stderr, "outpost: unrecognized option '%s'\n", argument);
        usageError();
    }
    if (equals) {
        fprintf(stderr, "outpost: option '--%s' doesn't allow an argument\n", matched);
        usageError();
    }
    if (strcmp(matched, "check") == 0) {
        tail = "/CHECK";
        return;
    }
    if (strcmp(matched, "help") == 0) showHelp();
    fputs(versionText, stdout);
    endAfterOutput();
}

void takeOperand(const char* argument) {
    if (strcmp(argument, "/?") == 0 || strcmp(argument, "/h") == 0 || strcmp(argument, "/H") == 0) showHelp();
    fprintf(stderr, "outpost: unexpected operand '%s'\n", argument);
    usageError();
}

}  // namespace

void takeOptions(int argc, char** argv) {
    // Options first, wherever they stand, so that "outpost x --help" helps;
    // then the operands, which include whatever follows "--".
    int optionsEnd = argc;
    for (int i = 1; i < optionsEnd; ++i) {
        const char* argument = argv[i];
        if (strcmp(argument, "--") == 0) {
            optionsEnd = i;
        } else if (argument[0] == '-' && argument[1] == '-') {
            takeLongOption(argument);
        } else if (argument[0] == '-' && argument[1] != '\0') {
            fprintf(stderr, "outpost: invalid option -- '%c'\n", argument[1]);
            usageError();
        }
    }
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        bool option = i < optionsEnd && argument[0] == '-' && argument[1] != '\0';
        if (i != optionsEnd && !option) takeOperand(argument);
    }
}

}  // namespace host

namespace machine {

CommandTail commandTail() { return CommandTail{host::tail, static_cast<uint8_t>(strlen(host::tail))}; }

}  // namespace machine
