/*
 * Holds fonts as runs of 16-bit dot columns, bit 0 the top row, and prepares them for a sign.
 * glyphColumns() turns a row-wise bitmap into such columns, a FontBuilder collects them, and
 * build() sorts the glyphs by code into data that is constant from then on. SignFont resolves the
 * 256 byte values of a code page once, shifts away the rows that are not drawn and lays the glyphs
 * end to end in a strip, so that a byte is enough to find its glyph. The helpers at the end word
 * pieces of messages.
 */
#include "font.h"

#include "fonttext.h"
#include "message/message.h"

#include <QChar>
#include <QtGlobal>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>

namespace font {

// Generated from font/builtin.font by CMake (font/builtinfont.cpp.in).
extern const char kBuiltInFontText[];

// The columns of all glyphs lie in one vector and an entry holds an offset into it, because
// pointers would break as the vector grows. The Glyph that glyphOf() returns does point into it,
// so it is valid only while something still holds this data.
struct Font::Data {
    struct Entry {
        char32_t code;
        std::uint32_t first; // into columns
        int width;
    };
    int height = 0;
    QString name;
    std::optional<message::CodePage> page;
    std::vector<Entry> entries; // by code once built
    std::vector<std::uint16_t> columns;
    Entry missing{0, 0, 0};

