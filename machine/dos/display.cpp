// The display through the video BIOS (int 10h) and its text memory: cells are
// written straight into the active page at B800h (B000h in mode 7), reached
// through FS, which the compiled code never uses itself. FS is loaded at each
// access, so no interrupt or resident program can point it elsewhere. Text
// memory is no object of the program's: the cell accesses clobber no memory,
// so loops over cells keep their offsets in registers.
#include <cstdint>

#include "machine/dos/interrupts.hpp"
#include "machine/dos/terminate.hpp"
#include "machine/machine.hpp"

extern "C" {
__attribute__((used)) uint8_t displayTaken;
__attribute__((used)) uint8_t displayPage;
__attribute__((used)) uint16_t displayStartShape;
__attribute__((used)) uint16_t displayCursor;
}

namespace machine {
namespace {

using interrupts::request;
using interrupts::VideoFunction;
using Registers = interrupts::Call<VideoFunction>;

constexpr uint16_t biosDataSegment = 0x40;
constexpr uint16_t biosActivePage = 0x62;       // byte: the page shown
constexpr uint16_t biosActivePageStart = 0x4E;  // word: its offset in text memory
constexpr uint16_t hiddenShape = 0x2000;        // start line bit 5: no cursor at all

uint16_t textSegment;
uint16_t pageStart;
uint8_t columns;

uint16_t biosDataWord(uint16_t offset) {
    uint16_t value;
    asm volatile("pushw %%gs\n\tmovw %2, %%gs\n\tmovw %%gs:(%1), %0\n\tpopw %%gs"
                 : "=r"(value)
                 : "b"(offset), "r"(biosDataSegment)
                 : "memory");
    return value;
}

// Out of line: each cell access would otherwise carry its own copy.
__attribute__((noinline)) uint16_t cellOffset(uint8_t row, uint8_t column) {
    return static_cast<uint16_t>(pageStart + (row * columns + column) * 2u);
}

// The cursor calls name the page: the active one, whose cells are written.
Registers onActivePage(VideoFunction function) {
    Registers r = request(function);
    r.bx = static_cast<uint16_t>(displayPage << 8);
    return r;
}

}  // namespace

DisplayStart displayStart() {
    Registers mode = request(VideoFunction::readMode);
    interrupts::call(mode);
    columns = static_cast<uint8_t>(mode.ax >> 8);
    textSegment = (mode.ax & 0xFF) == 7 ? 0xB000 : 0xB800;
    pageStart = biosDataWord(biosActivePageStart);
    displayPage = static_cast<uint8_t>(biosDataWord(biosActivePage));
    Registers cursor = onActivePage(VideoFunction::readCursor);
    interrupts::call(cursor);
    displayStartShape = cursor.cx;
    displayCursor = cursor.dx;
    displayTaken = 1;
    return DisplayStart{columns, static_cast<uint8_t>(cursor.dx >> 8), static_cast<uint8_t>(cursor.dx), cursor.cx};
}

void writeCell(uint8_t row, uint8_t column, uint8_t character, uint8_t attribute) {
    uint16_t cell = static_cast<uint16_t>(attribute << 8 | character);
    asm volatile("movw %2, %%fs\n\tmovw %0, %%fs:(%1)" : : "r"(cell), "b"(cellOffset(row, column)), "m"(textSegment));
}

uint16_t readCell(uint8_t row, uint8_t column) {
    uint16_t cell;
    asm volatile("movw %2, %%fs\n\tmovw %%fs:(%1), %0" : "=r"(cell) : "b"(cellOffset(row, column)), "m"(textSegment));
    return cell;
}

// The cells of a page follow one another row by row, so a run is one string
// loop: blanks two cells at a time (rep stosl, and one stosw for an odd
// count), characters with lodsb and stosw. DF is cleared first: a BIOS or
// DOS call may have left it set.
void writeCells(uint8_t row, uint8_t column, const char* characters, uint16_t count, uint8_t attribute) {
    uint16_t cell = static_cast<uint16_t>(attribute << 8 | ' ');
    uint16_t offset = cellOffset(row, column);
    asm volatile(
        "pushw %%es\n\t"
        "movw %[segment], %%es\n\t"
        "cld\n\t"
        "testw %%si, %%si\n\t"
        "jnz 1f\n\t"
        "movzwl %%ax, %%eax\n\t"
        "imull $0x10001, %%eax, %%eax\n\t"
        "shrw $1, %%cx\n\t"
        "rep stosl\n\t"
        "jnc 2f\n\t"
        "stosw\n\t"
        "jmp 2f\n"
        "1:\n\t"
        "lodsb\n\t"
        "stosw\n\t"
        "loop 1b\n"
        "2:\n\t"
        "popw %%es"
        : "+S"(characters), "+c"(count), "+a"(cell), "+D"(offset)
        : [segment] "m"(textSegment)
        : "memory", "cc");
}

void placeCursor(uint8_t row, uint8_t column) {
    Registers r = onActivePage(VideoFunction::placeCursor);
    r.dx = static_cast<uint16_t>(row << 8 | column);
    displayCursor = r.dx;
    interrupts::call(r);
}

void setCursorShape(uint16_t shape) {
    Registers r = request(VideoFunction::setCursorShape);
    r.cx = shape;
    interrupts::call(r);
}

void hideCursor() { setCursorShape(hiddenShape); }

}  // namespace machine
