#pragma once
// Fonts for the sign: glyphs of their own width (proportional or fixed) and
// one height of 1 to 16 dots, read from the program's own text format
// (fonttext.h; the built-in 5x7 font is one, font/builtin.font) or from BDF
// (bdf.h), and what the sign draws for each byte under a code page.
//
// The calls, in the order the preview or the command line makes them:
//
//   font::FontRead read = font::readFontFile(fileName);     // fontfile.h: BDF or text
//   if (!read.ok())
//       return fail(read.error);                             // "Line 12: ..."
//   for (message::CodePage page : message::kCodePages)             // codepage.h: the page control
//       pageBox->addItem(message::codePageName(page));
//   pageBox->setEnabled(read.font.codePage() != message::CodePage::FontOrder);  // own order: no page applies
//   const font::SignFont font(read.font, message::CodePage::Cp437);  // once per font and page
//   if (!font.font().fitsRows(rows))
//       warn();                                              // 9..16 dots on 8 rows
//   font.hasGlyph(byte);                                     // the "no glyph" check
//   const sign::ShownText text(shown, font);                 // sign/layout.h: once per message and font
//   offset = sign::offsetAfterEdit(oldText, text, offset, columns, rows);  // sign/position.h: after an edit
//   const long loop = text.loopColumns(columns, rows);       // for stepping
//   const sign::Matrix m = sign::render(text, rows, columns, offset);      // every frame
//   if (font::isCName(prefix))                               // fontheader.h: "Export font..."
//       save(font::fontHeader(font, prefix));
//   save(font::fontText(read.font));                         // fonttext.h: a font to draw in
//
// With no font chosen, SignFont() is the built-in font in Windows-1252.
//
// Font and SignFont are values that share their data: copies cost a
// reference count, and nothing in them changes once built.

#include "message/codepage.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace font {

constexpr int kMaxFontHeight = 16;
constexpr int kMaxGlyphWidth = 32;

// One glyph: its width in dot columns (the sign leaves one blank column
// after it) and each column's dots, bit r lit for dot row r from the top.
// A view into its font: valid while a copy of that font lives.
struct Glyph {
    int width = 0;
    const std::uint16_t *columns = nullptr;

    bool isNull() const { return columns == nullptr; }
    bool lit(int row, int column) const { return (columns[column] >> row) & 1; }
};

// A glyph's dots as a font file places them, for glyphColumns(): a bitmap
// of `width` by `rows` dots, each row `pitch` bytes, bit 7 of a byte its
// leftmost dot (BDF's BITMAP lines as bytes, FreeType's mono bitmaps).
struct GlyphBitmap {
    int width = 0;
    int rows = 0;
    int pitch = 0;
    const unsigned char *bits = nullptr;
    std::int64_t left = 0;    // its first column's x from the glyph's origin (BDF's BBX x offset, FreeType's bitmap_left)
    std::int64_t top = 0;     // the font row of its first row, 0 the font's top row (the box's top, ascent above the baseline)
    std::int64_t advance = 0; // from the origin to the next glyph's origin (BDF's DWIDTH, FreeType's advance.x)
};

// The dot columns of a glyph: `width` of them, and bit r of columns[c] lit
// for font row r. When `width` is over kMaxGlyphWidth, the glyph is too wide
// for the sign (a reader refuses it) and no column is filled.
struct GlyphColumns {
    std::int64_t width = 0;
    std::array<std::uint16_t, kMaxGlyphWidth> columns{};
};

// A glyph takes the columns from the leftmost of its origin and its first lit
// dot to the rightmost of its advance and its last lit dot, so that every dot
// shows and none is lost to the advance. Dots above row 0 or from row
// `height` on fall outside the font's box: they are neither drawn nor
// counted. Width 0 when the glyph has no advance and nothing lit.
GlyphColumns glyphColumns(const GlyphBitmap &bitmap, int height);

class FontBuilder;

class Font {
public:
    // The built-in 5x7 font (font/builtin.font): codes 32..126, Unicode.
    Font();

    int height() const;
    // From BDF's FONT line or the text format's "name" line; may be empty.
    QString name() const;

    // What the glyphs' codes are: nullopt for Unicode code points (the text
    // format's default, BDF ISO10646); a code page for the bytes of that page
    // (BDF ISO8859-1, ISO8859-15, CP437, CP1252); FontOrder for the font's own
    // numbers (any other BDF registry), which every code page then draws as
    // byte B = glyph B.
    std::optional<message::CodePage> codePage() const;

    // The glyph of the font's own code; null when it has none.
    Glyph glyph(char32_t code) const;
    // Drawn for a byte without a glyph: the font's "missing" glyph, or a
    // framed checker of the font's height and its most common glyph width
    // (the wider of two as common), lit where row + column is even inside.
    Glyph missingGlyph() const;
    // Every code that has a glyph, ascending.
    std::vector<char32_t> codes() const;

