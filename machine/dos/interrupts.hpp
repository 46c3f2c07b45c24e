// The DOS (int 21h) and BIOS (int 10h, int 16h) functions this port calls,
// each named once with the registers it takes and gives, and one gate per
// interrupt. A call's type comes from its function's enum, so a video
// function cannot reach DOS.
#pragma once
#include <cstdint>

namespace interrupts {

// Function numbers go in AH; the comments give the other registers.
enum class DosFunction : uint8_t {
    printString = 0x09,      // DS:DX text ended by '$'
    selectDrive = 0x0E,      // DL drive (0 = A:)
    currentDrive = 0x19,     // gives AL drive (0 = A:)
    setVector = 0x25,        // AL vector, DS:DX handler
    dosVersion = 0x30,       // AL 0; gives AL major, AH minor, BH OEM number
    breakChecking = 0x33,    // AL breakGet: gives DL state; AL breakSet: DL state
    changeDirectory = 0x3B,  // DS:DX path
    createFile = 0x3C,       // CX attributes, DS:DX name; gives AX handle
    openFile = 0x3D,         // AL access, DS:DX name; gives AX handle
    closeFile = 0x3E,        // BX handle
    readFile = 0x3F,         // BX handle, CX count, DS:DX buffer; gives AX bytes read
    writeFile = 0x40,        // BX handle, CX count, DS:DX bytes; gives AX bytes written
    seekFile = 0x42,         // AL method, BX handle, CX:DX offset; gives DX:AX position
    currentFolder = 0x47,    // DL drive (1 = A:), DS:SI 64-byte buffer; fails with 15 for no such drive
    allocateMemory = 0x48,   // BX paragraphs; gives AX segment, or on failure BX the largest free block
    resizeMemory = 0x4A,     // ES block, BX paragraphs
    exitProgram = 0x4C,      // AL status
    childStatus = 0x4D,      // gives AL the status of the program run last
};
// A failed int 21h call sets the carry flag, with DOS's error code in AX.

enum class VideoFunction : uint8_t {
    setMode = 0x00,         // AL mode
    setCursorShape = 0x01,  // CH start line, CL end line
    placeCursor = 0x02,     // BH page, DH row, DL column
    readCursor = 0x03,      // BH page; gives DH row, DL column, CX shape
    readMode = 0x0F,        // gives AL mode, AH columns, BH active page
};

enum class KeyboardFunction : uint8_t {
    readKey = 0x10,     // waits; gives AH scan code, AL character
    keyWaiting = 0x11,  // gives ZF clear and the key in AX when one waits (it stays)
};

// AL values and vectors with a name.
constexpr uint8_t breakGet = 0;
constexpr uint8_t breakSet = 1;
constexpr uint8_t breakAnswerVector = 0x23;
constexpr uint8_t criticalErrorVector = 0x24;
constexpr uint16_t normalAttributes = 0;  // CX of createFile

// The general registers of one call, in and out. Start one with request()
// and set the other registers by name.
template <typename Function>
struct Call {
    uint16_t ax, bx, cx, dx;
};

template <typename Function>
constexpr Call<Function> request(Function function, uint8_t al = 0) {
    return Call<Function>{static_cast<uint16_t>(static_cast<uint8_t>(function) << 8 | al), 0, 0, 0};
}

// BIOS, DOS and resident programs are 16-bit code: they promise nothing about
// the upper halves of the 32-bit registers, nor ES, FS and GS, all of which
// the compiled code takes as unchanged across an asm statement. Each gate
// (interrupts.cpp) keeps them around its int; the four general registers
// are the call's own, in and out. The flags come back as the int left them.
// True when the carry flag came back set: for DOS, a failure.
inline bool call(Call<DosFunction>& r) {
    bool carry;
    asm volatile("callw dosGate" : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(carry) : : "memory");
    return carry;
}

inline void call(Call<VideoFunction>& r) {
    asm volatile("callw videoGate" : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx) : : "memory", "cc");
}

// True when the zero flag came back set: for keyWaiting, no key.
inline bool call(Call<KeyboardFunction>& r) {
    bool zero;
    asm volatile("callw keyboardGate" : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccz"(zero) : : "memory");
    return zero;
}

inline uint16_t offsetOf(const void* pointer) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer)); }

}  // namespace interrupts
