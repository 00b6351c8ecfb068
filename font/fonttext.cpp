/*
 * Reads a font drawn as text into a Font and writes a Font back in the same form. The reader goes
 * line by line: it strips the comment, then treats what is left as a blank, a row of dots or a
 * keyword with its value. Rows gather in one glyph's state, which goes to a FontBuilder when a
 * blank line, the next glyph or the end of the text closes it. The first error stops the reading
 * and carries its line number. The writer puts the height, name and codes before the glyphs, the
 * order the reader insists on.
 */
#include "fonttext.h"

#include "message/message.h"

#include <QChar>
#include <QHash>

#include <algorithm>
#include <utility>

namespace font {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

QByteArrayView trimmed(QByteArrayView s)
{
    while (!s.isEmpty() && isSpace(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isSpace(s.back()))
        s.chop(1);
    return s;
}

// The line without its comment: from a "#" and a space (or tab) that start
// the line or follow a space. A row's "#" is never followed by a space.
QByteArrayView withoutComment(QByteArrayView line)
{
    // The bound i + 1 < size leaves a "#" at the very end of a line alone, so a row such as "..#"
    // stays whole. "char 0x41 # A" is cut to "char 0x41 ", and the caller trims the space.
    for (qsizetype i = 0; i + 1 < line.size(); ++i)
        if (line[i] == '#' && (line[i + 1] == ' ' || line[i + 1] == '\t') && (i == 0 || isSpace(line[i - 1])))
            return line.first(i);
    return line;
}

// "1 dot", "5 dots".
bool isRow(QByteArrayView s)
{
    // True for an empty view as well; read() deals with empty lines before it asks.
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '#' || c == '.'; });
}

QString codeText(char32_t code)
{
    return QStringLiteral("0x") + message::hexNumber(code, 2);
}

