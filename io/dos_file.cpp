/*
 * Brackets DOS file calls between a cleared critical-error note and a judgement of the outcome.
 * The note is cleared first so that one left by an earlier call is not charged to this one;
 * judgedInPlace then merges it with DOS's own result. Errors come back as values, and valueOrFail
 * turns one into the end of the run.
 */
#include "io/dos_file.hpp"

#include "fail/run_error.hpp"
#include "io/code_generation.hpp"
#include "io/error_maps.hpp"
#include "machine/machine.hpp"

// dosOpen and dosSeek cast these enums across by number, so both sides must keep equal values.
static_assert(static_cast<int>(machine::Access::readWrite) == static_cast<int>(FileAccess::readWrite) &&
                  static_cast<int>(machine::Access::write) == static_cast<int>(FileAccess::write) &&
                  static_cast<int>(machine::SeekFrom::end) == static_cast<int>(SeekOrigin::end) &&
                  static_cast<int>(machine::SeekFrom::current) == static_cast<int>(SeekOrigin::current),
              "io's names stand for the machine's values");

namespace {

// A critical error counts for the call in which it arose, even when DOS
// itself then reports success.
OUTPOST_ALWAYS_INLINE FileResult judgedInPlace(machine::DosResult result) {
    // A negative note means none arose. A note outranks DOS's own error code, yet the value and
    // DOS's success flag are still passed on.
    int16_t critical = machine::criticalNote();
    if (critical >= 0)
        return FileResult{result.value, errorFromCriticalCode(static_cast<uint16_t>(critical)), !result.failed};
    if (result.failed) return FileResult{0, errorFromDosCode(result.errorCode), false};
    return FileResult{result.value, errorNone, true};
}

// Out of line for every call but the hottest, a write.
OUTPOST_NEVER_INLINE FileResult judged(machine::DosResult result) { return judgedInPlace(result); }

}  // namespace

FileResult dosCreate(const char* name) {
    machine::clearCriticalNote();
    return judged(machine::createFile(name));
}

FileResult dosOpen(const char* name, FileAccess access) {
    machine::clearCriticalNote();
    return judged(machine::openFile(name, static_cast<machine::Access>(access)));
}

FileResult dosClose(uint16_t handle) {
    machine::clearCriticalNote();
    return judged(machine::closeFile(handle));
}

FileResult dosRead(uint16_t handle, void* buffer, uint16_t count) {
    machine::clearCriticalNote();
    return judged(machine::readFile(handle, buffer, count));
}

FileResult dosWrite(uint16_t handle, const void* bytes, uint16_t count) {
    machine::clearCriticalNote();
    FileResult result = judgedInPlace(machine::writeFile(handle, bytes, count));
    // DOS reports a full disk as success with a short count: 100 of 128 bytes written becomes
    // errorDiskFull. An error already found is kept.
    if (result.error == errorNone && result.value < count) result.error = errorDiskFull;
    return result;
}

FileResult dosSeek(uint16_t handle, int32_t offset, SeekOrigin from) {
    machine::clearCriticalNote();
    return judged(machine::seekFile(handle, offset, static_cast<machine::SeekFrom>(from)));
}

bool dosChangeDirectory(const char* path) {
    machine::clearCriticalNote();
    return !machine::changeDirectory(path).failed;
}

// The error alone decides, so a call DOS completed but that left a critical note ends the run too.
uint32_t valueOrFail(FileResult result, Location at) {
    if (result.error != errorNone) runError(result.error, at);
    return result.value;
}
