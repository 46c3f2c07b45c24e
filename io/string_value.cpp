/*
 * Ties each string value to one pool block and builds new values from borrowed views. withLength
 * takes the block that copyString and concatStrings then fill; the destructor or a move assignment
 * gives it back. The comparisons take nothing from the pool.
 */
#include "io/string_value.hpp"

#include "fail/run_error.hpp"
#include "io/code_generation.hpp"
#include "io/limits.hpp"
#include "io/string_pool.hpp"

StringValue::StringValue(StringValue&& other) : bytes_(other.bytes_), length_(other.length_) {
    // Emptied, so that the other's destructor hands the pool nullptr, which it ignores, and not
    // the block now owned here.
    other.bytes_ = nullptr;
    other.length_ = 0;
}

StringValue& StringValue::operator=(StringValue&& other) {
    // Moved onto itself, a value would give back its block and then lose it.
    if (this != &other) {
        stringPoolGive(bytes_);
        bytes_ = other.bytes_;
        length_ = other.length_;
        other.bytes_ = nullptr;
        other.length_ = 0;
    }
    return *this;
}

StringValue::~StringValue() { stringPoolGive(bytes_); }

StringValue StringValue::withLength(uint16_t length, Location at) {
    StringValue value;
    if (length == 0) return value;  // an empty value holds no bytes to keep
    value.bytes_ = static_cast<char*>(stringPoolTake(length));
    if (value.bytes_ == nullptr) runError(errorPoolFull, at);
    value.length_ = length;
    return value;
}

namespace {

// An empty view may have no bytes at all, which the copy does not take.
char* copyBytes(char* to, TextView from) {
    if (from.length == 0) return to;
    OUTPOST_COPY_BYTES(to, from.bytes, from.length);
    return to + from.length;
}

}  // namespace

StringValue copyString(TextView value, Location at) {
    StringValue copy = StringValue::withLength(value.length, at);
    copyBytes(copy.bytes(), value);
    return copy;
}

StringValue concatStrings(TextView a, TextView b, Location at) {
    // Added in 32 bits: in 16 bits 40000 + 30000 would wrap to 4464 and pass.
    if (static_cast<uint32_t>(a.length) + b.length > longestValue) runError(errorValueTooLong, at);
    StringValue joined = StringValue::withLength(static_cast<uint16_t>(a.length + b.length), at);
    // The inner copy returns the place just past a, where b starts.
    copyBytes(copyBytes(joined.bytes(), a), b);
    return joined;
}

// Flattened: upperCase in the loop, not a call at every byte.
OUTPOST_FLATTEN bool sameName(TextView value, const char* wanted) {
    uint16_t i = 0;
    while (i < value.length && upperCase(value.bytes[i]) == wanted[i]) ++i;
    // Both must end together: "AB" against "ABC" stops at 2 with 'C' left, so false.
    return i == value.length && wanted[i] == '\0';
}

TextView textOf(const char* zeroEnded) {
    uint16_t length = 0;
    while (zeroEnded[length] != '\0') ++length;
    return TextView{zeroEnded, length};
}

bool stringsEqual(TextView a, TextView b) {
    if (a.length != b.length) return false;
    for (uint16_t i = 0; i < a.length; ++i)
        if (a.bytes[i] != b.bytes[i]) return false;
    return true;
}
