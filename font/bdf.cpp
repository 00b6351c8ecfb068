/*
 * Parses a BDF font in one forward pass and hands its glyphs to a FontBuilder. read() pulls lines
 * through nextLine(), which leaves the current line, its keyword and the rest in members that the
 * handlers read; a handler for a block goes on pulling lines until the block's end. Glyphs need
 * the font's box first, as it places them: under an ordinary box they are added at once, under a
 * tall one kept until endFont() has them measured. The charset is resolved in endFont() too, so
 * its properties may stand anywhere before ENDFONT. A handler that returns false has set error,
 * and the reading stops.
 */
#include "bdf.h"

#include "message/codepage.h"
#include "message/message.h"

#include <QByteArrayList>

#include <algorithm>
#include <cstring>
#include <vector>

namespace font {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}


// A whole number as the file writes it: its value, held to +-kHeld so that
// sums of a few stay exact, and its text, which errors quote.
constexpr qint64 kHeld = qint64(1) << 50;

struct Number {
    qint64 value = 0;
    QByteArrayView text;
    QString quotedText() const { return quoted(text); }
};

// Good for a single read(), as the cursor only moves forward. The current line, keyword_ and the
// text of a Number are views into the caller's bytes, those of kept glyphs included, so these
// bytes must outlive the reader.
class BdfReader {
public:
    BdfReader(QByteArrayView bdf, message::CodePage page)
        : next_(bdf.data())
        , end_(bdf.data() + bdf.size())
        , page_(page)
    {
    }

    std::optional<Font> read();
    QString error;
    bool measured() const { return bool(tallBox_); }

private:
    // The glyph being read: STARTCHAR to ENDCHAR.
    struct GlyphLines {
        int start = 0;
        // -2 stands for no ENCODING line yet. It cannot come from the file, since glyphLine()
        // refuses codes below -1, while -1 is a value the file may give.
        Number code{-2, {}};
        Number advance{-1, {}};
        Number bbx[4];
        bool haveBbx = false;
        std::vector<unsigned char> bits; // the BITMAP rows, each (width + 7) / 8 bytes
    };

    // The next line, without its line break and trailing blanks; false at the end.
    bool nextLine()
    {
        // Returning before anything changes keeps lineNumber_ on the last line read, so bitmap()
        // and read() report a file that breaks off at that line.
        if (next_ >= end_)
            return false;
        ++lineNumber_;
        const char *lineEnd = static_cast<const char *>(std::memchr(next_, '\n', std::size_t(end_ - next_)));
        if (!lineEnd)
            lineEnd = end_;
        line_ = next_;
        lineEnd_ = lineEnd;
        next_ = lineEnd + 1;
        while (lineEnd_ > line_ && (lineEnd_[-1] == '\r' || isBlank(lineEnd_[-1])))
            --lineEnd_;
        while (line_ < lineEnd_ && isBlank(*line_))
            ++line_;
        // The keyword, and what follows it.
        rest_ = line_;
        while (rest_ < lineEnd_ && !isBlank(*rest_))
            ++rest_;
        keyword_ = QByteArrayView(line_, rest_ - line_);
        while (rest_ < lineEnd_ && isBlank(*rest_))
            ++rest_;
        return true;
    }

    QByteArrayView line() const { return QByteArrayView(line_, lineEnd_ - line_); }
    QByteArrayView rest() const { return QByteArrayView(rest_, lineEnd_ - rest_); }

    // `count` whole numbers from what follows the keyword; at least `needed`.
    bool numbers(Number *out, int count, int needed)
    {
        // Reading stops at the first thing that is no number, so "8x 16" yields only 8, and the
        // entries of out past that point keep what they held.
        const char *p = rest_;
        int read = 0;
        for (; read < count; ++read) {
            while (p < lineEnd_ && isBlank(*p))
                ++p;
            const char *start = p;
            const bool negative = p < lineEnd_ && *p == '-';
            if (negative || (p < lineEnd_ && *p == '+'))
                ++p;
            if (p == lineEnd_ || *p < '0' || *p > '9')
                break;
            qint64 value = 0;
            // Capping at each digit keeps the sum far below 2^63: at most 2^50 * 10 + 9. Digits
            // past the cap are still consumed, so the text holds the number as written.
            for (; p < lineEnd_ && *p >= '0' && *p <= '9'; ++p)
                value = std::min(kHeld, value * 10 + (*p - '0'));
            out[read] = {negative ? -value : value, QByteArrayView(start, p - start)};
        }
        if (read >= needed)
            return true;
        return fail(lineNumber_,
                    QStringLiteral("%1 needs %2")
                        .arg(QString::fromLatin1(keyword_),
                             needed == 1 ? QStringLiteral("a number") : QStringLiteral("%1 numbers").arg(needed)));
    }

