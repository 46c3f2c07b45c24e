// The one-line error report and the error end of the program.
#pragma once
#include "fail/error_numbers.hpp"

// Writes "Error <n>  at pgm-ctr: <location> " on a fresh screen line, then
// ends the program as endProgram does, with the error number as exit status.
[[noreturn]] void runError(ErrorNumber number, Location location);
