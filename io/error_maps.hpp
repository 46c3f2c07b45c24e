// The two maps from DOS's own failure codes to the program's error numbers.
#pragma once
#include <cstdint>

#include "fail/error_numbers.hpp"

ErrorNumber errorFromDosCode(uint16_t dosErrorCode);
ErrorNumber errorFromCriticalCode(uint16_t criticalErrorCode);
