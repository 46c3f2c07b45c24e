// The gates of interrupts.hpp: near routines that keep what the compiled code
// relies on around one int. They are called with a 16-bit return address
// (callw, retw), the shortest call in a single segment. FS and GS are not
// kept: the compiled code never uses them, and each access through them
// (display.cpp) loads its segment first.
asm(".pushsection .text\n"
    ".macro gate name, vector\n"
    "\\name:\n\t"
    "pushl %esi\n\tpushl %edi\n\tpushl %ebp\n\t"
    "pushw %es\n\t"
    "int $\\vector\n\t"
    "popw %es\n\t"
    "popl %ebp\n\tpopl %edi\n\tpopl %esi\n\t"
    "retw\n"
    ".endm\n"
    "gate dosGate, 0x21\n"
    "gate videoGate, 0x10\n"
    "gate keyboardGate, 0x16\n"
    ".popsection");
