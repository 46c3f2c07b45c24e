// Looking at an installation without changing it: whether a file is there
// (opened and closed again, nothing read or written), whether a drive
// exists, the PATH DOS searches for commands, and whether an input channel
// has reached the end of its text.
#pragma once
#include <cstdint>

#include "fail/error_numbers.hpp"
#include "io/string_value.hpp"
#include "machine/machine.hpp"

// errorNone when the file opens with that access; errorFileNotFound,
// errorPathNotFound (a folder on the way is missing) or errorAccessDenied
// (read-only, a folder, refused) when it does not. Any other failure is
// reported at `at`.
ErrorNumber probeFile(TextView name, machine::Access access, Location at);

bool driveExists(char letter);

TextView commandSearchPath();

// True when the next read of the input channel would find no more data.
bool atEndOfText(int16_t number, Location at);
