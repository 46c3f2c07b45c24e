// The BIOS keyboard (int 16h), always through the enhanced pair 11h/10h:
// mixing in 01h would silently drop enhanced-only keys from the buffer.
#include <cstdint>

#include "machine/machine.hpp"

namespace machine {

bool keyWaiting() {
    uint8_t waiting;
    asm volatile("int $0x16\n\tsetnz %0" : "=q"(waiting) : "a"(0x1100) : "cc");
    return waiting != 0;
}

Key nextKey() {
    uint16_t key;
    asm volatile("int $0x16" : "=a"(key) : "a"(0x1000) : "cc");
    return Key{static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8)};
}

}  // namespace machine
