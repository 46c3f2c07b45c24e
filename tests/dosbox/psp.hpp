// The command tail in the program segment prefix: length at 80h, text after.
#pragma once
#include <cstdint>

inline uint8_t pspByte(uint16_t offset) {
    uint8_t value;
    asm volatile("movb (%%bx), %0" : "=q"(value) : "b"(offset) : "memory");
    return value;
}
