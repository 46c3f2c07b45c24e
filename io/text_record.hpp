// Text lines on file channels: values and CR LF line ends written as they
// are, and read back field by field or line by line.
#pragma once
#include <cstdint>

#include "fail/error_numbers.hpp"
#include "io/string_value.hpp"

// One DOS write of the value's bytes; an empty value writes nothing.
void writeItem(int16_t channel, TextView value, Location at);

// One DOS write of CR LF.
void endLine(int16_t channel, Location at);

// The next comma- or line-delimited field, quotes honoured, at most 255 bytes.
StringValue readField(int16_t channel, Location at);

// The next CR-ended line without its line end, at most 255 bytes.
StringValue readLine(int16_t channel, Location at);

// Passes what that many readLine calls would give, with the same reads and
// errors, and keeps nothing of it.
void skipLines(int16_t channel, uint16_t lines, Location at);

// The next byte of an input channel, taken; -1 at the end of its data (the
// file's end, or a 1Ah).
int takeByte(int16_t channel, Location at);
