#pragma once
// The sign's built-in 5x7 dot font (sign/builtin.font) as rows of text;
// font.h has it, and any other font, as glyphs.

namespace sign {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// The glyph of `code`, 7 dot rows top first, each 5 chars, '#' lit and '.' dark;
// nullptr for a code without one (the 5x7 font covers 32..126).
const char *const *glyph(unsigned char code);

} // namespace sign
