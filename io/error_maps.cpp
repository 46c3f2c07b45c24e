#include "io/error_maps.hpp"

namespace {

// DOS error codes 0-18, by what DOS meant; every code above 18 is errorDeviceIo.
const ErrorNumber byDosCode[] = {
    errorDeviceIo,       // 0: no error, yet the call failed
    errorDeviceIo,       // 1: invalid function
    errorFileNotFound,   // 2: file not found
    errorPathNotFound,   // 3: path not found
    errorTooManyFiles,   // 4: no handle left
    errorAccessDenied,   // 5: access denied
    errorDeviceIo,       // 6: invalid handle
    errorDeviceIo,       // 7: memory control blocks destroyed
    errorNoDosMemory,    // 8: insufficient memory
    errorDeviceIo,       // 9: invalid memory block address
    errorDeviceIo,       // 10: invalid environment
    errorDeviceIo,       // 11: invalid format
    errorDeviceIo,       // 12: invalid access code
    errorDeviceIo,       // 13: invalid data
    errorDeviceIo,       // 14: reserved
    errorFileNotFound,   // 15: invalid drive
    errorAccessDenied,   // 16: attempt to remove the current directory
    errorNotSameDevice,  // 17: not the same device
    errorFileNotFound,   // 18: no more files
};
static_assert(sizeof byDosCode / sizeof byDosCode[0] == 19, "one row for each DOS error code 0-18");

// Critical-error codes 0-15, as int 24h gives them in DI.
const ErrorNumber byCriticalCode[] = {
    errorWriteProtected,  // 0: write-protected disk
    errorUnknownUnit,     // 1: unknown unit
    errorNotReady,        // 2: drive not ready
    errorDeviceIo,        // 3: unknown command
    errorDiskFault,       // 4: data error (CRC)
    errorDeviceIo,        // 5: bad request structure length
    errorDiskFault,       // 6: seek error
    errorDiskFault,       // 7: unknown media type
    errorDiskFault,       // 8: sector not found
    errorOutOfPaper,      // 9: printer out of paper
    errorDiskFault,       // 10: write fault
    errorDiskFault,       // 11: read fault
    errorUnknownUnit,     // 12: general failure
    errorDeviceIo,        // 13: sharing violation
    errorDeviceIo,        // 14: lock violation
    errorDeviceIo,        // 15: invalid disk change
};
static_assert(sizeof byCriticalCode / sizeof byCriticalCode[0] == 16, "one row for each critical-error code 0-15");

}  // namespace

ErrorNumber errorFromDosCode(uint16_t code) {
    return code < sizeof byDosCode / sizeof byDosCode[0] ? byDosCode[code] : errorDeviceIo;
}

ErrorNumber errorFromCriticalCode(uint16_t code) {
    return code < sizeof byCriticalCode / sizeof byCriticalCode[0] ? byCriticalCode[code] : errorDeviceIo;
}
