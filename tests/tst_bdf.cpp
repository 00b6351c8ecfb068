// BDF fonts: their errors, and real X fonts through pcf2bdf glyph by glyph.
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

// Makes the enum storable in a QVariant, the form in which QTest keeps the cells of a data table
// until QFETCH takes them out as a CodePage again.
Q_DECLARE_METATYPE(message::CodePage)

class TestBdf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void bdfErrorsNameTheLine_data();
    void bdfErrorsNameTheLine();
    void tallBoxIsMeasuredByThePagesGlyphs_data();
    void tallBoxIsMeasuredByThePagesGlyphs();
    void realFontLoadsEveryGlyph();
    void realFontMatchesItsBitmapLines_data();
    void realFontMatchesItsBitmapLines();
    void proportionalFontsKeepEveryDot_data();
    void proportionalFontsKeepEveryDot();

private:
    // Holds the converted fonts for as long as the test object lives; the three paths below point
    // into it and are no use once it is gone.
    QTemporaryDir dir_;
    QString realBdf_; // Debian's 5x7 ISO8859-1 font through pcf2bdf
    QString helvetica_; // Debian's proportional helvR08 (16 dots, ISO10646), xfonts-75dpi
    QString times_; // and timR10 (13 dots, ISO8859-1), xfonts-75dpi
};

void TestBdf::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The paths are set before the table below copies them, and the data functions read the
    // members later. QTest runs initTestCase before any data function, so the rows built from
    // helvetica_ and times_ find them filled.
    realBdf_ = dir_.filePath(QStringLiteral("5x7.bdf"));
    helvetica_ = dir_.filePath(QStringLiteral("helvR08.bdf"));
    times_ = dir_.filePath(QStringLiteral("timR10.bdf"));
    const std::pair<QString, QString> fonts[] = {
        {QStringLiteral("/usr/share/fonts/X11/misc/5x7-ISO8859-1.pcf.gz"), realBdf_},
        {QStringLiteral("/usr/share/fonts/X11/75dpi/helvR08.pcf.gz"), helvetica_},
        {QStringLiteral("/usr/share/fonts/X11/75dpi/timR10-ISO8859-1.pcf.gz"), times_},
    };
    for (const auto &[pcf, bdf] : fonts) {
        // An empty text means success. A font that is not installed therefore fails here with its
        // reason, and QTest then runs none of the test functions, which could not work without the
        // three files.
        const QString error = pcfAsBdf(pcf, bdf);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
}

