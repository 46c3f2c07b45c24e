// The start of a .COM image: stack at the top of the segment, .bss zeroed,
// static constructors run, then the program. Also the memory helpers that the
// compiler may call, since no library is linked.
#include <cstddef>
#include <cstdint>

#include "machine/dos/dos_program.hpp"

extern "C" {
extern uint8_t __bss_start[];
extern uint8_t __bss_end[];
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();

[[noreturn]] void dosStart();

__attribute__((naked, used, externally_visible, section(".text.entry"))) void _start() {
    asm volatile(
        "movl $0xfffe, %esp\n\t"
        "jmp dosStart");
}

__attribute__((used)) void dosStart() {
    for (uint8_t* byte = __bss_start; byte != __bss_end; ++byte) *byte = 0;
    for (void (**constructor)() = __init_array_start; constructor != __init_array_end; ++constructor)
        (*constructor)();
    dosProgramMain();
}

void* memcpy(void* to, const void* from, size_t count) {
    uint8_t* out = static_cast<uint8_t*>(to);
    const uint8_t* in = static_cast<const uint8_t*>(from);
    while (count--) *out++ = *in++;
    return to;
}

void* memmove(void* to, const void* from, size_t count) {
    uint8_t* out = static_cast<uint8_t*>(to);
    const uint8_t* in = static_cast<const uint8_t*>(from);
    if (out < in) return memcpy(to, from, count);
    while (count--) out[count] = in[count];
    return to;
}

void* memset(void* to, int value, size_t count) {
    uint8_t* out = static_cast<uint8_t*>(to);
    while (count--) *out++ = static_cast<uint8_t>(value);
    return to;
}

int memcmp(const void* a, const void* b, size_t count) {
    const uint8_t* left = static_cast<const uint8_t*>(a);
    const uint8_t* right = static_cast<const uint8_t*>(b);
    for (; count--; ++left, ++right)
        if (*left != *right) return *left - *right;
    return 0;
}
}
