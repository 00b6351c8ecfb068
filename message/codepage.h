#pragma once
// The code pages a sign can read its bytes in: which character each byte
// 0..255 is. The sign draws byte B as the font's glyph for that character
// (font/font.h, SignFont); "Font order" skips the characters and draws the
// font's own glyph number B.
//
//   for (message::CodePage page : message::kCodePages)           // a menu, in this order
//       pageBox->addItem(message::codePageName(page));
//   std::optional<message::CodePage> page = message::codePageNamed(u"cp437");  // an option's value
//   char32_t ch = message::toUnicode(message::CodePage::Cp437, 0x82);         // U+00E9 é
//   QString shown = message::decodeText(bytes, page);        // the editor's text of the bytes
//   QByteArray same = message::encodeText(shown, page);      // the very bytes again

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace message {

enum class CodePage {
    Windows1252, // the editor's own set: 0x81, 0x8D, 0x8F, 0x90 and 0x9D are the control characters of that number
    Iso8859_1,
    Iso8859_15,
    Cp437,     // the IBM PC's, 0x01..0x1F and 0x7F as its symbols (☺, ♥, ⌂)
    FontOrder, // byte B is the font's glyph B, whatever character that is
};

constexpr CodePage kDefaultCodePage = CodePage::Windows1252;
constexpr CodePage kCodePages[] = {CodePage::Windows1252, CodePage::Iso8859_1, CodePage::Iso8859_15, CodePage::Cp437,
                                   CodePage::FontOrder};

// "Windows-1252", "ISO-8859-1", "ISO-8859-15", "CP437", "Font order".
QString codePageName(CodePage page);

// Every page's name in the order of kCodePages, as `shown` writes it,
// "Windows-1252, ISO-8859-1, ISO-8859-15, CP437 or Font order": the one list
// the command line and the font reader give.
QString codePageList(QString (*shown)(CodePage) = codePageName);

// The page of that name, case, spaces, "-" and "_" aside ("windows1252",
// "iso-8859-15", "font order"); nullopt for any other.
std::optional<CodePage> codePageNamed(QStringView name);

// The Unicode code point of `byte` on `page`; on FontOrder the byte itself.
char32_t toUnicode(CodePage page, unsigned char byte);

// The byte that is `ch` on `page`, or -1 when the page has none; on
// FontOrder `ch` itself when it is below 256.
int fromUnicode(CodePage page, char32_t ch);

// The code a font numbers `byte` of `page` with, when its codes are
// `fontCodes` (Font::codePage(): nullopt for Unicode); -1 when that font's
// page has no such character. Either page FontOrder: the byte itself.
long fontCode(CodePage page, std::optional<CodePage> fontCodes, unsigned char byte);

// The page the editor shows the message's bytes in: `page` itself, and
// Windows-1252 for FontOrder, whose bytes are no characters.
CodePage shownPage(CodePage page);

// Byte `byte` as the editor shows it on `page`. CR and LF stay themselves on
// every page: they end the editor's lines and are never a byte of one.
QChar shownChar(CodePage page, unsigned char byte);
// The byte the editor's character `ch` is on `page`, -1 when it has none;
// the characters CP437 shows for CR and LF (♪, ◙) are none, so that no line
// of the message holds a line break's byte.
int shownByte(CodePage page, char32_t ch);

// The message's bytes as the editor shows them on `page`, one character per
// byte (every character of the pages is one UTF-16 unit), and back. Both are
// exact for every byte 0..255: a page change never changes a byte.
QString decodeText(QByteArrayView bytes, CodePage page);
// A character not on the page becomes '?' (the editor holds none).
QByteArray encodeText(QStringView text, CodePage page);

} // namespace message
