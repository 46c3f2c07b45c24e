#include "io/command_tail.hpp"

#include "machine/machine.hpp"

bool helpAsked() {
    machine::CommandTail tail = machine::commandTail();
    uint8_t at = 0;
    while (at < tail.length && (tail.bytes[at] == ' ' || tail.bytes[at] == '\t')) ++at;
    if (tail.length - at < 2 || tail.bytes[at] != '/') return false;
    char option = tail.bytes[at + 1];
    bool ends = tail.length - at == 2 || tail.bytes[at + 2] == ' ' || tail.bytes[at + 2] == '\t';
    return ends && (option == '?' || option == 'h' || option == 'H');
}
