// The core's code-generation knobs, in one place as luaconf.h keeps Lua's:
// hints to the compiler about size and speed, none of which changes what the
// code does. Every build takes them; they pay off in OUTPOST.COM, where each
// byte of code is memory a board's resident programs cannot have. CHANGE one
// here, then measure OUTPOST.COM's size (make bench) before and after.
#pragma once

// A small function that one or two hot loops call: its body in the caller,
// where the values it works on stay in registers.
#define OUTPOST_ALWAYS_INLINE __attribute__((always_inline)) inline

// The one copy that the callers of an inlined body share, where a copy in
// each would cost more bytes than the call.
#define OUTPOST_NEVER_INLINE __attribute__((noinline))

// Everything the function calls inlined into it: a loop over bytes with
// upperCase in it, not a call at every byte.
#define OUTPOST_FLATTEN __attribute__((flatten))

// Storage always written before it is read, which the program's start need
// not zero. OUTPOST.COM's link (machine/dos/com.ld) keeps this section apart
// from .bss, which its start zeroes; other links take it into .bss.
#define OUTPOST_UNZEROED __attribute__((section(".bss.noinit")))

// A copy of N bytes (N > 0, neither pointer null): the compiler's own, which
// it may turn into one string instruction where a loop costs several a byte.
// The core has no C library to take memcpy from.
#define OUTPOST_COPY_BYTES(to, from, n) __builtin_memcpy(to, from, n)
