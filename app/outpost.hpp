// The program flow: the entry chooses a mode; each mode ends the program.
#pragma once
#include "io/string_value.hpp"

// Every file goes through channel 1, one at a time, opened with record length 128.
constexpr int16_t onlyChannel = 1;
constexpr uint16_t channelRecordLength = 128;

[[noreturn]] void runOutpost();
[[noreturn]] void runHelp();
[[noreturn]] void runSetupMode();
[[noreturn]] void runLaunchMode();
[[noreturn]] void runCheckMode();

// What launch mode gathers before it writes the launch script.
struct LaunchInputs {
    StringValue mainDir;
    StringValue boardDir;
    StringValue callerBatch;
    StringValue baudText;
    StringValue minutesText;
};

LaunchInputs readLaunchInputs();
// Its two halves, each with its own file opened and closed: the three values
// of OUTPOST.CFG, then the two of door.sys, each checked as it is read.
void readConfigValues(LaunchInputs& inputs);
void readDropFileValues(LaunchInputs& inputs);
[[noreturn]] void writeLaunchScript(const LaunchInputs& inputs);
