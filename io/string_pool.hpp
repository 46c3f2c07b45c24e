// The string pool: one fixed arena from which string values and channel
// entries are taken. Knows nothing of what the blocks hold.
#pragma once
#include <cstdint>

void stringPoolReset();

// A block of at least bytes bytes, or nullptr when the pool has no room.
[[nodiscard]] void* stringPoolTake(uint16_t bytes);

// Returns a block taken before; nullptr is ignored.
void stringPoolGive(void* block);

// Test builds only (OUTPOST_TEST_HOOKS): what the tests look at and steer.
// Bytes of the arena now in use, headers included.
uint32_t stringPoolBytesInUse();
// The next `allocations` takes succeed, the one after fails as if the pool
// were full. -1 (the start value) turns it off.
void stringPoolFailAfter(int32_t allocations);
