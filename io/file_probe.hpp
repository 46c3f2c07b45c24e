// Looking at an installation without changing it: whether a file is there
// (opened and closed again, nothing read or written), each drive's current
// directory, the PATH DOS searches for commands, which DOS it is, and whether an input
// channel has reached the end of its text.
#pragma once
#include <cstdint>

#include "fail/error_numbers.hpp"
#include "io/string_value.hpp"

enum class ProbeAccess : uint8_t { read, readWrite };

// errorNone when the file opens with that access; errorFileNotFound,
// errorPathNotFound (a folder on the way is missing) or errorAccessDenied
// (read-only, a folder, refused) when it does not. Any other failure is
// reported at `at`.
ErrorNumber probeFile(TextView name, ProbeAccess access, Location at);

// The drive's current directory from its root, without the drive and the
// leading '\' (empty at the root), good until the next call; known is false
// when DOS knows no such drive.
struct DriveFolder {
    bool known;
    TextView folder;
};
DriveFolder currentFolderOf(char letter);

TextView commandSearchPath();

// The DOS the program runs on, as its kernel reports it (30h): major version
// and OEM number, both 0 where no DOS runs it.
struct DosIdentity {
    uint8_t major;
    uint8_t oem;
};
DosIdentity runningDos();

// True when the next read of the input channel would find no more data.
bool atEndOfText(int16_t number, Location at);
