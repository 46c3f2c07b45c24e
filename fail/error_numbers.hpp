// The program's error numbers and the location number that says which step
// failed. Every failure report carries one of each.
#pragma once
#include <cstdint>

using Location = uint16_t;

enum ErrorNumber : uint8_t {
    errorNone = 0,
    errorBadRecordLength = 5,   // mode R with a record length outside 1-32,735
    errorNoDosMemory = 7,       // DOS error 8
    errorUnsafeDropValue = 13,  // a door.sys value that would change the batch line ("type mismatch")
    errorPoolFull = 14,         // the string pool has no room
    errorValueTooLong = 15,     // a joined value over 32,767 bytes
    errorOutOfPaper = 27,       // critical error 9
    errorDeviceIo = 51,         // the DOS and critical codes with no number of their own
    errorFileNotFound = 53,
    errorBadChannel = 54,       // no such channel open, or a mode the step does not take
    errorChannelOpen = 55,
    errorUnknownUnit = 57,      // critical errors 1 and 12
    errorDiskFull = 61,
    errorEndOfData = 62,
    errorEmptyName = 64,
    errorTooManyFiles = 67,
    errorWriteProtected = 70,
    errorNotReady = 71,
    errorDiskFault = 72,        // data, seek, media, sector, read and write faults
    errorNotSameDevice = 74,
    errorAccessDenied = 75,
    errorPathNotFound = 76,
};
