// The start of a .COM image: the guards, the stack, .bss zeroed, the
// terminate address taken, static constructors run, then the program. Also
// the memory helpers that the compiler may call, since no library is linked.
#include <cstddef>
#include <cstdint>

#include "fail/error_numbers.hpp"
#include "machine/dos/dos_program.hpp"
#include "machine/dos/interrupts.hpp"
#include "machine/dos/terminate.hpp"

extern "C" {
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();

[[noreturn]] void dosStart();
}

// The refusals' exit statuses: 80 lies outside the error table; 7 is its
// "DOS ran out of memory".
static_assert(errorNoDosMemory == 7, "the memory refusal ends with the out-of-memory number");

// The first instructions run on any x86, so up to the CPU check they are 8086
// code: an 8086 runs an operand-size prefix as a jump, a 286 faults on it.
// Then: memory DOS gave (PSP offset 2, the paragraph past the block) against
// what code, data, pool and stack need (com.ld); the stack at the top of the
// block or of the segment; .bss zeroed up to the pool, which needs no zeroing,
// four bytes a pass (com.ld aligns .bss to 4): each pass of a repeated string
// instruction costs as much as any instruction.
asm(".pushsection .text.entry,\"ax\",@progbits\n"
    ".code16\n"
    ".globl _start\n"
    "_start:\n\t"
    "cld\n\t"
    "pushfw\n\t"
    "popw %si\n\t"  // the flags as found, put back once the CPU is known
    // 8086 and 80186: FLAGS bits 12-15 cannot be cleared.
    "movw %si, %ax\n\t"
    "andb $0x0F, %ah\n\t"
    "pushw %ax\n\t"
    "popfw\n\t"
    "pushfw\n\t"
    "popw %ax\n\t"
    "cmpb $0xF0, %ah\n\t"
    "jae .LoldCpu\n\t"
    // 286 in real mode: they cannot be set.
    "orb $0xF0, %ah\n\t"
    "pushw %ax\n\t"
    "popfw\n\t"
    "pushfw\n\t"
    "popw %ax\n\t"
    "testb $0xF0, %ah\n\t"
    "jz .LoldCpu\n\t"
    "pushw %si\n\t"
    "popfw\n\t"
    // Paragraphs DOS gave: the whole segment, or at least what com.ld needs.
    "movw 2, %ax\n\t"
    "movw %cs, %bx\n\t"
    "subw %bx, %ax\n\t"
    "jb .LnoMemory\n\t"
    "cmpw $0x1000, %ax\n\t"
    "jae .LwholeSegment\n\t"
    "cmpw $__least_paragraphs, %ax\n\t"
    "jb .LnoMemory\n\t"
    "shlw $4, %ax\n\t"
    "movzwl %ax, %esp\n\t"
    "jmp .LstackSet\n"
    ".LwholeSegment:\n\t"
    "movl $0xFFFE, %esp\n"
    ".LstackSet:\n\t"
    "movw $__bss_start, %di\n\t"
    "movw $__bss_dwords, %cx\n\t"
    "xorl %eax, %eax\n\t"
    "rep stosl\n\t"
    "jmp dosStart\n"
    ".LoldCpu:\n\t"
    "movw $.LoldCpuText, %dx\n\t"
    "movb $80, %bl\n\t"
    "jmp .Lrefuse\n"
    ".LnoMemory:\n\t"
    "movw $.LnoMemoryText, %dx\n\t"
    "movb $7, %bl\n"
    ".Lrefuse:\n\t"
    "movb $0x09, %ah\n\t"  // printString
    "int $0x21\n\t"
    "movb $0x4C, %ah\n\t"  // exitProgram
    "movb %bl, %al\n\t"
    "int $0x21\n"
    ".LoldCpuText:\n\t"
    ".ascii \"OUTPOST needs an 80386 or later.\\r\\n$\"\n"
    ".LnoMemoryText:\n\t"
    ".ascii \"OUTPOST needs more free memory.\\r\\n$\"\n"
    ".code16gcc\n"
    ".popsection");

extern "C" {

__attribute__((used)) void dosStart() {
    terminateAddressTake();
    for (void (**constructor)() = __init_array_start; constructor != __init_array_end; ++constructor)
        (*constructor)();
    dosProgramMain();
}

// One string instruction: ES is DS throughout the program (the gates keep it),
// and DF is cleared first, as a BIOS or DOS call may have left it set.
void* memcpy(void* to, const void* from, size_t count) {
    void* out = to;
    asm volatile("cld\n\trep movsb" : "+D"(out), "+S"(from), "+c"(count) : : "memory", "cc");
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
}
