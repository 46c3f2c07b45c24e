// What the check of an installation asks of DOS beyond the file calls: which
// DOS it is, each drive's current directory, and the PATH in the environment block DOS gave the program.
#include "machine/dos/interrupts.hpp"
#include "machine/machine.hpp"

namespace machine {
namespace {

constexpr uint16_t pspEnvironmentSegment = 0x2C;  // word: the environment block's segment

// Room for a current directory as 47h gives it, and for the PATH's value:
// each written before it is read, so the start need not zero them.
__attribute__((section(".bss.noinit"))) char folderOf47h[64];
__attribute__((section(".bss.noinit"))) char pathValue[longestDosName];

// One byte of another segment, reached through GS as the display's BIOS reads are.
uint8_t farByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("pushw %%gs\n\tmovw %2, %%gs\n\tmovb %%gs:(%1), %0\n\tpopw %%gs"
                 : "=q"(value)
                 : "b"(offset), "r"(segment)
                 : "memory");
    return value;
}

}  // namespace

const char* currentFolder(char letter, uint16_t& errorCode) {
    // SI is not a register of the gate's calls: it is set here, and the gate keeps it.
    uint16_t ax = static_cast<uint16_t>(static_cast<uint8_t>(interrupts::DosFunction::currentFolder) << 8);
    uint16_t dx = static_cast<uint16_t>(letter - 'A' + 1);
    bool failed;
    asm volatile("callw dosGate"
                 : "+a"(ax), "+d"(dx), "=@ccc"(failed)
                 : "S"(interrupts::offsetOf(folderOf47h))
                 : "bx", "cx", "memory");
    errorCode = ax;
    return failed ? nullptr : folderOf47h;
}

DosVersion dosVersion() {
    uint16_t ax = static_cast<uint16_t>(static_cast<uint8_t>(interrupts::DosFunction::dosVersion) << 8);
    uint16_t bx = 0;
    asm volatile("callw dosGate" : "+a"(ax), "+b"(bx) : : "cx", "dx", "memory", "cc");
    return DosVersion{static_cast<uint8_t>(ax), static_cast<uint8_t>(ax >> 8), static_cast<uint8_t>(bx >> 8)};
}

SearchPath searchPath() {
    uint16_t segment = *reinterpret_cast<const volatile uint16_t*>(pspEnvironmentSegment);
    uint16_t length = 0;
    // Entries "NAME=value", each ended by a zero byte; an empty entry ends the block.
    for (uint16_t at = 0; segment != 0 && farByte(segment, at) != 0;) {
        const char* name = "PATH=";
        while (*name != '\0' && farByte(segment, at) == static_cast<uint8_t>(*name)) ++name, ++at;
        if (*name == '\0') {
            for (uint8_t byte; (byte = farByte(segment, at)) != 0 && length < longestDosName; ++at)
                pathValue[length++] = static_cast<char>(byte);
            break;
        }
        while (farByte(segment, at) != 0) ++at;
        ++at;
    }
    return SearchPath{pathValue, length};
}

}  // namespace machine
