// The DOS function call with the four general registers in and out, for the
// test helpers that call DOS functions the port has no name for.
#pragma once
#include <cstdint>

#include "machine/dos/interrupts.hpp"

using Registers = interrupts::Call<interrupts::DosFunction>;

// True when DOS set the carry flag: then ax holds DOS's error code.
inline bool callDos(Registers& r) { return interrupts::call(r); }

using interrupts::offsetOf;
