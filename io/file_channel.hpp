// File channels: numbered handles on open disk files with a mode letter and,
// for input, a 128-byte read buffer. Entries live in the string pool.
#pragma once
#include <cstdint>

#include "fail/error_numbers.hpp"
#include "io/string_value.hpp"

struct Channel {
    Channel* next;          // the table, in the order of opening
    int16_t number;
    uint16_t handle;
    char mode;              // 'A', 'B', 'I', 'O' or 'R'
    uint16_t readIndex;     // next unread byte of buffer
    uint8_t buffer[1];      // for I 128 bytes and a stop byte (endMarker) after them; the record length for R
};

void channelTableReset();

void openChannel(TextView name, TextView mode, uint16_t recordLength, int16_t number, Location at);

// The file's whole length now, whatever has been read or written.
uint32_t channelLength(int16_t number, Location at);

// Closes every channel; a close failure is reported after all are released.
void closeAll(Location at);

// Closes every channel and reports nothing: the program's end.
void releaseAllChannels();

// A name as DOS takes it, upper-cased, cut to 255 bytes and zero-terminated,
// in the one buffer of the DOS call under way: good until the next call here.
const char* dosNameOf(TextView name);

// Error 76 for any failure; never changes the current drive.
void changeDirectory(TextView path, Location at);

// The current drive, 'A'-'Z'.
char currentDriveLetter();

// Makes the drive current; error 76 at `at` when DOS does not take it.
void makeDriveCurrent(char letter, Location at);

// The open channel of that number in one of the accepted modes (a string of
// mode letters), else error 54.
Channel& channelForUse(int16_t number, const char* acceptedModes, Location at);

// Reads the next block of an input channel into its buffer, one DOS read;
// after a short read the end marker follows the last byte delivered.
void fillReadBuffer(Channel& channel, Location at);

// An input channel read on from this offset of its file: its buffer is
// dropped and refilled from there by the next read.
void seekChannel(int16_t number, uint32_t offset, Location at);
