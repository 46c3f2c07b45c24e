// The program flow: the entry chooses a mode; each mode ends the program.
#pragma once
#include "io/string_value.hpp"

[[noreturn]] void runOutpost();
[[noreturn]] void runSetupMode();
[[noreturn]] void runLaunchMode();

// What launch mode gathers before it writes the launch script.
struct LaunchInputs {
    StringValue mainDir;
    StringValue boardDir;
    StringValue callerBatch;
    StringValue baudText;
    StringValue minutesText;
};

LaunchInputs readLaunchInputs();
[[noreturn]] void writeLaunchScript(const LaunchInputs& inputs);