    bool fail(int line, const QString &what)
    {
        error = QStringLiteral("Line %1: %2").arg(line).arg(what);
        return false;
    }

    bool fontBoundingBox();
    bool properties();
    bool glyph();
    bool glyphLine(GlyphLines &glyph);
    bool bitmap(GlyphLines &glyph);
    bool addGlyph(const GlyphLines &glyph);
    bool keepGlyph(GlyphLines &&glyph);
    bool measureTallBox();
    std::optional<Font> endFont();

    const char *next_;
    const char *end_;
    const char *line_ = nullptr;
    const char *lineEnd_ = nullptr;
    const char *rest_ = nullptr;
    QByteArrayView keyword_;
    int lineNumber_ = 0;

    QString name_;
    QByteArray registry_;
    QByteArray encoding_;
    bool haveCharset_ = false;
    message::CodePage page_;
    // FONTBOUNDINGBOX: its line, the height, and the rows above the baseline.
    int boxLine_ = 0;
    int height_ = 0;
    qint64 ascent_ = 0;
    std::optional<FontBuilder> builder_;
    // A box taller than a sign: its height as written, and the glyphs kept
    // until the page's glyphs are measured at the end.
    std::optional<Number> tallBox_;
    std::vector<GlyphLines> kept_;
    qint64 fontAscent_ = 0, fontDescent_ = 0;  // FONT_ASCENT, FONT_DESCENT: the cell
};

std::optional<Font> BdfReader::read()
{
    if (!nextLine() || keyword_ != "STARTFONT") {
        fail(1, QStringLiteral("not a BDF font: it does not start with STARTFONT"));
        return std::nullopt;
    }
    while (nextLine()) {
        bool ok = true;
        if (keyword_ == "FONT")
            name_ = QString::fromUtf8(rest());
        else if (keyword_ == "FONTBOUNDINGBOX")
            ok = fontBoundingBox();
        else if (keyword_ == "STARTPROPERTIES")
            ok = properties();
        else if (keyword_ == "STARTCHAR")
            ok = glyph();
        else if (keyword_ == "ENDFONT")
            return endFont();
        if (!ok)
            return std::nullopt;
    }
    fail(lineNumber_, QStringLiteral("the font ends without ENDFONT"));
    return std::nullopt;
}

bool BdfReader::fontBoundingBox()
{
    // A second box would place later glyphs by other rows than the font's height.
    if (boxLine_ > 0)
        return fail(lineNumber_, QStringLiteral("the font's FONTBOUNDINGBOX is on line %1 already").arg(boxLine_));
    Number box[4];
    if (!numbers(box, 4, 4))
        return false;
    if (box[1].value < 1)
        return fail(lineNumber_, QStringLiteral("the font's box is %1 dots tall, at least 1").arg(box[1].quotedText()));
    boxLine_ = lineNumber_;
    // The box holds every glyph, also those the page never draws: a taller
    // one is measured by the page's glyphs at the end, as FreeType's fonts are.
    if (box[1].value > kMaxFontHeight) {
        tallBox_ = box[1];
        // Provisional: not 0, so that glyph() and endFont() accept the font. measureTallBox() sets
        // the real height and ascent_.
        height_ = kMaxFontHeight;
        return true;
    }
    height_ = int(box[1].value);
    // FONTBOUNDINGBOX 8 16 0 -4 gives 16 - 4 = 12 rows above the baseline, which leaves 4 below
    // it.
    ascent_ = box[1].value + box[3].value;
    return true;
}

std::optional<Font> BdfReader::endFont()
{
    if (height_ == 0) {
        fail(lineNumber_, QStringLiteral("the font has no FONTBOUNDINGBOX"));
        return std::nullopt;
    }
    if (!haveCharset_) {
        // The FONT name ends in -REGISTRY-ENCODING.
        const QList<QByteArray> fields = name_.toLatin1().split('-');
        // The name -misc-fixed-iso8859-1 gives iso8859 and 1. One with fewer fields leaves both
        // empty, which registryCodePage() turns into FontOrder.
        if (fields.size() >= 3) {
            registry_ = fields[fields.size() - 2];
            encoding_ = fields.last();
        }
    }
    if (tallBox_ && !measureTallBox())
        return std::nullopt;
    if (!builder_)
        builder_.emplace(height_);
    builder_->setName(name_);
    builder_->setCodePage(registryCodePage(registry_, encoding_));
    return builder_->build();
}

