#include "io/command_tail.hpp"

#include "io/string_value.hpp"
#include "machine/machine.hpp"

TailRequest requestOfTail() {
    machine::CommandTail tail = machine::commandTail();
    uint8_t at = 0;
    while (at < tail.length && (tail.bytes[at] == ' ' || tail.bytes[at] == '\t')) ++at;
    uint8_t end = at;
    while (end < tail.length && tail.bytes[end] != ' ' && tail.bytes[end] != '\t') ++end;
    // The word, upper-cased, against each request's spelling.
    const char* const words[] = {"/?", "/H", "/CHECK"};
    const TailRequest requests[] = {TailRequest::help, TailRequest::help, TailRequest::check};
    for (uint8_t w = 0; w < 3; ++w) {
        const char* word = words[w];
        uint8_t i = at;
        while (i < end && *word != '\0' && upperCase(tail.bytes[i]) == *word) ++i, ++word;
        if (i == end && *word == '\0') return requests[w];
    }
    return TailRequest::none;
}
