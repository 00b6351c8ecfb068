/*
 * Parses the text of a BDF font into a Font in one forward pass. One loop picks out the keywords
 * it knows and hands property and glyph blocks to their own methods, which read on through the
 * same cursor up to the block's end keyword. Glyphs collect in a builder that needs the font's
 * height, so FONTBOUNDINGBOX has to come before the first glyph. The first error ends the reading,
 * with its line number in the message.
 */
#include "bdf.h"

#include <QByteArrayList>

#include <algorithm>
#include <cstring>

namespace sign {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The digit's value in either case, or -1, which glyph() reports as a bad bitmap row.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}


// "1 row", "5 rows".
class BdfReader {
public:
    // Keeps pointers into `bdf` and no copy: the bytes must outlive the reader.
    explicit BdfReader(QByteArrayView bdf)
        : next_(bdf.data())
        , end_(bdf.data() + bdf.size())
    {
    }

    std::optional<Font> read();
    QString error;

private:
    // The next line, without its line break and trailing blanks; false at the end.
    bool nextLine()
    {
        if (next_ >= end_)
            return false;
        ++lineNumber_;
        const char *lineEnd = static_cast<const char *>(std::memchr(next_, '\n', std::size_t(end_ - next_)));
        if (!lineEnd)
            lineEnd = end_;
        line_ = next_;
        lineEnd_ = lineEnd;
        next_ = lineEnd + 1;
        // Dropping the carriage return here lets files with CR LF line ends read the same. A blank
        // line ends up with an empty keyword.
        while (lineEnd_ > line_ && (lineEnd_[-1] == '\r' || isBlank(lineEnd_[-1])))
            --lineEnd_;
        while (line_ < lineEnd_ && isBlank(*line_))
            ++line_;
        // The keyword, and what follows it.
        rest_ = line_;
        while (rest_ < lineEnd_ && !isBlank(*rest_))
            ++rest_;
        // A view of the current line only: the next call of nextLine() replaces it.
        keyword_ = QByteArrayView(line_, rest_ - line_);
        while (rest_ < lineEnd_ && isBlank(*rest_))
            ++rest_;
        return true;
    }

    QByteArrayView rest() const { return QByteArrayView(rest_, lineEnd_ - rest_); }

    // `count` whole numbers from what follows the keyword; at least `needed`.
    bool numbers(long *out, int count, int needed)
    {
        const char *p = rest_;
        int read = 0;
        for (; read < count; ++read) {
            while (p < lineEnd_ && isBlank(*p))
                ++p;
            const bool negative = p < lineEnd_ && *p == '-';
            if (negative || (p < lineEnd_ && *p == '+'))
                ++p;
            // A sign with no digit after it ends the reading too, as does the end of the line.
            if (p == lineEnd_ || *p < '0' || *p > '9')
                break;
            long value = 0;
            // Further digits are passed over once the value has nine, so it stays at or below
            // 999999999 and cannot overflow a 32-bit long. The range checks of the callers then
            // refuse it where it matters.
            for (; p < lineEnd_ && *p >= '0' && *p <= '9'; ++p)
                if (value < 100000000)
                    value = value * 10 + (*p - '0');
            out[read] = negative ? -value : value;
        }
        if (read >= needed)
            return true;
        return fail(lineNumber_,
                    QStringLiteral("%1 needs %2")
                        .arg(QString::fromLatin1(keyword_),
                             needed == 1 ? QStringLiteral("a number") : QStringLiteral("%1 numbers").arg(needed)));
    }

    // Returns false so that a bool method can report and leave in one statement.
    bool fail(int line, const QString &what)
    {
        error = QStringLiteral("Line %1: %2").arg(line).arg(what);
        return false;
    }