void TestBdf::bdfErrorsNameTheLine_data()
{
    QTest::addColumn<QByteArray>("bdf");
    QTest::addColumn<QString>("error");

    // Line 5 is FONTBOUNDINGBOX, 6 to 10 the properties, 11 CHARS, 12 the first STARTCHAR.
    const auto font = [](const QByteArray &glyphs) { return bdfFont("3 3 0 -1", "ISO10646", "1", glyphs); };
    const auto glyph = [](const QByteArray &lines) { return "STARTCHAR x\n" + lines + "ENDCHAR\n"; };
    QTest::newRow("not BDF") << QByteArray("height 7\n") << "Line 1: not a BDF font: it does not start with STARTFONT";
    // The height is the second number of the box, 18; the -4 only says how far the box reaches
    // below the baseline.
    QTest::newRow("taller than 16") << bdfFont("8 18 0 -4", "", "", QByteArray())
                                    << "Line 5: the font is 18 dots tall, at most 16";
    QTest::newRow("a box without height")
        << bdfFont("8 0 0 0", "", "", QByteArray()) << "Line 5: the font's box is 0 dots tall, at least 1";
    QTest::newRow("a box of three numbers")
        << bdfFont("8 8 0", "", "", QByteArray()) << "Line 5: FONTBOUNDINGBOX needs 4 numbers";
    QTest::newRow("a glyph before the box") << QByteArray("STARTFONT 2.1\nSTARTCHAR A\nENCODING 65\nENDCHAR\nENDFONT\n")
                                            << "Line 2: a glyph before the font's FONTBOUNDINGBOX";
    QTest::newRow("no box at all") << QByteArray("STARTFONT 2.1\nENDFONT\n")
                                   << "Line 2: the font has no FONTBOUNDINGBOX";
    // The text runs out while the properties are still open, so the error names the line that
    // opened them, 3, and not the last one, 4.
    QTest::newRow("no ENDPROPERTIES")
        << QByteArray("STARTFONT 2.1\nFONTBOUNDINGBOX 1 1 0 0\nSTARTPROPERTIES 1\nFOUNDRY \"x\"\n")
        << "Line 3: STARTPROPERTIES without ENDPROPERTIES";
    // A keyword that is absent has no line of its own; the error falls back on the glyph's
    // STARTCHAR.
    QTest::newRow("no ENCODING") << font(glyph("DWIDTH 3 0\nBBX 3 3 0 -1\nBITMAP\n00\n00\n00\n"))
                                 << "Line 12: the glyph has no ENCODING";
    QTest::newRow("ENCODING without a number") << font(glyph("ENCODING x\n")) << "Line 13: ENCODING needs a number";
    QTest::newRow("a negative code") << font(glyph("ENCODING -5\n")) << "Line 13: ENCODING -5 is not a code";
    QTest::newRow("BITMAP before BBX") << font(glyph("ENCODING 65\nBITMAP\n"))
                                       << "Line 14: BITMAP before the glyph's BBX";
    QTest::newRow("a short bitmap") << font(glyph("ENCODING 65\nBBX 3 3 0 -1\nBITMAP\n40\n"))
                                    << "Line 17: the bitmap ends after 1 of the 3 rows its BBX gives";
    QTest::newRow("a bitmap row not in hex") << font(glyph("ENCODING 65\nBBX 3 3 0 -1\nBITMAP\n40\n4G\n"))
                                             << "Line 17: the bitmap row \"4G\" is not hex digits";
    // Nine dots need two bytes, four hex digits; "40" gives eight dots only.
    QTest::newRow("a bitmap row too short") << font(glyph("ENCODING 65\nBBX 9 3 0 -1\nBITMAP\n40\n"))
                                            << "Line 16: the bitmap row \"40\" is too short for a BBX 9 dots wide";
    QTest::newRow("a bitmap row too many") << font(glyph("ENCODING 65\nBBX 3 1 0 -1\nBITMAP\n40\n40\n"))
                                           << "Line 17: ENDCHAR expected: the glyph's BBX is 1 row tall";
    // The width comes from DWIDTH, 40, although the BBX is just 3 dots wide. It is the glyph as a
    // whole that is refused, so the line is STARTCHAR's and not DWIDTH's.
    QTest::newRow("a glyph too wide") << font(glyph("ENCODING 65\nDWIDTH 40 0\nBBX 3 1 0 -1\nBITMAP\n40\n"))
                                      << "Line 12: the glyph is 40 dots wide, at most 32";
    QTest::newRow("no ENDCHAR") << QByteArray("STARTFONT 2.1\nFONTBOUNDINGBOX 1 1 0 0\nSTARTCHAR A\nENCODING 65\n")
                                << "Line 3: STARTCHAR without ENDCHAR";
    QTest::newRow("no ENDFONT") << QByteArray("STARTFONT 2.1\nFONTBOUNDINGBOX 1 1 0 0\n")
                                << "Line 2: the font ends without ENDFONT";
}

void TestBdf::bdfErrorsNameTheLine()
{
    QFETCH(QByteArray, bdf);
    QFETCH(QString, error);
    QCOMPARE(font::readBdf(bdf).error, error);
}

// A box taller than 16 dots: the rows the page's glyphs light (and the
// cell of FONT_ASCENT) decide, as they do for a font FreeType reads.
void TestBdf::tallBoxIsMeasuredByThePagesGlyphs_data()
{
    QTest::addColumn<message::CodePage>("page");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("height");
    // The font below has "A" with 10 rows and U+2500 with 18. Windows-1252 has no U+2500, so the
    // tall glyph does not count and the height is 10, although the box says 18.
    QTest::newRow("Windows-1252: \"A\" 10 rows") << message::CodePage::Windows1252 << QString() << 10;
    // CP437 does have U+2500, so its 18 rows count and the font is refused. The height of 0 is a
    // filler: the test compares no height when an error is expected.
    QTest::newRow("CP437: \"─\" 18 rows") << message::CodePage::Cp437
                                          << "Line 5: the font is 18 dots tall, at most 16" << 0;
    QTest::newRow("ISO-8859-1: \"A\" 10 rows") << message::CodePage::Iso8859_1 << QString() << 10;
}

void TestBdf::tallBoxIsMeasuredByThePagesGlyphs()
{
    QFETCH(message::CodePage, page);
    QFETCH(QString, error);
    QFETCH(int, height);
    // "A" covers the 10 rows above the baseline, the line glyph 18 rows starting 4 below it. Both
    // advance by 2 dots but light one column, which is why the picture below has an empty second
    // column.
    const QByteArray tall = bdfFont("8 18 0 -4", "ISO10646", "1",
                                    bdfGlyph("65", "2", "1 10 0 0", "80 80 80 80 80 80 80 80 80 80")
                                        + bdfGlyph("9472", "2", "1 18 0 -4", QByteArray("80 ").repeated(18).trimmed()));
    const font::FontRead read = font::readBdf(tall, page);
    QCOMPARE(read.error, error);
    if (error.isEmpty()) {
        QCOMPARE(read.font.height(), height);
        QVERIFY(read.pageMeasured);
        // "A" stands on the baseline, from the top row down.
        QCOMPARE(picture(read.font.glyph(U'A'), height), QString("#.|#.|#.|#.|#.|#.|#.|#.|#.|#."));
    }
}