    // Whether every dot row shows on a matrix of `rows` LED rows: 8 rows show
    // fonts of up to 8 dots, 16 rows any font (render() draws only the top 8
    // dot rows of a taller font on 8 rows).
    bool fitsRows(int rows) const { return height() <= rows; }

private:
    friend class FontBuilder;
    struct Data;
    explicit Font(std::shared_ptr<const Data> data);
    static std::shared_ptr<const Data> builtInData();
    std::shared_ptr<const Data> d;
};

// What reading a font gives: the font, or an error naming the line
// ("Line 12: ...") and the built-in font.
struct FontRead {
    Font font;
    QString error;
    // A font that FreeType reads: the pixel sizes it offers (5..16 for a
    // scalable one, its strikes up to 16 for a bitmap one), also with an
    // error of its size, and the size it was read at. Empty and 0 for BDF
    // and the text format, which have one size.
    std::vector<int> pixelSizes;
    int pixelSize = 0;
    // A font whose rows were measured by the page's glyphs (a BDF font of a
    // tall box): another page reads it anew.
    bool pageMeasured = false;
    // Standard input's bytes for a font that FreeType reads from it ("-"):
    // another size or page is rendered from them, as standard input is read once.
    QByteArray standardInput;
    bool ok() const { return error.isEmpty(); }
};

// How the readers make a font; a test or a converter may use it too.
class FontBuilder {
public:
    explicit FontBuilder(int height); // 1..kMaxFontHeight
    void setName(const QString &name);
    void setCodePage(std::optional<message::CodePage> page);
    // `width` columns (1..kMaxGlyphWidth), bit r of each lit for dot row r.
    // A code that already has a glyph keeps its first one.
    void addGlyph(char32_t code, int width, const std::uint16_t *columns);
    void setMissingGlyph(int width, const std::uint16_t *columns);
    Font build();

private:
    std::shared_ptr<Font::Data> d;
    bool hasMissing_ = false;
};

// A font as the sign draws bytes with it under a code page: a glyph for each
// byte 0..255, the font's missing glyph for a byte it has none for, and the
// font's rows from `firstRow` on (counted from 1 at the font's top row), so
// that a tall font's letters reach a sign of 8 rows. Build it once when the
// font, the page or the first row changes (256 look-ups); copies are cheap.
class SignFont {
public:
    // The built-in font in Windows-1252: the preview's font until one is chosen.
    SignFont();
    // `firstRow` from 1 (every row, the default) to font.height().
    explicit SignFont(const Font &font, message::CodePage page = message::kDefaultCodePage, int firstRow = 1);

    const Font &font() const;
    message::CodePage codePage() const;
    int firstRow() const;
    // The dot rows drawn: the font's from firstRow() on.
    int height() const;
    // Whether every drawn row shows on a matrix of `rows` LED rows (Font::fitsRows).
    bool fitsRows(int rows) const { return height() <= rows; }

    // Whether `byte` has a glyph of its own, not the missing one.
    bool hasGlyph(unsigned char byte) const { return d->has[byte]; }
    // The glyph drawn for `byte`: its own, or the missing glyph; its bit r is
    // font row firstRow() - 1 + r.
    Glyph glyph(unsigned char byte) const { return d->glyphs[byte]; }
    // The font's missing glyph, in the drawn rows.
    Glyph missingGlyph() const { return {int(d->missing.size()), d->missing.data()}; }
    // The width every byte is drawn with when all are alike, else 0.
    int fixedWidth() const { return d->fixedWidth; }
    // The font's own code drawn for `byte`, -1 when it has none.
    long fontCode(unsigned char byte) const { return d->codes[byte]; }

    // The glyphs as render() reads them, so that every LED column costs the
    // same: byte b's columns and then its blank one are advance[b] entries of
    // columns from first[b] on; entry 256 is a single blank column, for the
    // gap after the message.
    struct Strip {
        std::vector<std::uint16_t> columns;
        std::array<std::uint32_t, 257> first{};
        std::array<std::uint16_t, 257> advance{};
    };
    const Strip &strip() const { return d->strip; }

private:
    struct Data {
        Font font;
        message::CodePage page = message::kDefaultCodePage;
        int firstRow = 1;
        std::array<Glyph, 256> glyphs{}; // views into strip.columns
        std::vector<std::uint16_t> missing;
        std::array<long, 256> codes{};
        std::bitset<256> has;
        int fixedWidth = 0;
        Strip strip;
    };
    std::shared_ptr<const Data> d;
};

// "1 row", "5 dots": a count with its noun, as the font readers' errors say it.
QString countOf(long n, const char *noun);

// The most characters of a font file's text that an error quotes.
constexpr int kQuotedCharacters = 60;

// A piece of a font file as an error quotes it: at most kQuotedCharacters
// characters, with "…" after a cut (a 50 MB line must not become a 50 MB
// error), and every byte that is a control character or not UTF-8 as \xNN
// (an ESC from a font must not reach a terminal).
QString quoted(QByteArrayView bytes);

} // namespace font
