#pragma once
// Fonts that FreeType reads (TrueType and OpenType .ttf .otf .ttc, OpenType
// bitmap .otb, X11 PCF .pcf and .pcf.gz), at a chosen pixel size, for the
// sign: each glyph rendered by FreeType's monochrome rasteriser, every dot
// lit or dark as it decides, on one baseline.
//
//   if (font::isFreeTypeFont(bytes)) {
//       const font::FontSizes sizes = font::freeTypeSizes(bytes, name);  // the size control's choices
//       const font::FontRead read = font::readFreeTypeFont(bytes, name, 11, page);
//   }
//
// A scalable font takes any pixel size from kMinPixelSize to kMaxPixelSize
// (FreeType's pixel size: the em square, as otf2bdf -p N -r 72 sets it); a
// bitmap font (.otb, .pcf) the sizes of its strikes. The font's rows are
// those its glyphs for the page's 256 bytes light (a bitmap font's whole
// cell, ascent and descent, as its BDF has it), so no dot is lost: a font
// over kMaxFontHeight rows at that size is refused, naming the largest size
// that fits. Glyphs come from the font's Unicode character map (a PCF font
// of another registry: its own codes, as a BDF font's registry says).

#include "message/codepage.h"
#include "font.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace font {

constexpr int kMinPixelSize = 5;
constexpr int kMaxPixelSize = 16;

// By the first bytes: TrueType, OpenType, a collection, PCF, or gzip (of a PCF).
bool isFreeTypeFont(QByteArrayView bytes);

struct FontSizes {
    bool scalable = false;
    std::vector<int> strikes;  // a bitmap font's pixel sizes up to kMaxPixelSize, ascending
    QString error;  // "NAME is not a font that can be read (FreeType: REASON)."
    bool ok() const { return error.isEmpty(); }
};
FontSizes freeTypeSizes(QByteArrayView bytes, const QString &name);

// The font at `pixelSize` for the bytes of `page`; pixelSize 0 is a bitmap
// font's smallest strike. Errors:
//   NAME is a scalable font: choose its size, 5 to 16 px.
//   NAME is not a font that can be read (FreeType: REASON).
//   NAME has no 13 px size: its sizes are 12, 14 and 16 px.
//   NAME at 16 px is 19 dots tall ("À" to "_"), at most 16: 14 px fits.
//   NAME has no glyph for any character of Windows-1252.
//   NAME at 16 px has a glyph 40 dots wide ("W"), at most 32.
FontRead readFreeTypeFont(QByteArrayView bytes, const QString &name, int pixelSize, message::CodePage page);

// One glyph as FreeType renders it, for a comparison dot for dot: lit dots
// as (x right of the origin, y up from the baseline), and its advance.
struct RenderedGlyph {
    bool found = false;
    int advance = 0;
    std::vector<std::pair<int, int>> dots;  // sorted
};
// How the outlines are fitted to the dots before FreeType's monochrome
// rasteriser decides them: for monochrome (the sign's), or as for grey
// levels (FreeType's default, which otf2bdf uses).
enum class Hinting { Monochrome, Default };
// Every glyph of `codes` at `pixelSize`, as readFreeTypeFont renders it
// with Hinting::Monochrome; empty when the font cannot be read at that size.
std::vector<RenderedGlyph> renderFreeTypeGlyphs(QByteArrayView bytes, int pixelSize, const std::vector<char32_t> &codes,
                                                Hinting hinting = Hinting::Monochrome);

} // namespace font
