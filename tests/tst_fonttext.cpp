// The program's own font format: its errors, and a font written in it reads back the same.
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

Q_DECLARE_METATYPE(message::CodePage)

class TestFontText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textFontErrorsNameTheLine_data();
    void textFontErrorsNameTheLine();
    void fontTextReadsBackTheSameFont_data();
    void fontTextReadsBackTheSameFont();
};

// Lines count from 1, and blank lines and comments count too. The number names the line at fault,
// which is not always the last one read.
void TestFontText::textFontErrorsNameTheLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");

    // A number above 16 gets its own message with the height in it; 0 and words share the one that
    // explains what a height is.
    QTest::newRow("taller than 16") << QByteArray("height 20\n") << "Line 1: the font is 20 dots tall, at most 16";
    QTest::newRow("height not a number") << QByteArray("# x\nheight seven\n")
                                         << "Line 2: \"seven\" is not a height: a number of dots from 1 to 16";
    QTest::newRow("height 0") << QByteArray("height 0\n")
                              << "Line 1: \"0\" is not a height: a number of dots from 1 to 16";
    QTest::newRow("two heights") << QByteArray("height 3\nheight 4\n")
                                 << "Line 2: the font's height is on line 1 already";
    // Without a height the reader could not tell how many rows a glyph needs, so a glyph line
    // before it is an error of its own.
    QTest::newRow("a glyph before the height")
        << QByteArray("char 0x41\n#\n")
        << "Line 1: a glyph before the height: the font starts with a line such as \"height 7\"";
    QTest::newRow("no height") << QByteArray("# only a comment\n")
                               << "Line 1: the font has no height line, such as \"height 7\"";
    QTest::newRow("empty") << QByteArray() << "Line 1: the font has no height line, such as \"height 7\"";
    QTest::newRow("a row of another width") << QByteArray("height 2\n\nchar 65\n#####\n######\n")
                                            << "Line 5: the row has 6 dots, but the glyph's first row has 5";
    QTest::newRow("too few rows, then a blank line") << QByteArray("height 3\n\nchar 65\n#\n#\n\nchar 66\n#\n#\n#\n")
                                                     << "Line 3: the glyph has 2 rows, but the font is 3 dots tall";
    // The end of the text closes a glyph as well. The message also has to use the singular, "1
    // row".
    QTest::newRow("too few rows at the end")
        << QByteArray("height 3\nchar 65\n#\n") << "Line 2: the glyph has 1 row, but the font is 3 dots tall";
    QTest::newRow("a row too many") << QByteArray("height 1\nchar 65\n#\n#\n")
                                    << "Line 4: a row too many: the font is 1 dot tall";
    QTest::newRow("a row outside a glyph")
        << QByteArray("height 1\n##\n") << "Line 2: a row outside a glyph: a line such as \"char 0x41\" comes first";
    // 33 is the first width past the limit of 32, so an error by one in the check would show.
    QTest::newRow("a row too wide") << QByteArray("height 1\nchar 65\n" + QByteArray(33, '#') + '\n')
                                    << "Line 3: the row has 33 dots, at most 32";
    QTest::newRow("not a code") << QByteArray("height 1\nchar 0x4G\n")
                                << "Line 2: \"0x4G\" is not a code: a number such as 65 or 0x41";
    // 0x110000 is the first number after the last Unicode code point, 0x10FFFF.
    QTest::newRow("past Unicode") << QByteArray("height 1\nchar 0x110000\n")
                                  << "Line 2: code 0x110000 is past 0x10FFFF, the last of Unicode";
    // The codes line lowers the limit from Unicode's to a byte's. The message gives the code in
    // hex, 0x100, although the font says 256.
    QTest::newRow("past a code page's bytes")
        << QByteArray("height 1\ncodes CP437\nchar 256\n#\n") << "Line 3: code 0x100 is past 0xFF, the last of CP437";
    // 65 and 0x41 are the same number, so duplicates are found by value and not by how they are
    // written.
    QTest::newRow("a code twice") << QByteArray("height 1\nchar 65\n#\nchar 0x41\n#\n")
                                  << "Line 4: code 0x41 has a glyph already, on line 2";
    QTest::newRow("two missing glyphs") << QByteArray("height 1\nmissing\n#\nmissing\n#\n")
                                        << "Line 4: the missing glyph is on line 2 already";
    QTest::newRow("missing with more on its line")
        << QByteArray("height 1\nmissing box\n#\n") << "Line 2: nothing follows \"missing\" but a comment";
    QTest::newRow("unknown codes")
        << QByteArray("height 1\ncodes KOI8-R\n")
        << "Line 2: unknown codes \"KOI8-R\": Unicode, Windows-1252, ISO-8859-1, ISO-8859-15, CP437 or Font order";
    QTest::newRow("codes after a glyph") << QByteArray("height 1\nchar 65\n#\ncodes CP437\n")
                                         << "Line 4: the codes line comes before the first glyph";
    QTest::newRow("an unknown line")
        << QByteArray("height 1\nglyph 65\n")
        << "Line 2: \"glyph 65\" is neither a row of # and . nor a height, name, codes, char or missing line (a "
           "comment starts with \"# \")";
    // "#" is also a lit dot, so only "# " with the space starts a comment. "#comment" has other
    // characters than dots, so it isn't a row either.
    QTest::newRow("a comment without its space")
        << QByteArray("#comment\nheight 1\n")
        << "Line 1: \"#comment\" is neither a row of # and . nor a height, name, codes, char or missing line (a "
           "comment starts with \"# \")";
}

// Compares the whole message, so a change of wording in the reader has to be made in the table
// too.
void TestFontText::textFontErrorsNameTheLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QCOMPARE(font::readFontText(text).error, error);
}

void TestFontText::fontTextReadsBackTheSameFont_data()
{
    QTest::addColumn<QByteArray>("bdf"); // empty: the built-in font
    QTest::newRow("the built-in font") << QByteArray();
    QTest::newRow("a proportional BDF font") << kProportionalBdf;
    // Here the glyph's code is a byte of CP437, 130 or 0x82, and not a Unicode code, so this
    // covers a font whose codes follow a code page.
    QTest::newRow("a BDF font in CP437") << bdfFont("1 1 0 0", "IBM", "CP437", bdfGlyph("130", "1", "1 1 0 0", "80"));
}

// Writes the font as text and reads that text back. The error is compared first, so a text the
// reader refuses is reported by its message rather than as a difference between two fonts. The
// fonts themselves are compared through describe, so a difference shows only in what describe puts
// out.
void TestFontText::fontTextReadsBackTheSameFont()
{
    QFETCH(QByteArray, bdf);
    const Font font = bdf.isEmpty() ? Font() : font::readBdf(bdf).font;
    const font::FontRead again = font::readFontText(font::fontText(font));
    QCOMPARE(again.error, QString());
    QCOMPARE(describe(again.font), describe(font));
}

// No window is needed, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestFontText)
#include "tst_fonttext.moc"
