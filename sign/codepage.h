#pragma once
// The code pages a sign can read its bytes in: which character each byte
// 0..255 is. The sign draws byte B as the font's glyph for that character
// (font.h, SignFont); "Font order" skips the characters and draws the
// font's own glyph number B.
//
//   for (sign::CodePage page : sign::kCodePages)           // a menu, in this order
//       pageBox->addItem(sign::codePageName(page));
//   std::optional<sign::CodePage> page = sign::codePageNamed(u"cp437");  // an option's value
//   char32_t ch = sign::toUnicode(sign::CodePage::Cp437, 0x82);         // U+00E9 é

#include <QString>
#include <QStringView>

#include <optional>

namespace sign {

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

} // namespace sign
