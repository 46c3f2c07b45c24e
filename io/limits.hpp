// The few tunables of the core, each with the reason for its value.
#pragma once
#include <cstdint>

#include "machine/machine.hpp"

// The string pool holds every string value and channel entry. On DOS it shares
// one 64 KiB segment with code and stack, and must take the largest channel
// entry, a mode R record buffer of 32,735 bytes. Every build uses this size.
constexpr uint32_t poolBytes = 40960;

constexpr uint16_t longestValue = 32767;       // a string value's longest length
constexpr uint16_t longestReadValue = 255;     // a field, a line or a typed answer
using machine::longestDosName;                 // names and paths are cut to this: the port's limit
constexpr uint16_t readBlockBytes = 128;       // one DOS read per block of input
constexpr uint16_t longestRecordLength = 32735;
constexpr uint8_t endMarker = 0x1A;            // ends the data of a text file
