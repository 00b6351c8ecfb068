#pragma once
// A font as a C header for a sign's firmware: the glyphs the sign draws for
// bytes 0..255 under the chosen code page (SignFont), in the layout most LED
// matrix firmware reads, columns of dots with bit 0 the top one.
//
//   if (!font::isCName(prefix)) fail(...);
//   const QByteArray header = font::fontHeader(signFont, prefix, "my.h");   // write it to my.h
//
// With the prefix "font" the header holds (it compiles with
// gcc -std=c99 -Wall -Wextra -Werror, and with avr-gcc):
//
//   FONT_PROGMEM                   1 on AVR (tables in program memory), else 0;
//                                  a firmware may define it first
//   #define FONT_HEIGHT 7          dots, 1..16: the font's rows from SignFont::firstRow() on
//   #define FONT_WIDTH 5           only when every byte's glyph is that wide
//   typedef uint8_t font_column_t; uint16_t for a font of 9..16 dots
//   static const uint8_t font_widths[256];    a byte's columns
//   static const uint16_t font_offsets[256];  its first column in font_columns
//   static const font_column_t font_columns[]; every glyph once, then the missing glyph
//   static inline uint8_t font_width(unsigned char c);          these read the
//   static inline const font_column_t *font_glyph(unsigned char c);  tables with
//   static inline font_column_t font_column(const font_column_t *, uint8_t);  pgm_read_*
//   static inline uint8_t font_missing(unsigned char c);        on AVR
//
// A byte without a glyph draws the font's missing glyph, as the preview does;
// font_missing() tells such a byte. Bytes drawn with the same glyph share its
// columns. The header's opening comment has a ten-line C function that draws
// a character from it.

#include "font.h"

#include <QByteArray>
#include <QByteArrayView>

namespace font {

// Letters, digits and "_", not starting with a digit: what a C name may be.
bool isCName(QByteArrayView name);

// Text safe inside a C comment: printable ASCII (any other character as
// "?"), and neither "*/", which would end it, nor "/*", which gcc -Wall warns of.
QByteArray commentText(const QString &text);

// The header text; `prefix` (a C name) starts every name in it. Its first
// comment opens with `fileName`, the name the header is saved under ("my.h:
// a font for a scrolling sign, ..."); without one, "A font for ...".
QByteArray fontHeader(const SignFont &font, const QByteArray &prefix = "font", const QString &fileName = {});

} // namespace font