// A number of decimal digits; nullopt for anything else.
std::optional<int> parseDecimal(QByteArrayView s)
{
    // Nine digits at most keep the value within int: 999999999 fits, while ten digits might not.
    if (s.isEmpty() || s.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "65" or "0x41"; nullopt for anything else.
std::optional<char32_t> parseCode(QByteArrayView s)
{
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const QByteArrayView digits = hex ? s.sliced(2) : s;
    // Eight digits fit 32 bits in either base (0xFFFFFFFF at most), so the sum below cannot wrap.
    // Whether the code is in range is for readChar() to decide.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    char32_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + char32_t(digit);
    }
    return value;
}

// The state of one pass over one text. Nothing resets it as a whole, so each text needs a new
// Reader. Handlers return false once fail() has set the error, and read() stops there.
struct Reader {
    QString error;
    int height = 0;
    int heightLine = 0;
    // Empty means the codes are Unicode, which is also the default without a codes line.
    std::optional<message::CodePage> page;
    QString name;

    // The glyph being read.
    bool inGlyph = false;
    bool isMissing = false;
    char32_t code = 0;
    int glyphLine = 0;
    int width = 0;
    int rows = 0;
    std::uint16_t columns[kMaxGlyphWidth] = {};

    // Set by the first glyph and never cleared. From then on the height, name and codes are
    // refused, because the builder has already been given them.
    bool anyGlyph = false;
    // The line on which each code's glyph starts, for the message about a second one.
    QHash<char32_t, int> codeLines;
    int missingLine = 0;
    // Made at the first glyph, when the height is known and can no longer change; read() makes it
    // for a font with no glyphs.
    std::optional<FontBuilder> builder;

    bool fail(int line, const QString &what)
    {
        error = QStringLiteral("Line %1: %2").arg(line).arg(what);
        return false;
    }

    // Hands the finished glyph to the builder. Without an open glyph it does nothing, so several
    // blank lines in a row do no harm. A wrong number of rows is reported at the line where the
    // glyph starts, not where it ends.
    bool endGlyph()
    {
        if (!inGlyph)
            return true;
        inGlyph = false;
        if (rows != height)
            return fail(glyphLine,
                        QStringLiteral("the glyph has %1, but the font is %2 tall")
                            .arg(countOf(rows, "row"), countOf(height, "dot")));
        if (isMissing)
            builder->setMissingGlyph(width, columns);
        else
            builder->addGlyph(code, width, columns);
        return true;
    }

    // Closes the glyph before it, then clears the state for a new one. Callers set isMissing and
    // code only after this returns, since endGlyph() still needs the previous glyph's values to
    // file it.
    bool startGlyph(int line)
    {
        if (!endGlyph())
            return false;
        if (height == 0)
            return fail(line,
                        QStringLiteral("a glyph before the height: the font starts with a line such as \"height 7\""));
        if (!builder) {
            builder.emplace(height);
            builder->setName(name);
            builder->setCodePage(page);
        }
        inGlyph = true;
        anyGlyph = true;
        glyphLine = line;
        width = 0;
        rows = 0;
        // row() only sets bits, so dots of the previous glyph would otherwise remain.
        std::fill(std::begin(columns), std::end(columns), std::uint16_t(0));
        return true;
    }

    bool row(int line, QByteArrayView s)
    {
        if (!inGlyph)
            return fail(line, QStringLiteral("a row outside a glyph: a line such as \"char 0x41\" comes first"));
        // Checked before the shift below: with rows less than height, the bit stays within the
        // font's height.
        if (rows == height)
            return fail(line, QStringLiteral("a row too many: the font is %1 tall").arg(countOf(height, "dot")));
        // Checked for each row before any dot is stored, as columns has room for kMaxGlyphWidth
        // entries only.
        if (s.size() > kMaxGlyphWidth)
            return fail(
                line,
                QStringLiteral("the row has %1, at most %2").arg(countOf(long(s.size()), "dot")).arg(kMaxGlyphWidth));
        if (rows == 0)
            width = int(s.size());
        else if (s.size() != width)
            return fail(line,
                        QStringLiteral("the row has %1, but the glyph's first row has %2")
                            .arg(countOf(long(s.size()), "dot"))
                            .arg(width));
        // Each column is a bit mask with the top row in bit 0. The third row "#.#" (rows is 2)
        // adds 4 to columns 0 and 2 and leaves column 1 as it was.
        for (int c = 0; c < width; ++c)
            if (s[c] == '#')
                columns[c] |= std::uint16_t(1u << rows);
        ++rows;
        return true;
    }

    // The line of each keyword; `rest` is what follows the keyword.
    bool readHeight(int line, QByteArrayView rest)
    {
        if (anyGlyph)
            return fail(line, QStringLiteral("the height comes before the first glyph"));
        if (height > 0)
            return fail(line, QStringLiteral("the font's height is on line %1 already").arg(heightLine));
        const std::optional<int> value = parseDecimal(rest);
        if (!value || *value == 0)
            return fail(line, QStringLiteral("\"%1\" is not a height: a number of dots from 1 to %2")
                                  .arg(quoted(rest))
                                  .arg(kMaxFontHeight));
        if (*value > kMaxFontHeight)
            return fail(line, QStringLiteral("the font is %1 dots tall, at most %2").arg(*value).arg(kMaxFontHeight));
        height = *value;
        heightLine = line;
        return true;
    }

    bool readName(int line, QByteArrayView rest)
    {
        if (anyGlyph)
            return fail(line, QStringLiteral("the name comes before the first glyph"));
        name = QString::fromUtf8(rest);
        return true;
    }

    bool readCodes(int line, QByteArrayView rest)
    {
        if (anyGlyph)
            return fail(line, QStringLiteral("the codes line comes before the first glyph"));
        const QString value = QString::fromUtf8(rest);
        // Tested apart from the page names because an empty page stands for Unicode here, while an
        // empty result from codePageNamed() means an unknown name.
        if (value.compare(QLatin1String("Unicode"), Qt::CaseInsensitive) == 0) {
            page.reset();
            return true;
        }
        page = message::codePageNamed(value);
        if (!page)
            return fail(line, QStringLiteral("unknown codes \"%1\": Unicode, %2").arg(quoted(rest), message::codePageList()));
        return true;
    }

    bool readMissing(int line, QByteArrayView rest)
    {
        if (!rest.isEmpty())
            return fail(line, QStringLiteral("nothing follows \"missing\" but a comment"));
        if (!startGlyph(line))
            return false;
        if (missingLine > 0)
            return fail(line, QStringLiteral("the missing glyph is on line %1 already").arg(missingLine));
        missingLine = line;
        isMissing = true;
        return true;
    }

    bool readChar(int line, QByteArrayView rest)
    {
        const std::optional<char32_t> value = parseCode(rest);
        if (!value)
            return fail(line,
                        QStringLiteral("\"%1\" is not a code: a number such as 65 or 0x41").arg(quoted(rest)));
        // With a code page the codes are single bytes, so "char 0x20AC" is accepted under Unicode
        // and refused under a page.
        const char32_t last = page ? 0xFF : 0x10FFFF;
        if (*value > last)
            return fail(line, QStringLiteral("code %1 is past %2, the last of %3")
                                  .arg(codeText(*value), codeText(last),
                                       page ? message::codePageName(*page) : QStringLiteral("Unicode")));
        if (!startGlyph(line))
            return false;
        // Lines count from 1, so the 0 that value() gives for an absent code means no earlier
        // glyph.
        const int earlier = codeLines.value(*value);
        if (earlier > 0)
            return fail(line,
                        QStringLiteral("code %1 has a glyph already, on line %2").arg(codeText(*value)).arg(earlier));
        codeLines.insert(*value, line);
        isMissing = false;
        code = *value;
        return true;
    }

    // A line that is not a row: a keyword and what follows it.
    bool keywordLine(int line, QByteArrayView content)
    {
        using Handler = bool (Reader::*)(int, QByteArrayView);
        static const std::pair<const char *, Handler> kKeywords[] = {
            {"height", &Reader::readHeight}, {"name", &Reader::readName},       {"codes", &Reader::readCodes},
            {"char", &Reader::readChar},     {"missing", &Reader::readMissing},
        };
        // The first word must match a keyword whole and in lower case. With nothing after it,
        // space equals the content's size and the handler gets an empty rest.
        qsizetype space = 0;
        while (space < content.size() && !isSpace(content[space]))
            ++space;
        const QByteArrayView word = content.first(space);
        for (const auto &[keyword, handler] : kKeywords)
            if (word == keyword)
                return (this->*handler)(line, trimmed(content.sliced(space)));
        return fail(line, QStringLiteral("\"%1\" is neither a row of # and . nor a height, name, codes, char or "
                                         "missing line (a comment starts with \"# \")")
                              .arg(quoted(content)));
    }

    std::optional<Font> read(QByteArrayView text)
    {
        int line = 0;
        qsizetype pos = 0;
        while (pos < text.size()) {
            qsizetype end = text.indexOf('\n', pos);
            if (end < 0)
                end = text.size();
            ++line;
            QByteArrayView raw = text.sliced(pos, end - pos);
            if (raw.endsWith('\r'))
                raw.chop(1);
            const QByteArrayView content = trimmed(withoutComment(raw));
            pos = end + 1;

            // A line holding only a comment is empty by now too, so it ends a glyph just as a
            // blank line does.
            if (content.isEmpty()) {
                if (!endGlyph())
                    return std::nullopt;
                continue;
            }
            // A lone "#" is a glyph's row, or else an empty comment line.
            if (content == "#" && !inGlyph)
                continue;
            // Rows are tried before keywords; no keyword consists of "#" and "." alone.
            if (isRow(content)) {
                if (!row(line, content))
                    return std::nullopt;
                continue;
            }
            if (!keywordLine(line, content))
                return std::nullopt;
        }
        // The last glyph may run to the end of the text with no blank line after it.
        if (!endGlyph())
            return std::nullopt;
        if (height == 0) {
            fail(std::max(line, 1), QStringLiteral("the font has no height line, such as \"height 7\""));
            return std::nullopt;
        }
        if (!builder) {
            builder.emplace(height);
            builder->setName(name);
            builder->setCodePage(page);
        }
        return builder->build();
    }
};

// The character a code stands for, as a comment to follow a "char" line. Empty for font order,
// whose codes name no character, and for spaces and control characters, which would not show.
QString characterComment(const Font &font, char32_t code)
{
    const std::optional<message::CodePage> page = font.codePage();
    if (page == message::CodePage::FontOrder)
        return QString();
    const char32_t ch = page ? message::toUnicode(*page, static_cast<unsigned char>(code)) : code;
    if (ch <= 0x20 || (ch >= 0x7F && ch <= 0xA0) || ch > 0x10FFFF)
        return QString();
    const QString s = QString::fromUcs4(&ch, 1);
    // A character past U+FFFF takes two QChars, and the first alone does not count as printable;
    // the surrogate test lets it through.
    if (!s.at(0).isPrint() && !s.at(0).isSurrogate())
        return QString();
    // The space on each side of "#" is what makes withoutComment() drop this on reading, even when
    // the character is itself a "#".
    return QStringLiteral("  # ") + s;
}

void appendRows(QByteArray &out, const Glyph &glyph, int height)
{
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < glyph.width; ++c)
            out += glyph.lit(r, c) ? '#' : '.';
        out += '\n';
    }
}

} // namespace

