// How every run begins and ends: the critical-error answer, the console and
// the channel table are set up before the first step and undone at the end.
#pragma once
#include <cstdint>

// Before the first step: critical-error answer in place, console taken over,
// string pool and channel table empty.
void startProgram();

// The normal end of either mode: exit status 0.
[[noreturn]] void endProgram();

// The end steps shared by endProgram and runError: release every channel
// without report, hand the console back, remove the critical-error answer,
// exit with status.
[[noreturn]] void finishProgram(uint8_t status);
