/*
 * Cuts the first blank-delimited word out of the raw command tail and matches it against the known
 * requests.
 */
#include "io/command_tail.hpp"

#include "io/string_value.hpp"
#include "machine/machine.hpp"

TailRequest requestOfTail() {
    machine::CommandTail tail = machine::commandTail();
    uint8_t at = 0, end = 0;
    // For the tail " /? x", at stops at 1 and end at 3; an all-blank tail leaves an empty word.
    for (; end < tail.length; ++end) {
        bool blank = tail.bytes[end] == ' ' || tail.bytes[end] == '\t';
        if (blank && end != at) break;  // the first word's end
        if (blank) ++at;                // a blank before it
    }
    TextView word{tail.bytes + at, static_cast<uint16_t>(end - at)};
    if (sameName(word, "/?") || sameName(word, "/H")) return TailRequest::help;
    return sameName(word, "/CHECK") ? TailRequest::check : TailRequest::none;
}
