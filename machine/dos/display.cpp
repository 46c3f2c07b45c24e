// The display through the video BIOS (int 10h) and its text memory: cells are
// written straight into B800h (B000h in mode 7), reached through FS, which
// the compiled code never uses itself.
#include <cstdint>

#include "machine/machine.hpp"

namespace machine {
namespace {

uint16_t pageStart;  // offset of page 0 in text memory
uint8_t columns;

struct VideoRegisters {
    uint16_t ax, bx, cx, dx;
};

void callVideo(VideoRegisters& r) {
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
                 :
                 : "memory", "cc");
}

uint16_t biosDataWord(uint16_t offset) {
    uint16_t value;
    asm volatile("pushw %%gs\n\tmovw $0x40, %%ax\n\tmovw %%ax, %%gs\n\tmovw %%gs:(%%bx), %%ax\n\tpopw %%gs"
                 : "=a"(value)
                 : "b"(offset)
                 : "memory");
    return value;
}

uint16_t cellOffset(uint8_t row, uint8_t column) {
    return static_cast<uint16_t>(pageStart + (row * columns + column) * 2u);
}

}  // namespace

DisplayStart displayStart() {
    VideoRegisters mode{0x0F00, 0, 0, 0};
    callVideo(mode);
    columns = static_cast<uint8_t>(mode.ax >> 8);
    uint16_t segment = (mode.ax & 0xFF) == 7 ? 0xB000 : 0xB800;
    asm volatile("movw %0, %%fs" : : "r"(segment));
    pageStart = biosDataWord(0x4E);
    VideoRegisters cursor{0x0300, 0, 0, 0};
    callVideo(cursor);
    return DisplayStart{columns, static_cast<uint8_t>(cursor.dx >> 8), static_cast<uint8_t>(cursor.dx), cursor.cx};
}

void writeCell(uint8_t row, uint8_t column, uint8_t character, uint8_t attribute) {
    uint16_t cell = static_cast<uint16_t>(attribute << 8 | character);
    asm volatile("movw %0, %%fs:(%1)" : : "r"(cell), "b"(cellOffset(row, column)) : "memory");
}

uint16_t readCell(uint8_t row, uint8_t column) {
    uint16_t cell;
    asm volatile("movw %%fs:(%1), %0" : "=r"(cell) : "b"(cellOffset(row, column)) : "memory");
    return cell;
}

void placeCursor(uint8_t row, uint8_t column) {
    VideoRegisters r{0x0200, 0, 0, static_cast<uint16_t>(row << 8 | column)};
    callVideo(r);
}

void setCursorShape(uint16_t shape) {
    VideoRegisters r{0x0100, 0, shape, 0};
    callVideo(r);
}

void hideCursor() { setCursorShape(0x2000); }

}  // namespace machine
