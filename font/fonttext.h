#pragma once
// The program's own font format: a text file a person draws a font in with
// any editor. The built-in font is one (font/builtin.font).
//
//   # A comment: "#" and a space, at a line's start or after a space; a line
//   # of a lone "#" is a row in a glyph and an empty comment elsewhere.
//   #
//   height 7               # dots, 1 to 16; comes before any glyph
//   name My sign font      # optional
//   codes Unicode          # optional: what the codes below are (see below)
//
//   char 0x41              # a glyph: its code, decimal or 0x and hex
//   .###.
//   #...#
//   #####
//   #...#
//   #...#
//   #...#
//   #...#
//
//   char 33                # rows of # (lit) and . (dark); the width is the rows'
//   #
//   #
//   #
//   #
//   #
//   .
//   #
//
//   missing                # optional: drawn for a byte without a glyph
//   ...
//
// A glyph has exactly `height` rows, all of one width (1 to 32 dots); its rows
// end at a blank line, the next glyph or the end of the file. A code has one
// glyph.
//
// "codes" says what the codes are: "Unicode" (the default: code points, so
// 0 to 255 are Latin-1, 0x20AC is the euro sign), a code page's name
// ("Windows-1252", "ISO-8859-1", "ISO-8859-15", "CP437": the codes are bytes
// of that page) or "Font order" (the sign's own numbers: byte B draws glyph B
// whichever code page is chosen). With the code page "Font order" chosen,
// byte B draws glyph B of any font.
//
// Errors name the line: "Line 12: the row has 6 dots, but the glyph's first
// row has 5", "Line 2: the font is 20 dots tall, at most 16"; a piece of the
// file they quote is at most 60 characters (quoted() in font.h).

#include "font.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace font {

FontRead readFontText(QByteArrayView text);

// The font in this format; reading it back gives the same font.
QByteArray fontText(const Font &font);

namespace detail {
// readFontText without the built-in font as a fallback, which is itself read by it.
std::optional<Font> parseFontText(QByteArrayView text, QString *error);
} // namespace detail

} // namespace font
