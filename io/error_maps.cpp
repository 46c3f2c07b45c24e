#include "io/error_maps.hpp"

namespace {

// DOS error codes 0-18; every code above 18 is 51.
const uint8_t byDosCode[19] = {
    51, 51, 53, 76, 67, 75, 51, 51, 7, 51, 51, 51, 51, 51, 51, 53, 75, 74, 53,
};

// Critical-error codes 0-15.
const uint8_t byCriticalCode[16] = {
    70, 57, 71, 51, 72, 51, 72, 72, 72, 27, 72, 72, 57, 51, 51, 51,
};

}  // namespace

ErrorNumber errorFromDosCode(uint16_t code) {
    return static_cast<ErrorNumber>(code < sizeof byDosCode ? byDosCode[code] : uint8_t{errorDeviceIo});
}

ErrorNumber errorFromCriticalCode(uint16_t code) {
    return static_cast<ErrorNumber>(code < sizeof byCriticalCode ? byCriticalCode[code] : uint8_t{errorDeviceIo});
}
