// String values: up to 32,767 bytes with an explicit length, owned by one
// variable, taken from the string pool. TextView is a borrowed look at bytes
// (a value or a constant text) for the operations that only read.
#pragma once
#include <cstdint>

#include "fail/error_numbers.hpp"
#include "machine/machine.hpp"

struct TextView {
    const char* bytes;
    uint16_t length;
};

template <uint16_t N>
constexpr TextView text(const char (&literal)[N]) {
    return TextView{literal, static_cast<uint16_t>(N - 1)};
}

// A zero-terminated text whose length is not known before it runs, the zero
// left out.
TextView textOf(const char* zeroEnded);

// Move-only: a copy needs room in the pool, so it is an explicit step
// (copyString) with the location of the step that makes it.
class StringValue {
public:
    StringValue() = default;
    StringValue(StringValue&& other);
    StringValue& operator=(StringValue&& other);
    StringValue(const StringValue&) = delete;
    StringValue& operator=(const StringValue&) = delete;
    ~StringValue();

    // A value of length bytes, its content to be filled by the caller;
    // error 14 at `at` when the pool has no room.
    static StringValue withLength(uint16_t length, Location at);

    TextView view() const { return TextView{bytes_, length_}; }
    char* bytes() { return bytes_; }
    uint16_t length() const { return length_; }
    // Keeps the first `length` bytes, no more than it has.
    void cutTo(uint16_t length) { length_ = length < length_ ? length : length_; }

private:
    char* bytes_ = nullptr;
    uint16_t length_ = 0;
};

// Assignment from a value the variable does not own: its own copy.
StringValue copyString(TextView value, Location at);

// a followed by b; error 15 beyond 32,767 bytes, 14 when the pool is full.
StringValue concatStrings(TextView a, TextView b, Location at);

bool stringsEqual(TextView a, TextView b);

// DOS's upper case for names, the port's rule.
using machine::upperCase;

// True when the value reads `wanted` (upper case, zero-terminated) in any case.
bool sameName(TextView value, const char* wanted);
