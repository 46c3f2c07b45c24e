// The PC's character set: each byte as the glyph code page 437 draws for it.
#include "machine/host/code_page_437.hpp"

namespace host {
namespace {

// Indexed by the byte itself. No entry is a control code, so a cell holding 0x1B shows a left
// arrow instead of starting an escape sequence, and a zero byte becomes a space.
const char16_t lowGlyphs[32] = {
    u' ',    u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};

// Indexed by the byte less 0x80, so the order is fixed: 0xC4 is entry 68, the horizontal line.
const char16_t highGlyphs[128] = {
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',
};

}  // namespace

// Adds one to three bytes per cell, so the length of out is no count of columns.
void appendCodePage437(std::string& out, uint8_t character) {
    // 0x7F needs its own case: it lies below 0x80 and would otherwise go out as the DEL control.
    char16_t glyph = character < 0x20 ? lowGlyphs[character]
                     : character == 0x7F ? u'\u2302'
                     : character >= 0x80 ? highGlyphs[character - 0x80]
                                         : static_cast<char16_t>(character);
    // Three lengths are enough, since no glyph in the tables needs a surrogate pair.
    if (glyph < 0x80) {
        out += static_cast<char>(glyph);
    } else if (glyph < 0x800) {
        // Byte 0x82 is U+00E9 and becomes C3 A9.
        out += static_cast<char>(0xC0 | glyph >> 6);
        out += static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
        // Byte 0xC4 is U+2500 and becomes E2 94 80.
        out += static_cast<char>(0xE0 | glyph >> 12);
        out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (glyph & 0x3F));
    }
}

}  // namespace host
