/*
 * Translates bytes to characters and back for each code page, at two levels. toUnicode holds the
 * mapping itself and fromUnicode searches it in reverse, so a change to a table changes both
 * directions. The shown functions sit on top for the editor: they replace FontOrder by
 * Windows-1252 and keep CR and LF as line breaks, and decodeText and encodeText apply them to
 * whole texts. fontCode goes through Unicode to get from a message byte to a font's own numbering.
 */
#include "message/codepage.h"

#include "message/charset.h"

#include <QStringList>

#include <array>

namespace message {

namespace {

// clang-format off
// Where ISO-8859-15 differs from ISO-8859-1.
struct Change {
    unsigned char byte;
    char16_t ch;
};
// Bytes not listed map to themselves. A listed byte's Latin-1 character is lost to the page:
// U+00A4 has no byte here, since 0xA4 is U+20AC.
constexpr std::array<Change, 8> kIso8859_15Changes = {{
    {0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
    {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178},
}};

// CP437 0x00..0x1F as the PC draws them; 0x20..0x7E are ASCII, 0x7F is ⌂.
constexpr std::array<char16_t, 32> kCp437Low = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kCp437Del = 0x2302;
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

// A name as compared: lower case, without spaces, "-" and "_".
QString nameKey(QStringView name)
{
    // Both sides of a comparison must pass through this: "ISO 8859_15" and "ISO-8859-15" both
    // become "iso885915".
    QString key;
    for (const QChar c : name)
        if (c != u' ' && c != u'-' && c != u'_')
            key += c.toLower();
    return key;
}

} // namespace

QString codePageList(QString (*shown)(CodePage))
{
    QStringList names;
    for (const CodePage page : kCodePages)
        names << shown(page);
    // Taken off so that " or " can stand before it instead of a comma; this needs at least one
    // page in kCodePages.
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QString codePageName(CodePage page)
{
    switch (page) {
    case CodePage::Windows1252:
        return QStringLiteral("Windows-1252");
    case CodePage::Iso8859_1:
        return QStringLiteral("ISO-8859-1");
    case CodePage::Iso8859_15:
        return QStringLiteral("ISO-8859-15");
    case CodePage::Cp437:
        return QStringLiteral("CP437");
    case CodePage::FontOrder:
        return QStringLiteral("Font order");
    }
    return QString();
}

std::optional<CodePage> codePageNamed(QStringView name)
{
    const QString key = nameKey(name);
    for (const CodePage page : kCodePages)
        if (key == nameKey(codePageName(page)))
            return page;
    return std::nullopt;
}

char32_t toUnicode(CodePage page, unsigned char byte)
{
    switch (page) {
    case CodePage::Windows1252:
        return message::toChar(byte).unicode(); // the editor's own character set
    case CodePage::Iso8859_15:
        for (const Change &change : kIso8859_15Changes)
            if (change.byte == byte)
                return change.ch;
        return byte;
    case CodePage::Cp437:
        if (byte < 0x20)
            return kCp437Low[byte];
        if (byte == 0x7F)
            return kCp437Del;
        // The upper table starts at 0x80, so 0xE1 is read at index 0x61 and gives U+00DF.
        return byte >= 0x80 ? kCp437High[byte - 0x80] : byte;
    case CodePage::Iso8859_1:
    case CodePage::FontOrder:
        break;
    }
    return byte;
}

int fromUnicode(CodePage page, char32_t ch)
{
    // Most characters of a page are their own byte; only the rest is searched.
    if (page == CodePage::Cp437 ? ch >= 0x20 && ch < 0x7F
                                : ch < 0x100 && toUnicode(page, static_cast<unsigned char>(ch)) == ch)
        return int(ch);
    // Reached by characters whose byte differs from their number, such as U+20AC, which is 0x80 on
    // Windows-1252 and 0xA4 on ISO-8859-15, and by those the page lacks, which run through all 256
    // bytes to -1.
    for (int byte = 0; byte < 256; ++byte)
        if (toUnicode(page, static_cast<unsigned char>(byte)) == ch)
            return byte;
    return -1;
}

long fontCode(CodePage page, std::optional<CodePage> fontCodes, unsigned char byte)
{
    // An empty fontCodes never equals FontOrder, so a font numbered by Unicode goes on to the
    // lookup below.
    if (page == CodePage::FontOrder || fontCodes == CodePage::FontOrder)
        return byte;
    const char32_t ch = toUnicode(page, byte);
    // CP437 byte 0x82 is U+00E9: a Unicode font gets 233, a Windows-1252 font also 233, and a
    // CP437 font 130, the byte again.
    return fontCodes ? fromUnicode(*fontCodes, ch) : long(ch);
}

CodePage shownPage(CodePage page)
{
    return page == CodePage::FontOrder ? CodePage::Windows1252 : page;
}

QChar shownChar(CodePage page, unsigned char byte)
{
    page = shownPage(page);
    // Tested before the page's table, where CP437 has symbols at 0x0D and 0x0A; through it the
    // editor would lose its line breaks.
    if (byte == '\r' || byte == '\n' || page == CodePage::Windows1252)
        return message::toChar(byte);
    return QChar(char16_t(toUnicode(page, byte)));
}

int shownByte(CodePage page, char32_t ch)
{
    page = shownPage(page);
    if (ch == u'\r' || ch == u'\n')
        return int(ch);
    if (page == CodePage::Windows1252)
        return ch < 0x10000 ? message::toCode(QChar(char16_t(ch))) : -1;
    const int byte = fromUnicode(page, ch);
    // CR and LF have returned above, so these two bytes can only come from CP437's U+266A and
    // U+25D9. Passing them on would turn a typed symbol into a line break.
    return byte == '\r' || byte == '\n' ? -1 : byte;
}

QString decodeText(QByteArrayView bytes, CodePage page)
{
    // Asking shownPage rather than the page itself sends FontOrder this way too.
    if (shownPage(page) == CodePage::Windows1252)
        return message::decode(bytes.toByteArray());
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes)
        *out++ = shownChar(page, static_cast<unsigned char>(b));
    return text;
}

QByteArray encodeText(QStringView text, CodePage page)
{
    const bool editorSet = shownPage(page) == CodePage::Windows1252;
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar ch : text) {
        // Works on single UTF-16 units, which keeps the output as long as the text: a surrogate
        // pair becomes two "?". The direct toCode call needs no test for CR and LF, because it
        // returns codes below 0x80 unchanged.
        const int byte = editorSet ? message::toCode(ch) : shownByte(page, ch.unicode());
        *out++ = static_cast<char>(byte < 0 ? '?' : byte);
    }
    return bytes;
}

} // namespace message
