// The one place that calls the machine's file services: each call clears the
// critical-error note, makes the DOS call, reads the note and turns a failure
// into the program's error number; valueOrFail hands that number to runError.
#pragma once
#include <cstdint>

#include "fail/error_numbers.hpp"

// io's own names for the machine's access and seek origins: callers of io never see the machine.
enum class FileAccess : uint8_t { read = 0, write = 1, readWrite = 2 };
enum class SeekOrigin : uint8_t { start = 0, current = 1, end = 2 };

struct [[nodiscard]] FileResult {
    uint32_t value;
    ErrorNumber error;  // errorNone on success
    bool dosSucceeded;  // DOS itself reported success (value is its result)
};
// Eight bytes come back in two registers (EDX:EAX in 32-bit code); more would go through memory.
static_assert(sizeof(FileResult) == 8, "FileResult fits in two registers");

FileResult dosCreate(const char* name);
FileResult dosOpen(const char* name, FileAccess access);
FileResult dosClose(uint16_t handle);
FileResult dosRead(uint16_t handle, void* buffer, uint16_t count);
FileResult dosWrite(uint16_t handle, const void* bytes, uint16_t count);  // short: 61
FileResult dosSeek(uint16_t handle, int32_t offset, SeekOrigin from);

// Only DOS's own verdict counts for a directory change, never a critical note.
[[nodiscard]] bool dosChangeDirectory(const char* path);

// The result's value, or the report of its error at `at`.
uint32_t valueOrFail(FileResult result, Location at);
