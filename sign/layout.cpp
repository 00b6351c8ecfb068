/*
 * Finds where each character lies in the scrolling loop and draws the part that a sign shows.
 * ShownText works out the character positions once for a message and font; render() asks it for
 * the character at the left edge, then walks on column by column through the font's strip. Callers
 * deal in LED columns, the stored starts are dot columns, and dotSize() converts between them.
 */
#include "layout.h"

#include <algorithm>
#include <cassert>

namespace sign {

int dotSize(int fontHeight, int rows)
{
    assert(rows == 8 || rows == 16);
    return rows > 8 && fontHeight <= 8 ? 2 : 1;
}

ShownText::ShownText()
    : ShownText(QByteArray())
{
}

ShownText::ShownText(const QByteArray &shown, const font::SignFont &font)
    : bytes_(shown)
    , font_(font)
{
    if (font_.fixedWidth() > 0) {
        advance_ = font_.fixedWidth() + 1;
        return;
    }
    starts_.reserve(std::size_t(bytes_.size()) + 1);
    std::uint32_t column = 0;
    // One entry more than there are characters, the last being the end: widths 5 and 3 give 0, 6,
    // 10.
    starts_.push_back(column);
    for (const char byte : bytes_) {
        column += std::uint32_t(font_.glyph(static_cast<unsigned char>(byte)).width + 1);
        starts_.push_back(column);
    }
}

long ShownText::startColumn(qsizetype index, int rows) const
{
    assert(index >= 0 && index <= size());
    const long dots = advance_ > 0 ? long(index) * advance_ : long(starts_[std::size_t(index)]);
    return dots * dotSize(font_.height(), rows);
}

qsizetype ShownText::characterAt(long column, int rows) const
{
    assert(column >= 0 && column < width(rows));
    const long dot = column / dotSize(font_.height(), rows);
    if (advance_ > 0)
        return qsizetype(dot / advance_);
    // The last start not beyond `dot` is the character's. With starts 0, 6, 10, dot 5 is the blank
    // column of character 0, and dot 6 is character 1.
    return qsizetype(std::upper_bound(starts_.begin(), starts_.end(), std::uint32_t(dot)) - starts_.begin()) - 1;
}

Matrix render(const ShownText &text, int rows, int columns, long offset)
{
    assert(columns >= kMinColumns && columns <= kMaxColumns);
    columns = std::clamp(columns, kMinColumns, kMaxColumns);
    rows = rows > 8 ? 16 : 8;
    const font::SignFont &font = text.font();
    const int dot = dotSize(font.height(), rows);
    const int shift = dot - 1; // an LED column >> shift is its dot column
    const long messageWidth = text.width(rows);
    const long loop = messageWidth + columns;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.bytes().constData());

    long column = offset % loop;
    if (column < 0)
        column += loop;

    // Where `column` is: a character and the LED column within it. Then every
    // visible column costs the same, a character's or the gap's alike, and
    // nothing before the first visible character is looked at: a frame costs
    // the same for any message.
    const font::SignFont::Strip &strip = font.strip();
    qsizetype character = 0;
    long inCharacter = 0;
    if (column < messageWidth) {
        character = text.characterAt(column, rows);
        inCharacter = column - text.startColumn(character, rows);
    }
    std::uint16_t visible[kMaxColumns];
    for (int x = 0; x < columns; ++x) {
        // The gap reads entry 256, a blank column; the test also keeps bytes[] from being read
        // past the message.
        const int code = column < messageWidth ? bytes[character] : 256;
        visible[x] = strip.columns[strip.first[code] + std::uint32_t(inCharacter >> shift)];
        // The wrap is tested first, as it restarts at character 0. In the gap the advance is 1
        // dot, so inCharacter never leaves the one blank column.
        if (++column == loop) {
            column = character = inCharacter = 0;
        } else if (++inCharacter == long(strip.advance[code]) << shift) {
            inCharacter = 0;
            ++character;
        }
    }

    Matrix m;
    m.rows = rows;
    m.columns = columns;
    m.dots.resize(std::size_t(rows) * std::size_t(columns));
    std::uint8_t *out = m.dots.data();
    for (int r = 0; r < rows; ++r) {
        // With 2x2 dots, rows 0 and 1 both read bit 0, and rows 14 and 15 bit 7.
        const int bit = r >> shift; // past the font's height: always dark
        for (int x = 0; x < columns; ++x)
            *out++ = (visible[x] >> bit) & 1;
    }
    return m;
}

} // namespace sign
