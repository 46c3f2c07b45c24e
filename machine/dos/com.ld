/* OUTPOST.COM: one flat image loaded by DOS at offset 100h of its segment,
   the entry first. .bss is not in the file; the start code zeroes it. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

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
  __file_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    __bss_end = .;
  }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.got*) *(.interp) *(.dynamic) }
}

/* The stack grows down from FFFEh; keep 6 KiB for it above the data. */
ASSERT(__bss_end <= 0xE800, "OUTPOST.COM: code, data and string pool leave too little stack")