    Glyph glyphOf(const Entry &e) const { return {e.width, columns.data() + e.first}; }
};

Font::Font()
    : d(builtInData())
{
}

Font::Font(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

int Font::height() const
{
    return d->height;
}

QString Font::name() const
{
    return d->name;
}

std::optional<message::CodePage> Font::codePage() const
{
    return d->page;
}

Glyph Font::glyph(char32_t code) const
{
    // Works only on entries sorted by code, which build() sees to. A code without an entry gives a
    // null glyph, not the missing one; that choice is the caller's.
    const auto it = std::lower_bound(d->entries.begin(), d->entries.end(), code,
                                     [](const Data::Entry &e, char32_t c) { return e.code < c; });
    if (it == d->entries.end() || it->code != code)
        return {};
    return d->glyphOf(*it);
}

Glyph Font::missingGlyph() const
{
    return d->glyphOf(d->missing);
}

std::vector<char32_t> Font::codes() const
{
    std::vector<char32_t> codes;
    codes.reserve(d->entries.size());
    for (const Data::Entry &e : d->entries)
        codes.push_back(e.code);
    return codes;
}

GlyphColumns glyphColumns(const GlyphBitmap &bitmap, int height)
{
    using Dots = std::int64_t;
    const auto lit = [&bitmap](Dots row, Dots x) {
        return (bitmap.bits[row * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1;
    };
    // Only the rows inside the font's box.
    const Dots firstRow = std::max<Dots>(0, -bitmap.top);
    // With height 8, top 4 and 10 rows, rows 0 to 3 are used. With top -2 the first row used is 2,
    // and it becomes bit 0.
    const Dots endRow = std::min<Dots>(bitmap.rows, height - bitmap.top);
    // These starting values mean that nothing is lit: lastLit then stays -1, and the loop that
    // fills the columns has no x to visit.
    Dots firstLit = bitmap.width;
    Dots lastLit = -1;
    for (Dots row = firstRow; row < endRow; ++row)
        for (Dots x = 0; x < bitmap.width; ++x)
            if (lit(row, x)) {
                firstLit = std::min(firstLit, x);
                lastLit = std::max(lastLit, x);
            }
    // In dots from the origin.
    Dots left = 0;
    Dots right = std::max<Dots>(0, bitmap.advance);
    // A dot outside the advance widens the glyph instead of being lost: bitmap.left -1, lit dots 0
    // to 6 and advance 5 give left = -1, right = 6 and a width of 7.
    if (lastLit >= 0) {
        left = std::min(left, bitmap.left + firstLit);
        right = std::max(right, bitmap.left + lastLit + 1);
    }
    GlyphColumns glyph;
    glyph.width = right - left;
    // The full width goes back so that the caller can report it. The columns stay unfilled, as
    // their indexes could run past kMaxGlyphWidth.
    if (glyph.width > kMaxGlyphWidth)
        return glyph;
    for (Dots row = firstRow; row < endRow; ++row)
        for (Dots x = firstLit; x <= lastLit; ++x)
            if (lit(row, x))
                glyph.columns[std::size_t(bitmap.left + x - left)] |= std::uint16_t(1u << (bitmap.top + row));
    return glyph;
}

FontBuilder::FontBuilder(int height)
    : d(std::make_shared<Font::Data>())
{
    assert(height >= 1 && height <= kMaxFontHeight);
    d->height = height;
}

void FontBuilder::setName(const QString &name)
{
    d->name = name;
}

void FontBuilder::setCodePage(std::optional<message::CodePage> page)
{
    d->page = page;
}

void FontBuilder::addGlyph(char32_t code, int width, const std::uint16_t *columns)
{
    assert(width >= 1 && width <= kMaxGlyphWidth);
    d->entries.push_back({code, std::uint32_t(d->columns.size()), width});
    d->columns.insert(d->columns.end(), columns, columns + width);
}

void FontBuilder::setMissingGlyph(int width, const std::uint16_t *columns)
{
    assert(width >= 1 && width <= kMaxGlyphWidth);
    d->missing = {0, std::uint32_t(d->columns.size()), width};
    d->columns.insert(d->columns.end(), columns, columns + width);
    hasMissing_ = true;
}

Font FontBuilder::build()
{
    auto &entries = d->entries;
    // Readers add in file order; the first glyph of a code stays.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Font::Data::Entry &a, const Font::Data::Entry &b) { return a.code < b.code; });
    // Dropped duplicates leave their columns behind, so the offsets in the other entries stay
    // right.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const Font::Data::Entry &a, const Font::Data::Entry &b) { return a.code == b.code; }),
                  entries.end());
    if (!hasMissing_) {
        // A framed checker, unlike any letter or digit, as wide as most glyphs.
        std::map<int, int> widthCounts;
        for (const Font::Data::Entry &e : entries)
            ++widthCounts[e.width];
        int width = std::max(1, (d->height * 5 + 3) / 7);
        int most = 0;
        // The map runs from narrow to wide, so the later of two equal counts wins: ten glyphs 5
        // wide and ten 6 wide give 6.
        for (const auto &[w, count] : widthCounts)
            if (count >= most) { // the wider of equally common widths
                most = count;
                width = w;
            }
        std::vector<std::uint16_t> box(std::size_t(width), 0);
        for (int c = 0; c < width; ++c)
            for (int r = 0; r < d->height; ++r)
                if (r == 0 || r == d->height - 1 || c == 0 || c == width - 1 || (r + c) % 2 == 0)
                    box[std::size_t(c)] |= std::uint16_t(1u << r);
        setMissingGlyph(width, box.data());
    }
    Font font(std::move(d));
    d = std::make_shared<Font::Data>();
    return font;
}

std::shared_ptr<const Font::Data> Font::builtInData()
{
    // Parsed once, on first use, and shared by default-constructed Fonts. parseFontText() must not
    // default-construct a Font itself, as that would enter this initializer again.
    static const Font font = [] {
        QString error;
        std::optional<Font> read =
            detail::parseFontText(QByteArrayView(kBuiltInFontText, qsizetype(std::strlen(kBuiltInFontText))), &error);
        if (!read)
            qFatal("font/builtin.font: %s", qPrintable(error));
        return *read;
    }();
    return font.d;
}

SignFont::SignFont()
{
    static const SignFont builtIn(Font(), message::kDefaultCodePage);
    d = builtIn.d;
}

// firstRow counts from 1. A value of 3 drops two rows: each column is shifted right by 2, so that
// bit 2 becomes bit 0, and height() is 2 less than the font's.
SignFont::SignFont(const Font &font, message::CodePage page, int firstRow)
{
    assert(firstRow >= 1 && firstRow <= font.height());
    auto data = std::make_shared<Data>();
    data->font = font;
    data->page = page;
    data->firstRow = firstRow;
    const Glyph missing = font.missingGlyph();
    // The rows above the first drawn one go.
    const auto drawn = [firstRow](std::uint16_t column) { return std::uint16_t(column >> (firstRow - 1)); };
    std::array<Glyph, 256> fontGlyphs{};
    for (int byte = 0; byte < 256; ++byte) {
        const long code = message::fontCode(page, font.codePage(), static_cast<unsigned char>(byte));
        const Glyph glyph = code >= 0 ? font.glyph(char32_t(code)) : Glyph{};
        // has and codes record that the font lacks the byte, while the glyph falls back to the
        // missing one, so every byte can be drawn.
        data->has[std::size_t(byte)] = !glyph.isNull();
        data->codes[std::size_t(byte)] = glyph.isNull() ? -1 : code;
        fontGlyphs[std::size_t(byte)] = glyph.isNull() ? missing : glyph;
    }
    Strip &strip = data->strip;
    // Each glyph is followed by one blank column, so one 5 wide has an advance of 6 and the next
    // begins 6 columns on. Entry 256 has no glyph, only the blank column, with an advance of 1.
    for (int byte = 0; byte <= 256; ++byte) {
        const Glyph glyph = byte < 256 ? fontGlyphs[std::size_t(byte)] : Glyph{};
        strip.first[std::size_t(byte)] = std::uint32_t(strip.columns.size());
        strip.advance[std::size_t(byte)] = std::uint16_t(glyph.width + 1);
        std::transform(glyph.columns, glyph.columns + glyph.width, std::back_inserter(strip.columns), drawn);
        strip.columns.push_back(0);
    }
    // Once the strip is whole, its columns stay where they are.
    for (int byte = 0; byte < 256; ++byte)
        data->glyphs[std::size_t(byte)] = {fontGlyphs[std::size_t(byte)].width,
                                           strip.columns.data() + strip.first[std::size_t(byte)]};
    std::transform(missing.columns, missing.columns + missing.width, std::back_inserter(data->missing), drawn);
    const int first = data->glyphs[0].width;
    data->fixedWidth =
        std::all_of(data->glyphs.begin(), data->glyphs.end(), [first](const Glyph &g) { return g.width == first; })
        ? first
        : 0;
    d = std::move(data);
}

const Font &SignFont::font() const
{
    return d->font;
}

message::CodePage SignFont::codePage() const
{
    return d->page;
}

int SignFont::firstRow() const
{
    return d->firstRow;
}

int SignFont::height() const
{
    return d->font.height() - d->firstRow + 1;
}

QString countOf(long n, const char *noun)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(noun)).arg(n == 1 ? QString() : QStringLiteral("s"));
}

namespace {

// The code point of the UTF-8 sequence at the start of `bytes` and its
// length; length 0 when it is not one (a stray byte, an overlong form, a
// surrogate, past U+10FFFF).
std::pair<char32_t, int> utf8At(QByteArrayView bytes)
{
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    int length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead < 0x80)
        return {lead, 1};
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07, least = 0x10000;
    else
        return {0, 0};
    if (bytes.size() < length)
        return {0, 0};
    for (int i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {0, 0};
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // least catches overlong forms that the lead byte does not give away, such as E0 9F BF, which
    // decodes to 0x7FF.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0, 0};
    return {code, length};
}

} // namespace

QString quoted(QByteArrayView bytes)
{
    QString out;
    int shown = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        auto [code, length] = utf8At(bytes.sliced(i));
        const bool printable = length > 0 && QChar::isPrint(code);
        QString piece;
        if (printable) {
            piece = QString::fromUcs4(&code, 1);
        } else {
            // An invalid byte is escaped alone, so decoding resumes at the very next one. A valid
            // but unprintable character has each of its bytes escaped.
            length = std::max(length, 1);
            for (int b = 0; b < length; ++b)
                piece += QStringLiteral("\\x") +
                    message::hexNumber(static_cast<unsigned char>(bytes[i + b]), 2);
        }
        // A printable character counts as 1 even where it takes two UTF-16 units. Testing before
        // appending keeps an escape from being cut in half, and the ellipsis comes on top of the
        // limit.
        const int characters = printable ? 1 : int(piece.size());
        if (shown + characters > kQuotedCharacters)
            return out + QChar(0x2026);
        out += piece;
        shown += characters;
        i += length;
    }
    return out;
}

} // namespace font
