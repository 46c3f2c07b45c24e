/*
 * Cuts the first word out of the command tail and maps it to a request; later words are ignored.
 */
#include "io/command_tail.hpp"

#include "io/string_value.hpp"
#include "machine/machine.hpp"

TailRequest requestOfTail() {
    machine::CommandTail tail = machine::commandTail();
    uint8_t at = 0;
    while (at < tail.length && (tail.bytes[at] == ' ' || tail.bytes[at] == '\t')) ++at;
    // For " /H x", at is 1 and end becomes 3.
    uint8_t end = at;
    while (end < tail.length && tail.bytes[end] != ' ' && tail.bytes[end] != '\t') ++end;
    TextView word{tail.bytes + at, static_cast<uint16_t>(end - at)};
    if (sameName(word, "/?") || sameName(word, "/H")) return TailRequest::help;
    return sameName(word, "/CHECK") ? TailRequest::check : TailRequest::none;
}
