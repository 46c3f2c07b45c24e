// The one way a failing step ends the run. The services below call runError;
// what the end looks like (the report, the channels, the console) belongs to
// the top of the program, which installs it at the start.
#pragma once
#include "fail/error_numbers.hpp"

// The routine that writes the report and ends the program. It never returns.
using FailureEnd = void (*)(ErrorNumber number, Location location);

// Installs the end and gives back the one it replaces: a step that takes
// some failures for answers of its own installs its end for its length and
// then puts the previous one back.
FailureEnd setFailureEnd(FailureEnd end);

// Hands the failure to the installed end; with none installed yet, exits with
// the error number as status.
[[noreturn]] void runError(ErrorNumber number, Location location);