namespace detail {

std::optional<Font> parseFontText(QByteArrayView text, QString *error)
{
    Reader reader;
    std::optional<Font> font = reader.read(text);
    // The error is written only on failure, and a caller that does not want it may pass null.
    if (!font && error)
        *error = reader.error;
    return font;
}

} // namespace detail

FontRead readFontText(QByteArrayView text)
{
    FontRead read;
    std::optional<Font> font = detail::parseFontText(text, &read.error);
    // On failure read.font keeps the value FontRead starts with, and read.error says why.
    if (font)
        read.font = *font;
    return read;
}

QByteArray fontText(const Font &font)
{
    QByteArray out;
    out += "height " + QByteArray::number(font.height()) + '\n';
    if (!font.name().isEmpty())
        out += "name " + font.name().toUtf8() + '\n';
    // No codes line is written for Unicode, which the reader assumes without one.
    if (font.codePage())
        out += "codes " + message::codePageName(*font.codePage()).toUtf8() + '\n';
    for (const char32_t code : font.codes()) {
        // The leading line break leaves a blank line that ends the glyph before.
        out += "\nchar " + codeText(code).toLatin1() + characterComment(font, code).toUtf8() + '\n';
        appendRows(out, font.glyph(code), font.height());
    }
    // Written for every font, including one whose text had no "missing" line.
    out += "\nmissing\n";
    appendRows(out, font.missingGlyph(), font.height());
    return out;
}

} // namespace font
