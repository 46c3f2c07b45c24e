// Looking at an installation without changing it: whether a file is there,
// opened and closed again, nothing read or written.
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