// The rows the page's glyphs light, with the cell FONT_ASCENT and
// FONT_DESCENT give, as FreeType measures a bitmap font; the kept glyphs on
// that baseline. Refused when they are taller than a sign, or light none.
bool BdfReader::measureTallBox()
{
    const std::optional<message::CodePage> codes = registryCodePage(registry_, encoding_);
    std::vector<long> pageCodes;
    // The codes that the page's 256 bytes ask of this font, sorted for the binary search below.
    // Repeated codes do no harm there.
    for (int byte = 0; byte < 256; ++byte)
        pageCodes.push_back(message::fontCode(page_, codes, static_cast<unsigned char>(byte)));
    std::sort(pageCodes.begin(), pageCodes.end());
    bool lit = false;
    qint64 above = 0, below = 0;
    for (const GlyphLines &glyph : kept_) {
        if (!std::binary_search(pageCodes.begin(), pageCodes.end(), long(glyph.code.value)) || glyph.bits.empty())
            continue;
        const qint64 width = glyph.bbx[0].value, pitch = (width + 7) / 8;
        const qint64 top = glyph.bbx[3].value + glyph.bbx[1].value;  // its first row's top above the baseline
        // With BBX 8 10 0 -2 the top is 8: row 0 needs 8 rows above the baseline, and row 9 needs
        // 9 + 1 - 8 = 2 below it.
        for (qint64 row = 0; row < glyph.bbx[1].value; ++row) {
            bool rowLit = false;
            for (qint64 x = 0; x < width && !rowLit; ++x)
                rowLit = (glyph.bits[std::size_t(row * pitch + x / 8)] >> (7 - x % 8)) & 1;
            if (!rowLit)
                continue;
            above = lit ? std::max(above, top - row) : top - row;
            below = lit ? std::max(below, row + 1 - top) : row + 1 - top;
            lit = true;
        }
    }
    // properties() clamps both values to 0 or more, so the baseline stays within the cell. Glyphs
    // that leave 2 empty rows between their lowest dot and the baseline give below = -2, which
    // this raises to at least 0.
    above = std::max(above, fontAscent_);
    below = std::max(below, fontDescent_);
    if (!lit || above + below > kMaxFontHeight || above + below < 1)
        return fail(boxLine_, QStringLiteral("the font is %1 dots tall, at most %2")
                                  .arg(lit && above + below > kMaxFontHeight ? QString::number(above + below)
                                                                             : tallBox_->quotedText())
                                  .arg(kMaxFontHeight));
    // Height and ascent_ must be final before the loop: the builder takes the one, and addGlyph()
    // places each glyph by the other. Kept glyphs outside the page go in as well; glyphColumns()
    // cuts off their rows beyond the measured cell.
    height_ = int(above + below);
    ascent_ = above;
    builder_.emplace(height_);
    for (const GlyphLines &glyph : kept_)
        if (!addGlyph(glyph))
            return false;
    return true;
}

bool BdfReader::properties()
{
    const int start = lineNumber_;
    while (nextLine()) {
        if (keyword_ == "ENDPROPERTIES")
            return true;
        // These two matter only under a tall box, in measureTallBox(). A negative value becomes 0.
        if (keyword_ == "FONT_ASCENT" || keyword_ == "FONT_DESCENT") {
            Number value;
            if (numbers(&value, 1, 1))
                (keyword_ == "FONT_ASCENT" ? fontAscent_ : fontDescent_) = std::clamp<qint64>(value.value, 0, kHeld);
            error.clear();  // a property that is no number is passed over
        }
        if (keyword_ == "CHARSET_REGISTRY" || keyword_ == "CHARSET_ENCODING") {
            QByteArrayView value = rest();
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.sliced(1, value.size() - 2);
            (keyword_ == "CHARSET_REGISTRY" ? registry_ : encoding_) = value.toByteArray();
            haveCharset_ = true;
        }
    }
    return fail(start, QStringLiteral("STARTPROPERTIES without ENDPROPERTIES"));
}

