/*
 * Turns a SignFont into the text of a self-contained C header. The 256 bytes are flattened into
 * three arrays: a width and an offset for each byte, and one run of columns that the offsets point
 * into. tables() builds them, putting the missing glyph's columns last so that an offset alone
 * tells a byte without a glyph. fontHeader() then fills the template by one text replacement after
 * another, and their order matters because some inserted pieces hold placeholders themselves.
 */
#include "fontheader.h"

#include "message/message.h"

#include <QByteArrayList>

#include <cassert>
#include <map>
#include <vector>

namespace font {

namespace {

// The header after its first line; "@p@" and "@P@" stand for the prefix in
// lower and upper case.
const char kTemplate[] = R"( * Font "@NAME@", @HEIGHT@ dots tall@ROWS@, bytes read as @PAGE@.
 *
 * Byte b has @p@_width(b) columns, from @p@_glyph(b) on; column i is
 * @p@_column(@p@_glyph(b), i), bit 0 the top dot. A byte without a glyph
 * of its own draws the font's missing glyph, as the preview shows it;
 * @p@_missing(b) tells such a byte. Leave one blank column after each
 * character.
 *
 * On AVR the tables are in program memory, read with pgm_read_byte and
 * pgm_read_word through these helpers; elsewhere they are plain const.
 * Define @P@_PROGMEM as 1 or 0 before including this header to choose.
 *
 * Drawing byte c at LED column x (set_led(x, y) lights one LED, y = 0 at
 * the top); it returns where the next character starts:
 *
@DRAW@ */
#ifndef SCROLLHEX_@P@_H
#define SCROLLHEX_@P@_H

#include <stdint.h>

#ifndef @P@_PROGMEM
#ifdef __AVR__
#define @P@_PROGMEM 1
#else
#define @P@_PROGMEM 0
#endif
#endif

#if @P@_PROGMEM
#include <avr/pgmspace.h>
#define @P@_STORAGE PROGMEM
#define @P@_READ_BYTE(p) pgm_read_byte(p)
#define @P@_READ_WORD(p) pgm_read_word(p)
#else
#define @P@_STORAGE
#define @P@_READ_BYTE(p) (*(p))
#define @P@_READ_WORD(p) (*(p))
#endif

#define @P@_HEIGHT @HEIGHT@
@FIXED@
typedef @TYPE@ @p@_column_t;

static const uint8_t @p@_widths[256] @P@_STORAGE = {
@WIDTHS@};

static const uint16_t @p@_offsets[256] @P@_STORAGE = {
@OFFSETS@};

static const @p@_column_t @p@_columns[@COUNT@] @P@_STORAGE = {
@COLUMNS@};

/* Byte c's glyph: its width, its first column, and column i of it. */
static inline uint8_t @p@_width(unsigned char c)
{
    return @P@_READ_BYTE(&@p@_widths[c]);
}

static inline const @p@_column_t *@p@_glyph(unsigned char c)
{
    return &@p@_columns[@P@_READ_WORD(&@p@_offsets[c])];
}

static inline @p@_column_t @p@_column(const @p@_column_t *glyph, uint8_t i)
{
    return @READ_COLUMN@(&glyph[i]);
}

/* 1 when byte c has no glyph of its own and draws the missing glyph. */
static inline uint8_t @p@_missing(unsigned char c)
{
    return @P@_READ_WORD(&@p@_offsets[c]) == @MISSING@;
}

#endif
)";

// The ten lines that draw a character, as the header's comment shows them.
QByteArray drawFunction()
{
    static const char kDraw[] = R"(int @p@_draw(unsigned char c, int x)
{
    const @p@_column_t *glyph = @p@_glyph(c);
    uint8_t i, y, width = @p@_width(c);
    for (i = 0; i < width; i++, x++)
        for (y = 0; y < @P@_HEIGHT; y++)
            if ((@p@_column(glyph, i) >> y) & 1)
                set_led(x, y);
    return x + 1;
}
)";
    QByteArray lines;
    // The text ends in a newline, so the split yields an empty last piece; skipping it avoids a
    // bare comment line.
    for (const QByteArray &line : QByteArray(kDraw).split('\n'))
        if (!line.isEmpty())
            lines += " *     " + line + '\n';
    return lines;
}

QByteArray hex(unsigned value, int digits)
{
    return "0x" + message::hexNumber(value, digits).toLatin1();
}

// `values` in decimal as initialiser rows of `perRow`, indented.
QByteArray table(const std::vector<unsigned> &values, int perRow)
{
    QByteArray out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += i % std::size_t(perRow) == 0 ? "    " : " ";
        out += QByteArray::number(values[i]);
        out += ',';
        // The last value ends its row even when the row is short, and a full last row still gets
        // one newline: 256 values at 16 a row give exactly 16 lines.
        if (i % std::size_t(perRow) == std::size_t(perRow) - 1 || i + 1 == values.size())
            out += '\n';
    }
    return out;
}

// The header's tables: each glyph's columns once, in byte order, shared by
// the bytes that draw it, then the missing glyph's, which every byte without
// a glyph of its own draws.
struct Tables {
    std::vector<unsigned> widths = std::vector<unsigned>(256, 0);
    // Counted in columns, not bytes. 256 glyphs and the missing one, at most 32 columns each, make
    // 8224, which fits the header's uint16_t.
    std::vector<unsigned> offsets = std::vector<unsigned>(256, 0);
    QByteArray columns; // the initialiser's lines
    unsigned count = 0; // columns in all
    // Equals no other glyph's offset as long as each has at least one column, which the header's
    // missing test relies on.
    unsigned missingOffset = 0;
};

