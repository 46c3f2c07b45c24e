// What a .COM built on this port supplies: the program's own start, called
// once the image is set up. OUTPOST.COM and the test helpers each have one.
#pragma once

extern "C" [[noreturn]] void dosProgramMain();
