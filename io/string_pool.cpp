// First fit over a list of blocks laid end to end in the arena; neighbouring
// free blocks are merged as the list is walked, so released space is reused.
#include "io/string_pool.hpp"

#include "io/limits.hpp"
#include "machine/machine.hpp"

namespace {

struct BlockHeader {
    uint32_t size;  // bytes of the block, header included
    uint32_t free;
};

// Every block suits any entry: a channel entry holds a pointer, which needs
// 8-byte alignment on a 64-bit machine.
constexpr uint32_t blockAlignment = sizeof(void*) > 4 ? 8 : 4;
constexpr uint32_t headerBytes = sizeof(BlockHeader);
static_assert(headerBytes + blockAlignment - 1 <= poolBlockOverhead, "a block costs what io/limits.hpp counts");

#ifdef OUTPOST_TEST_HOOKS
uint32_t usedBytes;
int32_t allocationsBeforeFailure = -1;
#endif

// The port's memory, asked for at each use: where the port gives a constant,
// the link-time optimiser sees it.
BlockHeader* blockAt(uint32_t offset) { return reinterpret_cast<BlockHeader*>(machine::poolMemory().bytes + offset); }
BlockHeader* arenaEnd() { return blockAt(machine::poolMemory().size); }

// The block that follows; the end of the arena after the last.
BlockHeader* after(BlockHeader* block) {
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<uint8_t*>(block) + block->size);
}

}  // namespace

void stringPoolReset() {
    BlockHeader* whole = blockAt(0);
    whole->size = machine::poolMemory().size;
    whole->free = 1;
#ifdef OUTPOST_TEST_HOOKS
    usedBytes = 0;
#endif
}

void* stringPoolTake(uint16_t bytes) {
#ifdef OUTPOST_TEST_HOOKS
    if (allocationsBeforeFailure == 0) return nullptr;
    if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
#endif
    uint32_t needed = (headerBytes + bytes + blockAlignment - 1) & ~(blockAlignment - 1);
    BlockHeader* const end = arenaEnd();
    for (BlockHeader* block = blockAt(0); block != end; block = after(block)) {
        if (!block->free) continue;
        while (after(block) != end && after(block)->free) block->size += after(block)->size;
        if (block->size < needed) continue;
        if (block->size - needed >= headerBytes + blockAlignment) {
            BlockHeader* rest = reinterpret_cast<BlockHeader*>(reinterpret_cast<uint8_t*>(block) + needed);
            rest->size = block->size - needed;
            rest->free = 1;
            block->size = needed;
        }
        block->free = 0;
#ifdef OUTPOST_TEST_HOOKS
        usedBytes += block->size;
#endif
        return block + 1;
    }
    return nullptr;
}

void stringPoolGive(void* bytes) {
    if (bytes == nullptr) return;
    BlockHeader* block = static_cast<BlockHeader*>(bytes) - 1;
    block->free = 1;
#ifdef OUTPOST_TEST_HOOKS
    usedBytes -= block->size;
#endif
}

#ifdef OUTPOST_TEST_HOOKS
void stringPoolFailAfter(int32_t allocations) { allocationsBeforeFailure = allocations; }
uint32_t stringPoolBytesInUse() { return usedBytes; }
#endif
