// The command tail: the program takes no arguments but the requests for its
// usage screen and for the check of an installation; any other tail is ignored.
#pragma once
#include <cstdint>

enum class TailRequest : uint8_t { none, help, check };

// From the tail's first word: /? or /h (either case) asks for help, /CHECK
// (any case) for the check; anything else asks for nothing.
TailRequest requestOfTail();
