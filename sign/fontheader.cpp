/*
 * Writes a font as C source for a program that drives a sign: a width and an offset for each of
 * the 256 bytes, one array of columns, and a sample drawing function inside the opening comment.
 * fontHeader() first gathers the tables, storing columns that several bytes share only once, and
 * then fills the placeholders of kTemplate in an order that matters. Small helpers format the
 * numbers and make names fit for a comment.
 */
#include "fontheader.h"

#include <QByteArrayList>

#include <cassert>
#include <map>
#include <vector>

namespace sign {

namespace {

// The header after its first line; "@p@" and "@P@" stand for the prefix in
// lower and upper case.
const char kTemplate[] = R"( * Font "@NAME@", @HEIGHT@ dots tall, bytes read as @PAGE@.
 *
 * Byte b has @p@_widths[b] columns, from @p@_columns[@p@_offsets[b]] on;
 * each column is one @p@_column_t, bit 0 the top dot. A byte without a
 * glyph has width 0. Leave one blank column after each character.
 *
 * Drawing byte c at LED column x (set_led(x, y) lights one LED, y = 0 at
 * the top); it returns where the next character starts:
 *
@DRAW@ */
#ifndef SCROLLHEX_@P@_H
#define SCROLLHEX_@P@_H

#include <stdint.h>

#define @P@_HEIGHT @HEIGHT@
@FIXED@
typedef @TYPE@ @p@_column_t;

static const uint8_t @p@_widths[256] = {
@WIDTHS@};

static const uint16_t @p@_offsets[256] = {
@OFFSETS@};

static const @p@_column_t @p@_columns[@COUNT@] = {
@COLUMNS@};

/* Byte c's glyph: its width, and its first column. */
static inline uint8_t @p@_width(unsigned char c)
{
    return @p@_widths[c];
}

static inline const @p@_column_t *@p@_glyph(unsigned char c)
{
    return &@p@_columns[@p@_offsets[c]];
}

#endif
)";

// The ten lines that draw a character, as the header's comment shows them.
QByteArray drawFunction()
{
    static const char kDraw[] = R"(int @p@_draw(unsigned char c, int x)
{
    const @p@_column_t *column = &@p@_columns[@p@_offsets[c]];
    int i, y;
    for (i = 0; i < @p@_widths[c]; i++, x++)
        for (y = 0; y < @P@_HEIGHT; y++)
            if ((column[i] >> y) & 1)
                set_led(x, y);
    return x + 1;
}
)";
    // The function ends up inside the header's opening comment, so its text must never contain the
    // characters that close one. The split leaves an empty piece after the last newline, which is
    // skipped.
    QByteArray lines;
    for (const QByteArray &line : QByteArray(kDraw).split('\n'))
        if (!line.isEmpty())
            lines += " *     " + line + '\n';
    return lines;
}

// Text safe inside a C comment: printable ASCII, and never "*/".
QByteArray commentText(const QString &text)
{
    // A line break or a character beyond ASCII becomes a question mark, one for each UTF-16 unit,
    // so a name keeps to one line.
    QByteArray out;
    for (const QChar c : text)
        out += c.unicode() >= 0x20 && c.unicode() < 0x7F ? char(c.unicode()) : '?';
    return out.replace("*/", "* /");
}

QByteArray hex(unsigned value, int digits)
{
    return "0x" + QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

// `values` in decimal as initialiser rows of `perRow`, indented.
QByteArray table(const std::vector<unsigned> &values, int perRow)
{
    QByteArray out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += i % std::size_t(perRow) == 0 ? "    " : " ";
        out += QByteArray::number(values[i]);
        out += ',';
        // The last row ends in a newline even when it is short, since the template puts the
        // closing brace right after the table.
        if (i % std::size_t(perRow) == std::size_t(perRow) - 1 || i + 1 == values.size())
            out += '\n';
    }
    return out;
}

} // namespace

bool isCName(QByteArrayView name)
{
    // The ranges are spelled out, so the locale has no say. C keywords pass, which works because
    // the template puts an underscore after the prefix wherever it uses it.
    if (name.isEmpty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

QByteArray fontHeader(const SignFont &font, const QByteArray &prefix, const QString &fileName)
{
    assert(isCName(prefix));
    const int height = font.height();
    // A column holds one bit a row, so more than 8 rows need uint16_t. The same flag sets the hex
    // digits of each column, 4 instead of 2.
    const bool wide = height > 8;

    // Each glyph once, in byte order, with the bytes that draw it.
    std::vector<unsigned> widths(256, 0);
    std::vector<unsigned> offsets(256, 0);
    // Keyed by the font's own code, not the byte: two bytes with the same code share one run of
    // columns.
    std::map<long, unsigned> offsetOfCode;
    QByteArray columns;
    unsigned total = 0;
    int fixedWidth = -1;
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        if (!font.hasGlyph(b))
            continue;
        const Glyph glyph = font.glyph(b);
        widths[std::size_t(byte)] = unsigned(glyph.width);
        // -1 until the first glyph, then its width, then 0 for good once a width differs: 5, 5, 6,
        // 5 gives 5, 5, 0, 0. Bytes without a glyph don't count.
        fixedWidth = fixedWidth < 0 || fixedWidth == glyph.width ? glyph.width : 0;
        const auto known = offsetOfCode.find(font.fontCode(b));
        if (known != offsetOfCode.end()) {
            offsets[std::size_t(byte)] = known->second;
            continue;
        }
        offsetOfCode.emplace(font.fontCode(b), total);
        offsets[std::size_t(byte)] = total;
        total += unsigned(glyph.width);
        columns += "    /* " + hex(unsigned(byte), 2);
        if (byte > 0x20 && byte < 0x7F && byte != '\\')
            columns += QByteArray(" '") + char(byte) + '\'';
        columns += " */";
        for (int c = 0; c < glyph.width; ++c)
            columns += ' ' + hex(glyph.columns[c], wide ? 4 : 2) + ',';
        columns += '\n';
    }
    // Standard C has no empty arrays, so a font without glyphs gets one dark column, and @COUNT@
    // is raised to 1 to match.
    if (total == 0)
        columns = "    0, /* no glyphs */\n";

    // The pieces with the prefix in them first, the font's name last: no
    // text from the font is taken for a placeholder.
    QByteArray out = kTemplate;
    out.replace("@FIXED@",
                fixedWidth > 0 ? "#define @P@_WIDTH " + QByteArray::number(fixedWidth) + " /* every glyph */\n"
                               : QByteArray());
    out.replace("@DRAW@", drawFunction());
    out.replace("@P@", prefix.toUpper());
    out.replace("@p@", prefix);
    out.replace("@HEIGHT@", QByteArray::number(height));
    out.replace("@TYPE@", wide ? "uint16_t" : "uint8_t");
    out.replace("@WIDTHS@", table(widths, 16));
    out.replace("@OFFSETS@", table(offsets, 16));
    out.replace("@COUNT@", QByteArray::number(std::max(total, 1u)));
    out.replace("@COLUMNS@", columns);
    out.replace("@PAGE@", commentText(codePageName(font.codePage())));
    out.replace("@NAME@", commentText(font.font().name()));
    // Put before the rest, so that no placeholder is looked for in it.
    const QByteArray what = "a font for a scrolling sign, written by scrollhex.\n";
    // Opens the comment that kTemplate carries on and closes. Without a file name, mid(2) drops
    // the leading "a " so that the line starts with "A font".
    return (fileName.isEmpty() ? "/* A " + what.mid(2) : "/* " + commentText(fileName) + ": " + what) + out;
}

} // namespace sign
