/*
 * Converts between single bytes and UTF-16 characters through one 32-entry table for 0x80..0x9F;
 * every other code equals its character's number. decode and encode apply the two single-character
 * functions to a whole text, one character per byte, so both sides have the same length.
 * sanitizeWith settles line breaks and NUL itself and leaves other characters to its callback; the
 * one sanitize passes asks toCode.
 */
#include "charset.h"

#include <array>

namespace message {
namespace {

// 0x80..0x9F; the rest of the table is Latin-1 and maps to itself.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar toChar(unsigned char code)
{
    if (code >= 0x80 && code <= 0x9F)
        return QChar(kHighControls[code - 0x80]);
    return QChar(char16_t(code));
}

int toCode(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // Reverse lookup by position: U+20AC at index 0 gives 0x80, U+0178 at index 31 gives 0x9F.
    // U+0081 is found here too, as the shortcut above leaves out 0x80..0x9F.
    for (int i = 0; i < int(kHighControls.size()); ++i)
        if (kHighControls[i] == u)
            return 0x80 + i;
    return -1;
}

QString decode(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes)
        *out++ = toChar(static_cast<unsigned char>(b));
    return text;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar ch : text) {
        const int code = toCode(ch);
        *out++ = static_cast<char>(code < 0 ? '?' : code);
    }
    return bytes;
}

QString sanitizeWith(QStringView text, const CharacterFit &fit)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isNull())
            break;
        if (ch == u'\r') {
            // Skipping the LF makes CR LF one break, not two.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += u'\n';
        } else if (ch == u'\n' || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator) {
            out += u'\n';
        } else if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            fit(out, QChar::surrogateToUcs4(ch, text.at(i + 1)));
            ++i;
        } else {
            fit(out, ch.unicode());
        }
    }
    return out;
}

QString sanitize(const QString &text)
{
    // Past U+FFFF a character is outside the set: one character, one '?'.
    return sanitizeWith(text, [](QString &out, char32_t ch) {
        // The range test must come first: cut to 16 bits, U+10041 would be U+0041 and pass as "A".
        out += ch < 0x10000 && toCode(QChar(char16_t(ch))) >= 0 ? QChar(char16_t(ch)) : QChar(u'?');
    });
}

} // namespace message
