#pragma once
// Reading a BDF 2.1 font (the X Window System's bitmap font format; a PCF
// font becomes one with pcf2bdf) for the sign.
//
//   font::FontRead read = font::readBdf(fileBytes);
//   if (!read.ok()) fail(read.error);         // "Line 40: ..."
//
// What is read: STARTFONT, FONT (the name), FONTBOUNDINGBOX (the font's box:
// its height is the font's, 1 to 16 dots, and its bottom is the baseline's
// place; a taller one is measured, see readBdf), the properties
// CHARSET_REGISTRY, CHARSET_ENCODING, FONT_ASCENT and FONT_DESCENT, and per glyph
// STARTCHAR, ENCODING, DWIDTH, BBX, BITMAP and ENDCHAR; ENDFONT ends it. Other
// lines (COMMENT, SIZE, SWIDTH, other properties) are passed over.
//
// A glyph stands on the font's baseline by its BBX offsets and takes the
// columns from the leftmost of its origin and its first lit dot to the
// rightmost of its advance (DWIDTH's x; without a DWIDTH, its BBX's width and
// x offset) and its last lit dot (glyphColumns() in font.h), so every dot of
// a proportional glyph shows; dots outside the font's box are cut off. A
// glyph with ENCODING -1 (no standard code) or a DWIDTH below 1 (it would
// not move on) is left out.
//
// The codes are what the registry says (Font::codePage()): ISO10646 is
// Unicode; ISO8859-1, ISO8859-15, CP437 (IBM-CP437, CP437) and CP1252
// (MICROSOFT-CP1252) are the bytes of those code pages; without the
// properties, the end of the FONT name tells. Any other registry is the
// font's own order: every code page draws byte B as its glyph B.
//
// The bytes are parsed as they are: no regular expressions, no text per line,
// so a 1 MB font loads in milliseconds.

#include "font.h"

#include <QByteArrayView>

namespace font {

// Errors name the line: "Line 3: the font is 24 dots tall, at most 16";
// a piece of the file they quote is at most 60 characters (quoted() in
// font.h) and a number is quoted as written. A second FONTBOUNDINGBOX is
// refused: the glyphs read before it stand on the first one's baseline.
// A box taller than 16 dots (it holds glyphs of every script) is measured
// as FreeType measures a bitmap font: the rows that `page`'s glyphs light,
// and the cell that FONT_ASCENT and FONT_DESCENT give; the font has those
// rows, and FontRead::pageMeasured says so (another page reads it anew).
FontRead readBdf(QByteArrayView bdf, message::CodePage page = message::kDefaultCodePage);

// What a font's CHARSET_REGISTRY and CHARSET_ENCODING say its codes are
// (Font::codePage()); a PCF font read by FreeType says it the same way.
std::optional<message::CodePage> registryCodePage(QByteArrayView registry, QByteArrayView encoding);

} // namespace font
