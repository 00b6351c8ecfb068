// The built-in font, and the glyph a sign draws for each byte of a code page.
#include "font/bdf.h"
#include "font/fontfile.h"
#include "font/fontheader.h"
#include "font/fonttext.h"
#include "sign/layout.h"
#include "sign/position.h"
#include "fontfixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <sys/stat.h>

using message::CodePage;
using font::Font;
using font::SignFont;
using namespace fontfixtures;

// Holds the dots of a default-constructed Font to fixed rules, then follows a message byte through
// SignFont to the glyph drawn for it. The tests of the built-in font loop over its codes and look
// at lit dots; the table-driven one parses a small text font for each row and checks the byte's
// font code, then its presence, then its picture. Each test builds its own fonts, so they share no
// state and need no order.
Q_DECLARE_METATYPE(message::CodePage)

class TestFont : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builtInFontIsFiveBySevenForCodes32To126();
    void lowerCaseLettersShareTheXHeightAndTheBottomRow();
    void missingGlyphIsUnlikeEveryGlyph();
    void bytesFindTheirGlyphsThroughTheCodePage_data();
    void bytesFindTheirGlyphsThroughTheCodePage();
};

void TestFont::builtInFontIsFiveBySevenForCodes32To126()
{
    const SignFont font;
    QCOMPARE(font.height(), 7);
    QCOMPARE(font.fixedWidth(), 5);
    QCOMPARE(font.codePage(), message::kDefaultCodePage);
    const std::vector<char32_t> codes = font.font().codes();
    QCOMPARE(codes.size(), std::size_t(126 - 32 + 1));
    QCOMPARE(codes.front(), U' ');
    QCOMPARE(codes.back(), U'~');
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int byte = 0; byte < 256; ++byte)
        QCOMPARE(font.hasGlyph(static_cast<unsigned char>(byte)), byte >= 32 && byte <= 126);
}

void TestFont::lowerCaseLettersShareTheXHeightAndTheBottomRow()
{
    // Row 2 is the top of a, e, o; taller letters start on row 0 (ascenders,
    // the dots of i and j); every letter ends on row 6, the bottom, a
    // descender included. A letter that starts on row 1 sits a row lower
    // than the rest: the g that read as a 9.
    const Font font;
    for (char32_t code = U'a'; code <= U'z'; ++code) {
        const font::Glyph glyph = font.glyph(code);
        int top = -1, bottom = -1;
        for (int r = 0; r < font.height(); ++r)
            for (int c = 0; c < glyph.width; ++c)
                if (glyph.lit(r, c)) {
                    // Rows run downwards, so top keeps the first lit row while bottom is
                    // overwritten up to the last. A glyph lit on rows 2 to 6 gives 2 and 6; a
                    // blank one leaves both at -1 and fails the checks below.
                    top = top < 0 ? r : top;
                    bottom = r;
                }
        const QByteArray letter(1, char(code));
        QVERIFY2(top == 0 || top == 2, letter + " starts on row " + QByteArray::number(top));
        QVERIFY2(bottom == 6, letter + " ends on row " + QByteArray::number(bottom));
    }
}

void TestFont::missingGlyphIsUnlikeEveryGlyph()
{
    const Font font;
    const font::Glyph missing = font.missingGlyph();
    QCOMPARE(missing.width, 5);
    for (char32_t code = 33; code <= 126; ++code) {
        const font::Glyph glyph = font.glyph(code);
        int differ = 0;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                differ += glyph.lit(r, c) != missing.lit(r, c);
        // At least 8 of the 35 dots must differ, counting dots lit in either glyph alone.
        QVERIFY2(differ >= 8, qPrintable(QStringLiteral("%1 differs in %2 dots").arg(QChar(code)).arg(differ)));
    }
}

