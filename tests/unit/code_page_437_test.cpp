// Screen bytes as the Linux terminal shows them: code page 437 in UTF-8.
#include <gtest/gtest.h>

#include "machine/host/code_page_437.hpp"

namespace {

// 00h and FFh both look empty but are kept apart: the first gives an ordinary space, the second
// the no-break space U+00A0.
TEST(CodePage437, EachByteIsItsPcGlyph) {
    struct Case {
        uint8_t byte;
        const char* utf8;
    } cases[] = {
        {'A', "A"}, {' ', " "}, {'~', "~"}, {0x00, " "}, {0x01, "\u263A"}, {0x1A, "\u2192"}, {0x7F, "\u2302"},
        {0x80, "\u00C7"}, {0x9B, "\u00A2"}, {0xB0, "\u2591"}, {0xC4, "\u2500"}, {0xCD, "\u2550"},
        {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xF8, "\u00B0"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
    };
    for (const Case& c : cases) {
        std::string out;
        host::appendCodePage437(out, c.byte);
        // Without the cast the stream would print the byte as a character, not as a number.
        EXPECT_EQ(out, c.utf8) << int(c.byte);
    }
}

TEST(CodePage437, EveryByteGivesOneWellFormedCharacter) {
    for (int byte = 0; byte < 256; ++byte) {
        std::string out;
        host::appendCodePage437(out, static_cast<uint8_t>(byte));
        ASSERT_FALSE(out.empty()) << byte;
        // Unsigned, because a lead byte such as E2h is negative where char is signed and would
        // pass as below 80h.
        unsigned char lead = static_cast<unsigned char>(out[0]);
        // 80h gives U+00C7, lead C3h, so two bytes; 1Ah gives U+2192, lead E2h, so three.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : 2;
        EXPECT_EQ(out.size(), length) << byte;
        if (byte >= 0x20 && byte < 0x7F) {
            EXPECT_EQ(out, std::string(1, static_cast<char>(byte))) << byte;
        }
    }
}

}  // namespace
