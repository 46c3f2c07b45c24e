// How every run begins and ends: the critical-error answer, the console and
// the channel table are set up before the first step and undone at the end.
// The failure end installed here is where every runError of the services lands.
#pragma once
#include <cstdint>

#include "fail/run_error.hpp"

// Before the first step: critical-error answer in place, console taken over,
// string pool and channel table empty, endWithReport installed for failures.
void startProgram();

// The normal end of either mode: exit status 0.
[[noreturn]] void endProgram();

// The end of a failed step: the one-line report "Error <n>  at pgm-ctr: <l> "
// on a fresh screen line, then the end steps, with the error number as status.
[[noreturn]] void endWithReport(ErrorNumber number, Location location);

// " <digits> " into out, as the report shows a number; returns its length.
uint16_t formatNumber(char* out, uint16_t number);

// The end steps shared by both ends: release every channel without report,
// hand the console back, remove the critical-error answer, exit with status.
[[noreturn]] void finishProgram(uint8_t status);
