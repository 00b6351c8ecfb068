/*
 * Stores bitmap fonts as sorted glyph tables and resolves them, with a code page, into what a sign
 * draws for each of the 256 bytes. FontBuilder gathers glyphs in a Data; build() sorts them and
 * hands that Data to a Font, after which it is only read. SignFont does the lookups once, in its
 * constructor, and lays the columns end to end, so that drawing a frame needs no search by
 * character code.
 */
#include "font.h"

#include "fonttext.h"

#include <QtGlobal>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <map>

namespace sign {

// Generated from sign/builtin.font by CMake (sign/builtinfont.cpp.in).
extern const char kBuiltInFontText[];

struct Font::Data {
    struct Entry {
        char32_t code;
        std::uint32_t first; // into columns
        int width;
    };
    int height = 0;
    QString name;
    std::optional<CodePage> page;
    std::vector<Entry> entries; // by code once built
    std::vector<std::uint16_t> columns;
    Entry missing{0, 0, 0};

    // A pointer into columns is made only on request, because adding glyphs may move the vector's
    // storage. The Glyph owns nothing and is good only while something keeps this Data alive.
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

std::optional<CodePage> Font::codePage() const
{
    return d->page;
}

Glyph Font::glyph(char32_t code) const
{
    // Needs the entries sorted by code, as build() leaves them. With codes 65 and 67, a search for
    // 66 lands on 67, and the comparison below turns that into a null glyph.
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

void FontBuilder::setCodePage(std::optional<CodePage> page)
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
    // unique compares neighbours only, hence the sort first. A dropped glyph's columns stay in the
    // vector unused, which keeps the other entries' indexes right.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const Font::Data::Entry &a, const Font::Data::Entry &b) { return a.code == b.code; }),
                  entries.end());
    if (!hasMissing_) {
        // A framed checker, unlike any letter or digit, as wide as most glyphs.
        std::map<int, int> widthCounts;
        for (const Font::Data::Entry &e : entries)
            ++widthCounts[e.width];
        // Stays only when the font has no glyphs: 5/7 of the height, rounded, so 5 for 7 dots and
        // 11 for 16.
        int width = std::max(1, (d->height * 5 + 3) / 7);
        int most = 0;
        for (const auto &[w, count] : widthCounts)
            if (count >= most) { // the wider of equally common widths
                most = count;
                width = w;
            }
        // Bit r of a column is row r from the top. In a box 5 wide and 7 tall, column 1 gets rows
        // 0 and 6 from the frame and 1, 3 and 5 from the checker: 0x6B.
        std::vector<std::uint16_t> box(std::size_t(width), 0);
        for (int c = 0; c < width; ++c)
            for (int r = 0; r < d->height; ++r)
                if (r == 0 || r == d->height - 1 || c == 0 || c == width - 1 || (r + c) % 2 == 0)
                    box[std::size_t(c)] |= std::uint16_t(1u << r);
        setMissingGlyph(width, box.data());
    }
    // The builder gets a new Data, so later calls on it cannot change the font returned here.
    Font font(std::move(d));
    d = std::make_shared<Font::Data>();
    return font;
}

std::shared_ptr<const Font::Data> Font::builtInData()
{
    // Parsed once, on first use. The parser must not default-construct a Font: that would come
    // back here while this static is still being initialised.
    static const Font font = [] {
        QString error;
        std::optional<Font> read =
            detail::parseFontText(QByteArrayView(kBuiltInFontText, qsizetype(std::strlen(kBuiltInFontText))), &error);
        if (!read)
            qFatal("sign/builtin.font: %s", qPrintable(error));
        return *read;
    }();
    return font.d;
}

SignFont::SignFont()
{
    static const SignFont builtIn(Font(), kDefaultCodePage);
    d = builtIn.d;
}

SignFont::SignFont(const Font &font, CodePage page)
{
    auto data = std::make_shared<Data>();
    data->font = font;
    data->page = page;
    const Glyph missing = font.missingGlyph();
    // A byte lacks a glyph when the page gives it no code (negative) or the font has none for that
    // code. Its code is then -1, but glyphs holds the missing glyph, so drawing needs no test.
    for (int byte = 0; byte < 256; ++byte) {
        const long code = sign::fontCode(page, font.codePage(), static_cast<unsigned char>(byte));
        const Glyph glyph = code >= 0 ? font.glyph(char32_t(code)) : Glyph{};
        data->has[std::size_t(byte)] = !glyph.isNull();
        data->codes[std::size_t(byte)] = glyph.isNull() ? -1 : code;
        data->glyphs[std::size_t(byte)] = glyph.isNull() ? missing : glyph;
    }
    Strip &strip = data->strip;
    // Entry 256 is no byte but the gap after the message: an empty glyph, so one blank column with
    // advance 1. If every glyph is 5 wide, byte 1 starts at column 6 and entry 256 at 1536.
    for (int byte = 0; byte <= 256; ++byte) {
        const Glyph glyph = byte < 256 ? data->glyphs[std::size_t(byte)] : Glyph{};
        strip.first[std::size_t(byte)] = std::uint32_t(strip.columns.size());
        strip.advance[std::size_t(byte)] = std::uint16_t(glyph.width + 1);
        strip.columns.insert(strip.columns.end(), glyph.columns, glyph.columns + glyph.width);
        strip.columns.push_back(0);
    }
    // Missing glyphs standing in for bytes count too. A single differing width gives 0, and
    // ShownText then keeps a table of character starts.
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

CodePage SignFont::codePage() const
{
    return d->page;
}

int SignFont::height() const
{
    return d->font.height();
}

QString countOf(long n, const char *noun)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(noun)).arg(n == 1 ? "" : "s");
}

} // namespace sign
