// The string pool's memory in OUTPOST.COM, sized for its largest run
// (io/limits.hpp). Never read before the pool writes its first header, so a
// section of its own lets the start leave it out of the zeroing.
#include "io/limits.hpp"
#include "machine/machine.hpp"

namespace {

alignas(8) __attribute__((section(".bss.noinit"))) uint8_t arena[dosPoolBytes];

}  // namespace

machine::PoolMemory machine::poolMemory() { return PoolMemory{arena, dosPoolBytes}; }
