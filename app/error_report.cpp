// Formats the report into a fixed buffer: the failure path takes nothing from
// the string pool, which may be the very thing that ran out.
#include "app/program_end.hpp"
#include "io/console.hpp"

uint16_t formatNumber(char* out, uint16_t number) {
    char digits[5];
    uint16_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number = static_cast<uint16_t>(number / 10);
    } while (number != 0);
    uint16_t length = 0;
    out[length++] = ' ';
    while (count != 0) out[length++] = digits[--count];
    out[length++] = ' ';
    return length;
}

namespace {

uint16_t append(char* out, uint16_t at, const char* text) {
    while (*text != '\0') out[at++] = *text++;
    return at;
}

}  // namespace

void endWithReport(ErrorNumber number, Location location) {
    char report[40];
    uint16_t length = append(report, 0, "\rError");
    length = static_cast<uint16_t>(length + formatNumber(report + length, number));
    length = append(report, length, " at pgm-ctr:");
    length = static_cast<uint16_t>(length + formatNumber(report + length, location));
    screenWrite(TextView{report, length});
    finishProgram(static_cast<uint8_t>(number));
}
