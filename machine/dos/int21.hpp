// The DOS function call (int 21h) with the four general registers in and out.
#pragma once
#include <cstdint>

struct Registers {
    uint16_t ax, bx, cx, dx;
};

// True when DOS set the carry flag: then ax holds DOS's error code.
inline bool callDos(Registers& r) {
    uint8_t carry;
    asm volatile("int $0x21\n\tsetc %4"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=m"(carry)
                 :
                 : "memory", "cc");
    return carry != 0;
}

inline uint16_t offsetOf(const void* pointer) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer)); }
