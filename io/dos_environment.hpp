// What DOS says of the machine around the program, beyond its files: each
// drive's current directory, the PATH it searches for commands, and which
// DOS it is. Nothing here changes anything.
#pragma once
#include <cstdint>

#include "fail/error_numbers.hpp"
#include "io/string_value.hpp"

// The drive's current directory from its root, without the drive and the
// leading '\' (empty at the root), good until the next call; known is false
// when DOS knows no such drive. Any other failure is reported at `at`.
struct DriveFolder {
    bool known;
    TextView folder;
};
DriveFolder currentFolderOf(char letter, Location at);

TextView commandSearchPath();

// The DOS the program runs on, as its kernel reports it (30h): major version
// and OEM number, both 0 where no DOS runs it.
struct DosIdentity {
    uint8_t major;
    uint8_t oem;
};
DosIdentity runningDos();
