/*
 * Turns the built-in font's columns into rows of '#' and '.' text, which glyph() hands out from a
 * table filled on its first call.
 */
#include "glyphs.h"

#include "font.h"

#include <array>
#include <cassert>

namespace sign {

namespace {

// The built-in font's glyphs as rows of text, made once from sign/builtin.font.
struct RowTable {
    // One char more than the width, and zero from the start, so each row is a terminated string.
    std::array<std::array<std::array<char, kGlyphWidth + 1>, kGlyphHeight>, 256> text{};
    std::array<std::array<const char *, kGlyphHeight>, 256> rows{};
    std::array<bool, 256> has{};
};

RowTable makeRowTable()
{
    RowTable table;
    const Font font;
    assert(font.height() == kGlyphHeight);
    for (int code = 0; code < 256; ++code) {
        // The code is looked up as a Unicode code point; no code page takes part.
        const Glyph g = font.glyph(char32_t(code));
        if (g.isNull())
            continue;
        assert(g.width == kGlyphWidth);
        table.has[code] = true;
        for (int r = 0; r < kGlyphHeight; ++r) {
            for (int c = 0; c < kGlyphWidth; ++c)
                table.text[code][r][c] = g.lit(r, c) ? '#' : '.';
            table.rows[code][r] = table.text[code][r].data();
        }
    }
    return table;
}

} // namespace

const char *const *glyph(unsigned char code)
{
    static const RowTable table = makeRowTable();
    return table.has[code] ? table.rows[code].data() : nullptr;
}

} // namespace sign