bool BdfReader::glyph()
{
    GlyphLines glyph;
    glyph.start = lineNumber_;
    if (height_ == 0)
        return fail(glyph.start, QStringLiteral("a glyph before the font's FONTBOUNDINGBOX"));
    if (!builder_ && !tallBox_)
        builder_.emplace(height_);
    while (nextLine()) {
        // An ENDCHAR met here belongs to a glyph without a BITMAP. It goes on with no bits, as a
        // blank as wide as its advance.
        if (keyword_ == "ENDCHAR")
            return keepGlyph(std::move(glyph));
        if (!glyphLine(glyph))
            return false;
        // bitmap() reads up to and including ENDCHAR, so ENCODING, DWIDTH and BBX count only when
        // they stand before BITMAP.
        if (keyword_ == "BITMAP")
            return bitmap(glyph) && keepGlyph(std::move(glyph));
    }
    return fail(glyph.start, QStringLiteral("STARTCHAR without ENDCHAR"));
}

// One of ENCODING, DWIDTH and BBX; other lines are passed over.
bool BdfReader::glyphLine(GlyphLines &glyph)
{
    if (keyword_ == "ENCODING") {
        // Just the first number is read, so ENCODING -1 300 counts as -1.
        if (!numbers(&glyph.code, 1, 1))
            return false;
        if (glyph.code.value < -1 || glyph.code.value > 0x10FFFF)
            return fail(lineNumber_, QStringLiteral("ENCODING %1 is not a code").arg(glyph.code.quotedText()));
    } else if (keyword_ == "DWIDTH") {
        if (!numbers(&glyph.advance, 1, 1))
            return false;
    } else if (keyword_ == "BBX") {
        if (!numbers(glyph.bbx, 4, 4))
            return false;
        if (glyph.bbx[0].value < 0 || glyph.bbx[1].value < 0)
            return fail(lineNumber_, QStringLiteral("BBX %1 %2 has no size")
                                         .arg(glyph.bbx[0].quotedText(), glyph.bbx[1].quotedText()));
        glyph.haveBbx = true;
    }
    return true;
}

// The BITMAP's rows, as many as the BBX gives, then ENDCHAR.
bool BdfReader::bitmap(GlyphLines &glyph)
{
    if (!glyph.haveBbx)
        return fail(lineNumber_, QStringLiteral("BITMAP before the glyph's BBX"));
    const Number &width = glyph.bbx[0];
    const Number &rows = glyph.bbx[1];
    // A row 10 dots wide needs 3 hex digits and takes 2 bytes. Written as FFC0, its fourth digit
    // is padding, which must still be a hex digit.
    const qint64 digits = (width.value + 3) / 4;
    const qint64 pitch = (width.value + 7) / 8;
    for (qint64 row = 0; row < rows.value; ++row) {
        if (!nextLine() || keyword_ == "ENDCHAR")
            return fail(lineNumber_, QStringLiteral("the bitmap ends after %1 of the %2 %3 its BBX gives")
                                         .arg(row)
                                         .arg(rows.quotedText(), rows.value == 1 ? QStringLiteral("row") : QStringLiteral("rows")));
        // Padding past the BBX's width is checked, not drawn.
        if (lineEnd_ - line_ < digits)
            return fail(lineNumber_, QStringLiteral("the bitmap row \"%1\" is too short for a BBX %2 %3 wide")
                                         .arg(quoted(line()), width.quotedText(), width.value == 1 ? QStringLiteral("dot") : QStringLiteral("dots")));
        // The row's text was found long enough before this, so the bitmap grows only as the file
        // is read, however large a size the BBX claims.
        const std::size_t first = glyph.bits.size();
        glyph.bits.resize(first + std::size_t(pitch), 0);
        for (qint64 d = 0; d < lineEnd_ - line_; ++d) {
            const int nibble = message::hexDigitValue(line_[d]);
            if (nibble < 0)
                return fail(lineNumber_, QStringLiteral("the bitmap row \"%1\" is not hex digits").arg(quoted(line())));
            // Even digits fill the high half of a byte and odd ones the low half: A5 becomes 0xA0,
            // then 0xA5. Bits of the last digit past the width may stay set, as measureTallBox()
            // and glyphColumns() look only at x below the width.
            if (d < digits)
                glyph.bits[first + std::size_t(d / 2)] |= static_cast<unsigned char>(d % 2 ? nibble : nibble << 4);
        }
    }
    if (!nextLine() || keyword_ != "ENDCHAR")
        return fail(lineNumber_, QStringLiteral("ENDCHAR expected: the glyph's BBX is %1 %2 tall")
                                     .arg(rows.quotedText(), rows.value == 1 ? QStringLiteral("row") : QStringLiteral("rows")));
    return true;
}

