/* OUTPOST.COM: one flat image loaded by DOS at offset 100h of its segment,
   the entry first. Neither the pool nor .bss is in the file: the start code
   zeroes .bss; the pool needs no zeroing, as its reset writes its one header. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The stack below the top of memory: 768 bytes for the program's own calls
   (a check that follows batch files CALLed as deep as it goes uses the most,
   about 600; bench.sh prints the deepest use of a launch and a setup, and the
   scripted memory guard fails a run that leaves less than 512 bytes
   untouched), and 512 for the BIOS, DOS and resident programs whose
   interrupts run on it. */
STACK_RESERVE = 0x500;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.entry))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(.init_array .init_array.* .ctors .ctors.*))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  .noinit (NOLOAD) : { *(.bss.noinit) }
  .bss ALIGN(ADDR(.noinit) + SIZEOF(.noinit), 4) (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.got*) *(.interp) *(.dynamic) }
}

/* The start zeroes .bss four bytes at a time. */
__bss_dwords = (__bss_end - __bss_start) / 4;
/* The least memory the start accepts from DOS, counted from the PSP. */
__least_paragraphs = (__bss_end + STACK_RESERVE + 15) / 16;
ASSERT(__bss_end + STACK_RESERVE <= 0xFFFE, "OUTPOST.COM: code, data and string pool leave too little stack")
/* A run fits in 24 KB, PSP included: each KB more is a board with resident programs where it cannot run. */
ASSERT(__least_paragraphs <= 24576 / 16, "a DOS program: code, data, string pool and stack need more than 24 KB")