void TestBdf::realFontLoadsEveryGlyph()
{
    const font::FontRead read = font::readFontFile(realBdf_);
    QCOMPARE(read.error, QString());
    QFile file(realBdf_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bdf = file.readAll();
    QCOMPARE(read.font.height(), 7);
    QCOMPARE(read.font.codePage(), std::optional<CodePage>(CodePage::Iso8859_1));
    // Counts the glyphs in the file itself: the ENCODING lines less those with -1, which give a
    // glyph no code. The newline in the pattern keeps keywords that merely end in ENCODING, such
    // as CHARSET_ENCODING, out of the count.
    QCOMPARE(qsizetype(read.font.codes().size()), bdf.count("\nENCODING ") - bdf.count("\nENCODING -1"));
    QCOMPARE(SignFont(read.font).fixedWidth(), 5);
}

void TestBdf::realFontMatchesItsBitmapLines_data()
{
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("encoding");
    QTest::newRow("A") << CodePage::Windows1252 << 0x41 << 65;
    QTest::newRow("e acute in Windows-1252") << CodePage::Windows1252 << 0xE9 << 233;
    QTest::newRow("degree in Windows-1252") << CodePage::Windows1252 << 0xB0 << 176;
    // The byte is the character's place in the page, the encoding its code in the BDF file. CP437
    // has e acute at 0x82, while the Latin-1 font keeps it under 233, so the lookup has to go
    // through the character and not the byte.
    QTest::newRow("e acute in CP437") << CodePage::Cp437 << 0x82 << 233;
    QTest::newRow("degree in CP437") << CodePage::Cp437 << 0xF8 << 176;
    // Byte 0xA4 is the euro sign in this page. The font has a currency sign under that same
    // number, which must not be shown in its place; hence no glyph at all.
    QTest::newRow("euro in ISO-8859-15: none") << CodePage::Iso8859_15 << 0xA4 << -1;
}

void TestBdf::realFontMatchesItsBitmapLines()
{
    QFETCH(CodePage, page);
    QFETCH(int, byte);
    QFETCH(int, encoding);
    const SignFont font(font::readFontFile(realBdf_).font, page);
    QCOMPARE(font.hasGlyph(static_cast<unsigned char>(byte)), encoding >= 0);
    if (encoding < 0)
        return;

    const QString expected = bitmapPictures(fileBytes(realBdf_)).value(encoding);
    // value() gives an empty string for a code it does not find. Without this check a glyph
    // missing on both sides would compare equal and pass.
    QVERIFY(expected.contains(QLatin1Char('#')));
    QCOMPARE(picture(font.glyph(static_cast<unsigned char>(byte)), font.height()), expected);
}

void TestBdf::proportionalFontsKeepEveryDot_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("capitalF"); // the glyph that lost a dot of its top bar
    // Six empty rows, six rows of the letter, four empty rows: 16 in all. The first row of the
    // letter, "..####", is the bar with its full four dots.
    QTest::newRow("helvR08") << helvetica_ << 16
                             << "......|......|......|......|......|......|..####|..#...|..###.|..#...|..#...|"
                                "..#...|......|......|......|......";
    QTest::newRow("timR10") << times_ << 13 << QString();
}

void TestBdf::proportionalFontsKeepEveryDot()
{
    QFETCH(QString, file);
    QFETCH(int, height);
    QFETCH(QString, capitalF);
    const font::FontRead read = font::readFontFile(file);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.font.height(), height);
    const QHash<int, QString> pictures = bitmapPictures(fileBytes(file));
    const SignFont font(read.font, CodePage::Windows1252);
    // Over printable ASCII the byte, the Unicode number and the code in both fonts are the same,
    // so the byte serves directly as the key into the pictures.
    for (int byte = 0x20; byte <= 0x7E; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        QVERIFY2(font.hasGlyph(b), qPrintable(QString(QChar(byte))));
        QCOMPARE(picture(font.glyph(b), height), pictures.value(byte));
    }
    // The loop compares two readings of the same file; this picture is written out by hand and so
    // also catches an error that both readings share.
    if (!capitalF.isEmpty())
        QCOMPARE(picture(font.glyph('F'), height), capitalF);
}

QTEST_GUILESS_MAIN(TestBdf)
#include "tst_bdf.moc"