void TestFont::bytesFindTheirGlyphsThroughTheCodePage_data()
{
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("code"); // the font's glyph drawn, -1: the missing glyph

    // Every glyph here is the same single dot, so it is the code column, not the picture, that
    // tells which glyph was found.
    const QByteArray unicode("height 1\nchar 0x41\n#\nchar 0xE9\n#\nchar 0x20AC\n#\nchar 0x263A\n#\nchar 0xA4\n#\n");
    const QByteArray cp437("height 1\ncodes CP437\nchar 0x82\n#\nchar 0x01\n#\n");
    const QByteArray own("height 1\ncodes font order\nchar 0x82\n#\n");
    QTest::newRow("Unicode font, 1252 A") << unicode << CodePage::Windows1252 << 0x41 << 0x41;
    QTest::newRow("Unicode font, 1252 e acute") << unicode << CodePage::Windows1252 << 0xE9 << 0xE9;
    QTest::newRow("Unicode font, 1252 euro") << unicode << CodePage::Windows1252 << 0x80 << 0x20AC;
    QTest::newRow("Unicode font, 1252 B: none") << unicode << CodePage::Windows1252 << 0x42 << -1;
    QTest::newRow("Unicode font, 8859-1 currency") << unicode << CodePage::Iso8859_1 << 0xA4 << 0xA4;
    // The font holds both 0xA4 and 0x20AC, so a mix-up of 8859-1 and 8859-15 would find a glyph,
    // but the wrong one.
    QTest::newRow("Unicode font, 8859-15 euro") << unicode << CodePage::Iso8859_15 << 0xA4 << 0x20AC;
    QTest::newRow("Unicode font, CP437 e acute") << unicode << CodePage::Cp437 << 0x82 << 0xE9;
    QTest::newRow("Unicode font, CP437 smiling face") << unicode << CodePage::Cp437 << 0x01 << 0x263A;
    QTest::newRow("Unicode font, font order e acute") << unicode << CodePage::FontOrder << 0xE9 << 0xE9;
    QTest::newRow("Unicode font, font order 0x80: none") << unicode << CodePage::FontOrder << 0x80 << -1;
    // Two mappings meet here: 0xE9 is U+00E9 in Windows-1252, and that character has code 0x82 in
    // the font's CP437.
    QTest::newRow("CP437 font, 1252 e acute") << cp437 << CodePage::Windows1252 << 0xE9 << 0x82;
    // In Windows-1252 0x82 is U+201A, which CP437 lacks, so the font's own glyph 0x82 must not be
    // taken for it.
    QTest::newRow("CP437 font, 1252 0x82: none") << cp437 << CodePage::Windows1252 << 0x82 << -1;
    QTest::newRow("CP437 font, CP437 e acute") << cp437 << CodePage::Cp437 << 0x82 << 0x82;
    QTest::newRow("CP437 font, font order 0x01") << cp437 << CodePage::FontOrder << 0x01 << 0x01;
    // Codes in font order have no characters to map to, so the byte itself is the code, whatever
    // the page.
    QTest::newRow("own order, 1252 0x82") << own << CodePage::Windows1252 << 0x82 << 0x82;
    QTest::newRow("own order, CP437 0x82") << own << CodePage::Cp437 << 0x82 << 0x82;
}

void TestFont::bytesFindTheirGlyphsThroughTheCodePage()
{
    QFETCH(QByteArray, font);
    QFETCH(CodePage, page);
    QFETCH(int, byte);
    QFETCH(int, code);
    const SignFont signFont(textFont(font), page);
    const auto b = static_cast<unsigned char>(byte);
    QCOMPARE(signFont.fontCode(b), long(code));
    QCOMPARE(signFont.hasGlyph(b), code >= 0);
    const font::Glyph drawn = signFont.glyph(b);
    // The -1 of a missing glyph must not reach the cast to char32_t, which would turn it into a
    // huge code.
    const font::Glyph expected = code >= 0 ? signFont.font().glyph(char32_t(code)) : signFont.font().missingGlyph();
    QCOMPARE(picture(drawn, signFont.height()), picture(expected, signFont.height()));
}

QTEST_GUILESS_MAIN(TestFont)
#include "tst_font.moc"