// The glyph added now, or under a tall box kept for the end.
bool BdfReader::keepGlyph(GlyphLines &&glyph)
{
    if (!tallBox_)
        return addGlyph(glyph);
    // addGlyph() tests this too, but for kept glyphs it runs only after measuring. Testing here
    // stops at the glyph itself, before an error further down the file or one about the height is
    // reported instead.
    if (glyph.code.value == -2)
        return fail(glyph.start, QStringLiteral("the glyph has no ENCODING"));
    kept_.push_back(std::move(glyph));
    return true;
}

// The glyph by the one column rule (glyphColumns), unless it is left out.
bool BdfReader::addGlyph(const GlyphLines &glyph)
{
    if (glyph.code.value == -2)
        return fail(glyph.start, QStringLiteral("the glyph has no ENCODING"));
    const Number *bbx = glyph.bbx;
    // Without a DWIDTH, the glyph ends where its box does.
    const qint64 advance = glyph.advance.value >= 0 ? glyph.advance.value : bbx[0].value + bbx[2].value;
    // Left out rather than refused: true lets the reading go on. Past this point the advance is at
    // least 1 and so is the glyph's width, as FontBuilder::addGlyph() asserts.
    if (glyph.code.value < 0 || advance < 1)
        return true;
    GlyphBitmap bitmap;
    // A box without bits can claim a size up to kHeld, which would not fit an int, so its size is
    // taken as 0. With bits, the rows were backed by text in the file.
    const bool drawn = !glyph.bits.empty();
    bitmap.width = drawn ? int(bbx[0].value) : 0;
    bitmap.rows = drawn ? int(bbx[1].value) : 0;
    bitmap.pitch = int((bitmap.width + 7) / 8);
    bitmap.bits = glyph.bits.data();
    // left counts from the origin, but top counts down from the font's top row: with ascent_ 12
    // and BBX 8 10 0 -2 it is 12 - 8 = 4, so four rows stay blank above the glyph.
    bitmap.left = bbx[2].value;
    // Its top stands bbx[3] + bbx[1] above the baseline.
    bitmap.top = ascent_ - (bbx[3].value + bbx[1].value);
    bitmap.advance = advance;
    const GlyphColumns columns = glyphColumns(bitmap, height_);
    // This test comes before the columns are used, because glyphColumns() leaves them unfilled
    // when the width is over the limit.
    if (columns.width > kMaxGlyphWidth) {
        // An advance capped at kHeld would print as that cap, so a width that comes from the
        // DWIDTH is quoted as the file writes it.
        const QString width =
            columns.width == glyph.advance.value ? glyph.advance.quotedText() : QString::number(columns.width);
        return fail(glyph.start, QStringLiteral("the glyph is %1 dots wide, at most %2").arg(width).arg(kMaxGlyphWidth));
    }
    builder_->addGlyph(char32_t(glyph.code.value), int(columns.width), columns.columns.data());
    return true;
}

} // namespace

FontRead readBdf(QByteArrayView bdf, message::CodePage page)
{
    FontRead read;
    BdfReader reader(bdf, page);
    std::optional<Font> font = reader.read();
    if (font) {
        read.font = *font;
        read.pageMeasured = reader.measured();
    } else {
        read.error = reader.error;
    }
    return read;
}

std::optional<message::CodePage> registryCodePage(QByteArrayView registry, QByteArrayView encoding)
{
    // Upper case makes the match independent of the file's spelling: Microsoft and cp1252 become
    // MICROSOFT-CP1252.
    const QByteArray key = (registry.toByteArray() + '-' + encoding.toByteArray()).toUpper();
    if (key.startsWith("ISO10646"))
        return std::nullopt;
    // Compared as a whole, since ISO8859-1 is also how ISO8859-15 begins.
    if (key == "ISO8859-1")
        return message::CodePage::Iso8859_1;
    if (key == "ISO8859-15")
        return message::CodePage::Iso8859_15;
    if (key.contains("CP437") || key.contains("IBM437"))
        return message::CodePage::Cp437;
    if (key.contains("CP1252") || key.contains("WINDOWS-1252") || key.contains("WINDOWS1252"))
        return message::CodePage::Windows1252;
    return message::CodePage::FontOrder;
}

} // namespace font