    bool properties();
    bool glyph();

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
    // Set by either charset property; from then on the FONT name is not searched for a charset.
    bool haveCharset_ = false;
    // FONTBOUNDINGBOX: the height, and the rows above the baseline.
    int height_ = 0;
    int ascent_ = 0;
    std::optional<FontBuilder> builder_;
};

std::optional<Font> BdfReader::read()
{
    // Empty input fails here as well, and so does a blank line before STARTFONT.
    if (!nextLine() || keyword_ != "STARTFONT") {
        fail(1, QStringLiteral("not a BDF font: it does not start with STARTFONT"));
        return std::nullopt;
    }
    // Keywords without a branch here are skipped.
    while (nextLine()) {
        if (keyword_ == "FONT") {
            name_ = QString::fromUtf8(rest());
        } else if (keyword_ == "FONTBOUNDINGBOX") {
            long box[4];
            if (!numbers(box, 4, 4))
                return std::nullopt;
            if (box[1] > kMaxFontHeight) {
                fail(lineNumber_,
                     QStringLiteral("the font is %1 dots tall, at most %2").arg(box[1]).arg(kMaxFontHeight));
                return std::nullopt;
            }
            if (box[1] < 1) {
                fail(lineNumber_, QStringLiteral("the font's box is %1 dots tall, at least 1").arg(box[1]));
                return std::nullopt;
            }
            height_ = int(box[1]);
            // A box 16 tall with an offset of -4 has 12 rows above the baseline.
            ascent_ = int(box[1] + box[3]);
        } else if (keyword_ == "STARTPROPERTIES") {
            if (!properties())
                return std::nullopt;
        } else if (keyword_ == "STARTCHAR") {
            if (!glyph())
                return std::nullopt;
        } else if (keyword_ == "ENDFONT") {
            if (height_ == 0) {
                fail(lineNumber_, QStringLiteral("the font has no FONTBOUNDINGBOX"));
                return std::nullopt;
            }
            // A font without a single glyph has no builder yet.
            if (!builder_)
                builder_.emplace(height_);
            builder_->setName(name_);
            if (!haveCharset_) {
                // The FONT name ends in -REGISTRY-ENCODING.
                const QList<QByteArray> fields = name_.toLatin1().split('-');
                // "...-ISO8859-1" gives "ISO8859" and "1". With fewer than three fields both stay
                // empty, which registryCodePage() turns into FontOrder.
                if (fields.size() >= 3) {
                    registry_ = fields[fields.size() - 2];
                    encoding_ = fields.last();
                }
            }
            builder_->setCodePage(registryCodePage(registry_, encoding_));
            return builder_->build();
        }
    }
    fail(lineNumber_, QStringLiteral("the font ends without ENDFONT"));
    return std::nullopt;
}

bool BdfReader::properties()
{
    // Kept for the error: by the time the missing end is noticed, lineNumber_ is at the end of the
    // text.
    const int start = lineNumber_;
    while (nextLine()) {
        if (keyword_ == "ENDPROPERTIES")
            return true;
        if (keyword_ == "CHARSET_REGISTRY" || keyword_ == "CHARSET_ENCODING") {
            QByteArrayView value = rest();
            // Only a pair of quotes is removed; a bare value is taken as it stands.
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
    const int start = lineNumber_;
    // A height of 0 means no FONTBOUNDINGBOX so far, since read() refuses a box less than 1 tall.
    if (height_ == 0)
        return fail(start, QStringLiteral("a glyph before the font's FONTBOUNDINGBOX"));
    if (!builder_)
        builder_.emplace(height_);

    // -2 stands for no ENCODING line, because -1 is a value the file may give for a glyph without
    // a code.
    long code = -2;
    long width = -1;
    long bbx[4] = {0, 0, 0, 0};
    bool haveBbx = false;
    // One word a column, with bit r for font row r counted from 0 at the top.
    std::uint16_t columns[kMaxGlyphWidth] = {};
    bool ended = false;
    while (!ended && nextLine()) {
        if (keyword_ == "ENCODING") {
            if (!numbers(&code, 1, 1))
                return false;
            if (code < -1 || code > 0x10FFFF)
                return fail(lineNumber_, QStringLiteral("ENCODING %1 is not a code").arg(code));
        } else if (keyword_ == "DWIDTH") {
            if (!numbers(&width, 1, 1))
                return false;
        } else if (keyword_ == "BBX") {
            if (!numbers(bbx, 4, 4))
                return false;
            if (bbx[0] < 0 || bbx[1] < 0)
                return fail(lineNumber_, QStringLiteral("BBX %1 %2 has no size").arg(bbx[0]).arg(bbx[1]));
            haveBbx = true;
        } else if (keyword_ == "BITMAP") {
            if (!haveBbx)
                return fail(lineNumber_, QStringLiteral("BITMAP before the glyph's BBX"));
            // Without a DWIDTH the box decides: 5 dots wide at x offset 1 makes a width of 6. It
            // must be settled before the rows are read, as `kept` depends on it.
            if (width < 0)
                width = bbx[0] + bbx[2];
            const long kept = std::min<long>(width, kMaxGlyphWidth); // a wider glyph fails below, unless left out
            // Four dots to a hex digit, rounded up: 5 dots need 2 digits, as 8 do.
            const long digits = (bbx[0] + 3) / 4;
            // The font row of the bitmap's first row: its top stands bbx[3] + bbx[1] above the baseline.
            long fontRow = ascent_ - (bbx[3] + bbx[1]);
            // With an ascent of 12, a box 9 tall at offset -2 starts at font row 5 and ends at row
            // 13. Rows outside the font are still read, so that their digits are checked and
            // ENDCHAR is found where it belongs.
            for (long row = 0; row < bbx[1]; ++row, ++fontRow) {
                // Stopping at an early ENDCHAR names the real fault, too few rows, instead of
                // taking the keyword for a bad row.
                if (!nextLine() || keyword_ == "ENDCHAR")
                    return fail(lineNumber_,
                                QStringLiteral("the bitmap ends after %1 of the %2 its BBX gives")
                                    .arg(row)
                                    .arg(countOf(bbx[1], "row")));
                const auto rowText = [this] { return QString::fromLatin1(line_, lineEnd_ - line_); };
                // A box 0 wide needs no digits, so its rows may be blank lines.
                if (lineEnd_ - line_ < digits)
                    return fail(lineNumber_,
                                QStringLiteral("the bitmap row \"%1\" is too short for a BBX %2 wide")
                                    .arg(rowText(), countOf(bbx[0], "dot")));
                // The shift by fontRow below relies on this bound.
                const bool inBox = fontRow >= 0 && fontRow < height_;
                const long rowDigits = lineEnd_ - line_; // padding past the BBX's width is checked, not drawn
                for (long d = 0; d < rowDigits; ++d) {
                    const int nibble = hexDigit(line_[d]);
                    if (nibble < 0)
                        return fail(lineNumber_,
                                    QStringLiteral("the bitmap row \"%1\" is not hex digits").arg(rowText()));
                    if (!inBox || nibble == 0 || d >= digits)
                        continue;
                    for (int bit = 0; bit < 4; ++bit) {
                        // A digit's highest bit is its leftmost dot. In a box 5 wide at x offset
                        // 1, an A as the second digit has dots 4 and 6 of the row: dot 4 lights
                        // column 5, dot 6 lies past the box and is dropped. The test against
                        // `kept` also keeps x inside the array.
                        const long x = bbx[2] + d * 4 + bit;
                        if ((nibble >> (3 - bit)) & 1 && d * 4 + bit < bbx[0] && x >= 0 && x < kept)
                            columns[x] |= std::uint16_t(1u << fontRow);
                    }
                }
            }
            // A bitmap with more rows than its BBX gives ends up here.
            if (!nextLine() || keyword_ != "ENDCHAR")
                return fail(lineNumber_,
                            QStringLiteral("ENDCHAR expected: the glyph's BBX is %1 tall").arg(countOf(bbx[1], "row")));
            ended = true;
        } else if (keyword_ == "ENDCHAR") {
            // A glyph without a BITMAP is accepted and stays blank.
            ended = true;
        }
    }
    if (!ended)
        return fail(start, QStringLiteral("STARTCHAR without ENDCHAR"));
    if (code == -2)
        return fail(start, QStringLiteral("the glyph has no ENCODING"));
    // Still needed for a glyph that had neither DWIDTH nor BITMAP.
    if (width < 0)
        width = bbx[0] + bbx[2];
    // Glyphs without a code or a width are left out without an error. This comes before the width
    // check, so that one too wide but never used does not cost the whole font.
    if (code < 0 || width < 1)
        return true;
    if (width > kMaxGlyphWidth)
        return fail(start, QStringLiteral("the glyph is %1 dots wide, at most %2").arg(width).arg(kMaxGlyphWidth));
    // By now the code is 0 to 0x10FFFF and the width 1 to kMaxGlyphWidth.
    builder_->addGlyph(char32_t(code), int(width), columns);
    return true;
}

} // namespace

// Fills in either the font or the error, depending on whether the reader returned a font.
FontRead readBdf(QByteArrayView bdf)
{
    FontRead read;
    BdfReader reader(bdf);
    std::optional<Font> font = reader.read();
    if (font)
        read.font = *font;
    else
        read.error = reader.error;
    return read;
}

std::optional<CodePage> registryCodePage(QByteArrayView registry, QByteArrayView encoding)
{
    // Upper case throughout, so the tests below ignore the case of the font's own spelling.
    const QByteArray key = (registry.toByteArray() + '-' + encoding.toByteArray()).toUpper();
    // ISO 10646 is Unicode: the glyph codes need no code page, whatever the encoding field says.
    if (key.startsWith("ISO10646"))
        return std::nullopt;
    // Compared whole, since "ISO8859-15" begins with the same text.
    if (key == "ISO8859-1")
        return CodePage::Iso8859_1;
    if (key == "ISO8859-15")
        return CodePage::Iso8859_15;
    // Searched for anywhere, as the name may stand in either field: "IBM" and "CP437" join to
    // "IBM-CP437".
    if (key.contains("CP437") || key.contains("IBM437"))
        return CodePage::Cp437;
    if (key.contains("CP1252") || key.contains("WINDOWS-1252") || key.contains("WINDOWS1252"))
        return CodePage::Windows1252;
    // Any other charset, and also a font that names none.
    return CodePage::FontOrder;
}

} // namespace sign