Tables tables(const SignFont &font, bool wide)
{
    Tables t;
    // Appends one glyph as a line and moves t.count past it, so a caller must take the glyph's
    // offset from t.count before the call.
    const auto addColumns = [&t, wide](const Glyph &glyph, const QByteArray &label) {
        t.columns += "    /* " + label + " */";
        for (int c = 0; c < glyph.width; ++c)
            t.columns += ' ' + hex(glyph.columns[c], wide ? 4 : 2) + ',';
        t.columns += '\n';
        t.count += unsigned(glyph.width);
    };
    // Keyed by the font's own code, so bytes that the page maps to the same code share one copy of
    // the columns.
    std::map<long, unsigned> offsetOfCode;
    std::vector<int> withoutGlyph;
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        // Set for bytes without a glyph too: glyph() gives them the missing glyph, whose width
        // matches the columns they are pointed at below.
        t.widths[std::size_t(byte)] = unsigned(font.glyph(b).width);
        if (!font.hasGlyph(b)) {
            // Their offset is known only once every other glyph is laid out, so they wait for the
            // second loop.
            withoutGlyph.push_back(byte);
            continue;
        }
        const auto known = offsetOfCode.find(font.fontCode(b));
        if (known != offsetOfCode.end()) {
            t.offsets[std::size_t(byte)] = known->second;
            continue;
        }
        // With glyphs of 5 and 3 columns and a missing glyph of 5, the offsets are 0, 5 and 8, and
        // the final count is 13.
        offsetOfCode.emplace(font.fontCode(b), t.count);
        t.offsets[std::size_t(byte)] = t.count;
        QByteArray label = hex(unsigned(byte), 2);
        // Only printable ASCII is shown as a character; a backslash is left out because it would
        // seem to escape the closing quote.
        if (byte > 0x20 && byte < 0x7F && byte != '\\')
            label += QByteArray(" '") + char(byte) + '\'';
        addColumns(font.glyph(b), label);
    }
    t.missingOffset = t.count;
    for (const int byte : withoutGlyph)
        t.offsets[std::size_t(byte)] = t.missingOffset;
    addColumns(font.missingGlyph(), "missing: every byte without a glyph");
    return t;
}

} // namespace

QByteArray commentText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char ch = c.unicode() >= 0x20 && c.unicode() < 0x7F ? char(c.unicode()) : '?';
        if (!out.isEmpty() && ((out.back() == '*' && ch == '/') || (out.back() == '/' && ch == '*')))
            out += ' ';
        out += ch;
    }
    return out;
}

// Compares ASCII ranges, so the locale has no say: "font5x7" passes, "5x7" does not. A C keyword
// passes too, which does no harm since the template always joins the prefix to more text.
bool isCName(QByteArrayView name)
{
    if (name.isEmpty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

QByteArray fontHeader(const SignFont &font, const QByteArray &prefix, const QString &fileName)
{
    // Callers check the name first, as the assertion is gone when NDEBUG is defined.
    assert(isCName(prefix));
    const int height = font.height();
    // Judged by the rows drawn, not the font's full height: a 16-dot font from row 9 on has 8 rows
    // and fits uint8_t columns.
    const bool wide = height > 8;

    const Tables t = tables(font, wide);

    // The pieces with the prefix in them first, the font's name last: no
    // text from the font is taken for a placeholder.
    QByteArray out = kTemplate;
    out.replace("@FIXED@",
                font.fixedWidth() > 0
                    ? "#define @P@_WIDTH " + QByteArray::number(font.fixedWidth()) + " /* every glyph */\n"
                    : QByteArray());
    // The function's text has both prefix placeholders in it, so it must be in place before they
    // are replaced below; otherwise they would stay in the header as they are.
    out.replace("@DRAW@", drawFunction());
    out.replace("@READ_COLUMN@", wide ? "@P@_READ_WORD" : "@P@_READ_BYTE");
    out.replace("@P@", prefix.toUpper());
    out.replace("@p@", prefix);
    // A 16-dot font drawn from row 5 reads "12 dots tall (rows 5 to 16 of the font)".
    out.replace("@ROWS@", font.firstRow() == 1 ? QByteArray()
                                                : " (rows " + QByteArray::number(font.firstRow()) + " to " +
                                                      QByteArray::number(font.font().height()) + " of the font)");
    out.replace("@HEIGHT@", QByteArray::number(height));
    out.replace("@TYPE@", wide ? "uint16_t" : "uint8_t");
    out.replace("@WIDTHS@", table(t.widths, 16));
    out.replace("@OFFSETS@", table(t.offsets, 16));
    out.replace("@COUNT@", QByteArray::number(t.count));
    out.replace("@MISSING@", QByteArray::number(t.missingOffset));
    out.replace("@COLUMNS@", t.columns);
    out.replace("@PAGE@", commentText(message::codePageName(font.codePage())));
    // A font named "@PAGE@" keeps that name, since the page has been filled in by now.
    out.replace("@NAME@", commentText(font.font().name()));
    // Put before the rest, so that no placeholder is looked for in it.
    const QByteArray what = "a font for a scrolling sign, written by scrollhex.\n";
    // Opens the comment that the template's first lines continue and close. Without a file name,
    // mid(2) drops the leading "a " so that the sentence starts with a capital.
    return (fileName.isEmpty() ? "/* A " + what.mid(2) : "/* " + commentText(fileName) + ": " + what) + out;
}

} // namespace font
