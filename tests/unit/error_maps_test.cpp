// Both maps, every code: DOS error codes 0-255 and critical-error codes 0-255
// (a byte in DI; the table ends at 15), each checked through a failing DOS
// call of the program and directly.
#include "io/error_maps.hpp"
#include "io/file_channel.hpp"
#include "tests/unit/harness.hpp"

namespace {

int expectedForDosCode(int code) {
    switch (code) {
        case 2: case 15: case 18: return 53;
        case 3: return 76;
        case 4: return 67;
        case 5: case 16: return 75;
        case 8: return 7;
        case 17: return 74;
        default: return 51;
    }
}

int expectedForCriticalCode(int code) {
    switch (code) {
        case 0: return 70;
        case 1: case 12: return 57;
        case 2: return 71;
        case 4: case 6: case 7: case 8: case 10: case 11: return 72;
        case 9: return 27;
        default: return 51;  // 3, 5, 13-15, and every code past the table
    }
}

// An input open fails with the fault; its number is the report's.
int numberFromOpen(fake::FaultKind kind, uint16_t code) {
    fake::reset();
    fake::putFile("C:\\X", "x");
    fake::setFault({0, kind, code, "open"});
    return runStep([] { openChannel(text("X"), text("i"), 128, 1, 1); }).error;
}

TEST(ErrorMaps, EveryDosErrorCode) {
    for (int code = 0; code <= 255; ++code) {
        EXPECT_EQ(errorFromDosCode(static_cast<uint16_t>(code)), expectedForDosCode(code)) << code;
        EXPECT_EQ(numberFromOpen(fake::FaultKind::dosCode, static_cast<uint16_t>(code)), expectedForDosCode(code)) << code;
    }
}

TEST(ErrorMaps, EveryCriticalErrorCodeAlsoWhenDosReportsSuccess) {
    for (int code = 0; code <= 255; ++code) {
        EXPECT_EQ(errorFromCriticalCode(static_cast<uint16_t>(code)), expectedForCriticalCode(code)) << code;
        EXPECT_EQ(numberFromOpen(fake::FaultKind::criticalCode, static_cast<uint16_t>(code)), expectedForCriticalCode(code)) << code;
        EXPECT_EQ(numberFromOpen(fake::FaultKind::criticalButSucceeds, static_cast<uint16_t>(code)), expectedForCriticalCode(code)) << code;
        EXPECT_EQ(fake::openHandles(), 0) << code;
    }
}

TEST(ErrorMaps, TheCriticalNoteCountsOnlyForItsOwnCall) {
    fake::reset();
    fake::putFile("C:\\X", "x");
    fake::setFault({0, fake::FaultKind::criticalButSucceeds, 2, "seek"});
    Outcome outcome = runStep([] { openChannel(text("X"), text("r"), 128, 1, 1); });
    EXPECT_EQ(outcome.error, 71);  // the open before it went through
    EXPECT_EQ(fake::openHandles(), 0);
}

}  // namespace
