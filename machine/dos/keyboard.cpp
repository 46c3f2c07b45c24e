// The BIOS keyboard (int 16h), always through the enhanced pair 11h/10h:
// mixing in 01h would silently drop enhanced-only keys from the buffer.
#include <cstdint>

#include "machine/dos/interrupts.hpp"
#include "machine/machine.hpp"

namespace machine {

using interrupts::KeyboardFunction;
using interrupts::request;

// The function number is loaded afresh for every poll: keyWaiting gives its
// answer in AX, which some BIOSes change even when no key waits.
bool keyWaiting() {
    auto r = request(KeyboardFunction::keyWaiting);
    return !interrupts::call(r);
}

Key nextKey() {
    auto r = request(KeyboardFunction::readKey);
    (void)interrupts::call(r);
    return Key{static_cast<uint8_t>(r.ax), static_cast<uint8_t>(r.ax >> 8)};
}

}  // namespace machine
