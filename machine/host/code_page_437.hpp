// Screen cells to terminal text: a byte of the display's character set, code
// page 437, as UTF-8. Control codes stored in cells show as their PC glyphs.
#pragma once
#include <cstdint>
#include <string>

namespace host {
void appendCodePage437(std::string& out, uint8_t character);
}
