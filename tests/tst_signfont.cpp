/*
 * Checks reading, looking up, drawing and exporting sign fonts. Small fonts written inline, and
 * X11 fonts converted to BDF at the start of the run, go through the readers, and describe or
 * picture turns the result into text that can be compared with an expected string. Where a fixed
 * string would not do, the tests work out the answer a second way: from the BDF's bitmap lines,
 * from a plain column-by-column drawing of the scrolling loop, or by compiling the generated C
 * header and running it. The converted fonts and most of the files written share one temporary
 * folder, so the conversion has to come before the tests that use its paths. The machine needs
 * pcf2bdf, gcc, avr-gcc, avr-size and the X11 font packages.
 */
#include "font/bdf.h"
#include "font/fontfile.h"
#include "font/fontheader.h"
#include "font/fonttext.h"
#include "sign/layout.h"
#include "sign/position.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <sys/stat.h>

using message::CodePage;
using font::Font;
using font::SignFont;

// Lets a CodePage travel in a QVariant, which is how addColumn and QFETCH pass a row's values to a
// test. The macro specialises a Qt template, so it has to stand at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(message::CodePage)

namespace {

// A glyph's rows, '#' lit and '.' dark, joined by "|".
QString picture(const font::Glyph &glyph, int height)
{
    QStringList rows;
    for (int r = 0; r < height; ++r) {
        QString row;
        for (int c = 0; c < glyph.width; ++c)
            row += glyph.lit(r, c) ? QLatin1Char('#') : QLatin1Char('.');
        rows << row;
    }
    return rows.join(QLatin1Char('|'));
}

// A font as lines of text: its height, name and codes, each glyph, the missing glyph.
QStringList describe(const Font &font)
{
    // Two fonts count as equal in these tests when these lines are equal, so a property of a font
    // that should survive reading or writing has to be added here to be checked.
    QStringList lines{QStringLiteral("height %1").arg(font.height())};
    if (!font.name().isEmpty())
        lines << QStringLiteral("name ") + font.name();
    // The code page is optional. A font coded in Unicode has none and gets no codes line, which is
    // why the expected lists for such fonts go straight from the name or height to the glyphs.
    if (font.codePage())
        lines << QStringLiteral("codes ") + message::codePageName(*font.codePage());
    // The glyphs come in the order codes() gives, not sorted here, so the expected lists also pin
    // that order to ascending codes. Codes are padded to two hex digits: 1 is written 0x01, while
    // 0x20AC keeps its four.
    for (const char32_t code : font.codes())
        lines << QStringLiteral("0x") + QString::number(uint(code), 16).toUpper().rightJustified(2, QLatin1Char('0')) +
                QLatin1Char(' ') + picture(font.glyph(code), font.height());
    lines << QStringLiteral("missing ") + picture(font.missingGlyph(), font.height());
    return lines;
}

// Each glyph of a BDF file, by its ENCODING, as its own lines draw it: the
// BITMAP rows placed by the BBX in the font's box, from the leftmost of its
// origin and its first lit dot to the rightmost of its DWIDTH and its last
// lit dot.
QHash<int, QString> bitmapPictures(const QByteArray &bdf)
{
    // A second, deliberately small BDF reading to compare the real reader with. It expects
    // well-formed input: LF line ends, single spaces, BBX before BITMAP and no dot outside the
    // font's box, since rows are indexed without a check. It suits converted fonts, not the
    // malformed fixtures.
    const QList<QByteArray> lines = bdf.split('\n');
    QHash<int, QString> pictures;
    int boxHeight = 0, boxBottom = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        // The four numbers are width, height, x and y of the lower left corner, so word 2 is the
        // height and word 4 the bottom edge relative to the baseline, usually negative.
        if (words[0] == "FONTBOUNDINGBOX") {
            boxHeight = words[2].toInt();
            boxBottom = words[4].toInt();
        }
        if (words[0] != "ENCODING")
            continue;
        const int encoding = words[1].toInt();
        int dwidth = 0, w = 0, h = 0, x = 0, y = 0;
        // Moves the outer loop's own index on to the BITMAP line. The rows below are then found at
        // i + 1 + r, and the outer loop resumes from there without meeting this glyph's ENCODING
        // again.
        for (++i; !lines[i].startsWith("BITMAP"); ++i) {
            const QList<QByteArray> f = lines[i].split(' ');
            if (f[0] == "DWIDTH")
                dwidth = f[1].toInt();
            if (f[0] == "BBX")
                w = f[1].toInt(), h = f[2].toInt(), x = f[3].toInt(), y = f[4].toInt();
        }
        // The lit dots as (row, x from the origin).
        QList<QPair<int, int>> dots;
        // Turns BDF's upward y into a row counted from the top. With a box 5 tall and bottom -1,
        // the baseline lies below row 3; a glyph 3 tall with y -1 starts at 5 - 1 - (-1 + 3) = row
        // 2.
        const int top = boxHeight + boxBottom - (y + h);
        for (int r = 0; r < h; ++r) {
            const QByteArray &row = lines[i + 1 + r];
            // Each hex digit holds four dots, the leftmost in its highest bit. Dot 5 is in digit 5
            // / 4 = 1, at bit 3 - 5 % 4 = 2.
            for (int c = 0; c < w; ++c)
                if ((QByteArray(1, row[c / 4]).toInt(nullptr, 16) >> (3 - c % 4)) & 1)
                    dots.append({top + r, x + c});
        }
        // Starting from 0 and the advance keeps the blank columns a glyph is given on purpose;
        // dots beyond either side widen it. A comma with DWIDTH 2 and dots from x -1 to 0 runs
        // from -1 to 2 and is 3 columns wide.
        int left = 0, right = dwidth;
        for (const auto &[r, c] : dots)
            left = std::min(left, c), right = std::max(right, c + 1);
        QStringList rows(boxHeight, QString(right - left, QLatin1Char('.')));
        for (const auto &[r, c] : dots)
            rows[r][c - left] = QLatin1Char('#');
        pictures.insert(encoding, rows.join(QLatin1Char('|')));
    }
    // Keyed by the number after ENCODING, so the unencoded glyphs of a font share the key -1 and
    // the last of them stays. Callers ask for codes from 0 up.
    return pictures;
}

// Stops the whole run when the file cannot be read. QVERIFY is no use here: on failure it does a
// plain return, which a function with a result cannot do.
QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(fileName));
    return file.readAll();
}

// For fixtures that are meant to be valid. A mistake in one ends the run with the reader's own
// message, rather than letting a test go on with a default font and fail somewhere confusing.
Font textFont(const QByteArray &text)
{
    const font::FontRead read = font::readFontText(text);
    if (!read.ok())
        qFatal("fixture: %s", qPrintable(read.error));
    return read.font;
}

// One glyph of a BDF font.
QByteArray bdfGlyph(const QByteArray &code, const QByteArray &dwidth, const QByteArray &bbx, const QByteArray &rows)
{
    // The code doubles as the glyph's name. An empty dwidth leaves the DWIDTH line out, to test a
    // glyph without an advance, and empty rows leave BITMAP directly followed by ENDCHAR.
    QByteArray glyph = "STARTCHAR g" + code + "\nENCODING " + code + "\nSWIDTH 500 0\n";
    if (!dwidth.isEmpty())
        glyph += "DWIDTH " + dwidth + " 0\n";
    glyph += "BBX " + bbx + "\nBITMAP\n";
    for (const QByteArray &row : rows.split(' '))
        if (!row.isEmpty())
            glyph += row + '\n';
    return glyph + "ENDCHAR\n";
}

// A BDF font: its box, registry and encoding (no properties when empty), glyphs.
QByteArray bdfFont(const QByteArray &box, const QByteArray &registry, const QByteArray &encoding,
                   const QByteArray &glyphs, const QByteArray &name = "-Test-Tiny-Medium-R-Normal--5-50-75-75-P-30-X-Y")
{
    QByteArray font =
        "STARTFONT 2.1\nCOMMENT a test font\nFONT " + name + "\nSIZE 5 75 75\nFONTBOUNDINGBOX " + box + '\n';
    if (!registry.isEmpty())
        font += "STARTPROPERTIES 3\nCHARSET_REGISTRY \"" + registry + "\"\nCHARSET_ENCODING \"" + encoding +
            "\"\nFONT_ASCENT 4\nENDPROPERTIES\n";
    return font + "CHARS 1\n" + glyphs + "ENDFONT\n";
}

// Glyphs on the baseline of a box 5 dots tall with 4 above the baseline: a
// dotted i, a g below the baseline, a quote moved right, a comma moved left
// (a column wider, left of its origin), a glyph wider than its advance (as
// wide as its dots), one taller than the box, one without DWIDTH, and two
// that are left out (ENCODING -1, DWIDTH 0).
const QByteArray kProportionalGlyphs = bdfGlyph("105", "2", "1 4 0 0", "80 00 80 80") +
    bdfGlyph("103", "3", "2 3 0 -1", "C0 40 C0") + bdfGlyph("39", "3", "1 1 1 2", "80") +
    bdfGlyph("44", "2", "2 2 -1 -1", "C0 40") + bdfGlyph("87", "2", "3 1 0 0", "E0") +
    bdfGlyph("124", "1", "1 7 0 -2", "80 80 80 80 80 80 80") + bdfGlyph("45", "", "2 1 1 1", "C0") +
    bdfGlyph("-1", "2", "1 1 0 0", "80") + bdfGlyph("768", "0", "1 1 0 0", "80");

// Built from kProportionalGlyphs, which has to be defined above it: constants of one source file
// are initialised in the order they are written.
const QByteArray kProportionalBdf = bdfFont("4 5 0 -1", "ISO10646", "1", kProportionalGlyphs);

// A proportional font of three glyphs, 3 dots tall.
const QByteArray kNarrowFont = "height 3\n"
                               "char 0x49  # I\n#\n#\n#\n"
                               "char 0x57  # W\n#...#\n#.#.#\n.#.#.\n"
                               "char 0x2D  # -\n..\n##\n..\n";

// A font 10 dots tall: an I two dots wide, a dot on the baseline row 9.
const QByteArray kTallFont = "height 10\n"
                             "char 0x49\n##\n##\n##\n##\n##\n##\n##\n##\n##\n##\n"
                             "char 0x2E\n.\n.\n.\n.\n.\n.\n.\n.\n.\n#\n";

} // namespace

// Qt Test runs the private slots as tests, in the order declared, and takes the rows for each from
// the slot of the same name ending in _data. A _data slot runs just before its test, after
// initTestCase, so it may use the font paths stored in the members.
class TestSignFont : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this one by its name, before any other slot. If it fails, the tests do not
    // run, so they need not check again that the fonts were converted.
    void initTestCase();

    void readsFonts_data();
    void readsFonts();
    void textFontErrorsNameTheLine_data();
    void textFontErrorsNameTheLine();
    void bdfErrorsNameTheLine_data();
    void bdfErrorsNameTheLine();
    void hostileFontsGetShortPlainErrors_data();
    void hostileFontsGetShortPlainErrors();
    void fontTextReadsBackTheSameFont_data();
    void fontTextReadsBackTheSameFont();
    void fontFilesOfEitherKind_data();
    void fontFilesOfEitherKind();

    void realFontLoadsEveryGlyph();
    void realFontMatchesItsBitmapLines_data();
    void realFontMatchesItsBitmapLines();
    void proportionalFontsKeepEveryDot_data();
    void proportionalFontsKeepEveryDot();

    void builtInFontIsFiveBySevenForCodes32To126();
    void lowerCaseLettersShareTheXHeightAndTheBottomRow();
    void missingGlyphIsUnlikeEveryGlyph();

    void bytesFindTheirGlyphsThroughTheCodePage_data();
    void bytesFindTheirGlyphsThroughTheCodePage();

    void framesInOtherFonts_data();
    void framesInOtherFonts();
    void framesMatchAPlainDrawingOfTheLoop_data();
    void framesMatchAPlainDrawingOfTheLoop();
    void editsKeepTheEdgeInAProportionalFont_data();
    void editsKeepTheEdgeInAProportionalFont();

    void cNames_data();
    void cNames();
    void cHeaderDrawsEveryByteAsTheFont_data();
    void cHeaderDrawsEveryByteAsTheFont();
    void cHeaderLinksForAnAvrWithItsTablesInFlash_data();
    void cHeaderLinksForAnAvrWithItsTablesInFlash();
    void cHeaderOpensWithTheNameItIsSavedAs_data();
    void cHeaderOpensWithTheNameItIsSavedAs();

private:
    // Removed with its contents when the test object is destroyed. Several tests write into it, so
    // a new fixture needs a file name that no other test expects to be absent, such as none.font.
    QTemporaryDir dir_;
    QString realBdf_; // Debian's 5x7 ISO8859-1 font through pcf2bdf
    // Debian's proportional helvR08 (16 dots, ISO10646) and timR10 (13 dots, ISO8859-1).
    QString helvetica_;
    QString times_;
    QString sixByThirteen_; // Debian's 6x13, ISO10646, for the firmware's header
};

void TestSignFont::initTestCase()
{
    QVERIFY(dir_.isValid());
    // A failed check in here returns from the lambda alone, so the other conversions are still
    // tried. The failure is recorded against initTestCase all the same.
    const auto convert = [](const QString &pcf, const QString &bdf) {
        QProcess pcf2bdf;
        pcf2bdf.start(QStringLiteral("pcf2bdf"), {QStringLiteral("-o"), bdf, pcf});
        // Also false when the program could not be started, so a missing package shows up here.
        // The exit status is checked before the exit code because the code means nothing after a
        // crash.
        QVERIFY2(pcf2bdf.waitForFinished(), "pcf2bdf (package pcf2bdf) did not run");
        QCOMPARE(pcf2bdf.exitStatus(), QProcess::NormalExit);
        QVERIFY2(pcf2bdf.exitCode() == 0, qPrintable(pcf + QLatin1String(": ") + pcf2bdf.readAllStandardError()));
    };
    realBdf_ = dir_.filePath(QStringLiteral("5x7.bdf"));
    helvetica_ = dir_.filePath(QStringLiteral("helvR08.bdf"));
    times_ = dir_.filePath(QStringLiteral("timR10.bdf"));
    sixByThirteen_ = dir_.filePath(QStringLiteral("6x13.bdf"));
    convert(QStringLiteral("/usr/share/fonts/X11/misc/6x13.pcf.gz"), sixByThirteen_);
    convert(QStringLiteral("/usr/share/fonts/X11/misc/5x7-ISO8859-1.pcf.gz"), realBdf_);
    convert(QStringLiteral("/usr/share/fonts/X11/75dpi/helvR08.pcf.gz"), helvetica_);       // xfonts-75dpi
    convert(QStringLiteral("/usr/share/fonts/X11/75dpi/timR10-ISO8859-1.pcf.gz"), times_); // xfonts-75dpi
}

// Either format read as a font file's bytes are: BDF when they start with
// STARTFONT, the program's own text format otherwise.
void TestSignFont::readsFonts_data()
{
    // The second column is the font as describe writes it: height, then name and codes where the
    // font has them, the glyphs by code, and last the missing glyph.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("font");

    // A lone # is a comment here, before the height, while in the next row the same line inside a
    // glyph is a row of one lit dot. What the line means depends on whether a glyph is still
    // waiting for rows.
    QTest::newRow("text: fixed, hex and decimal codes, comments")
        << QByteArray("# two letters\n#\nheight 3\nname Tiny\n\nchar 0x41  # A\n.#.\n#.#\n###\n\n"
                      "char 66    # B, in decimal\n##.  # a comment after a row\n###\n##.\n")
        << QStringList{"height 3", "name Tiny", "0x41 .#.|#.#|###", "0x42 ##.|###|##.", "missing ###|###|###"};
    // The font brings its own missing glyph, two dots wide. In the rows without one, a box is made
    // up that is as wide as the font's widest glyph: 3 for the font above, 2 for the one below.
    QTest::newRow("text: proportional, rows of one dot, CR LF, a missing glyph")
        << QByteArray("height 2\r\nchar 0x49\r\n#\r\n#\r\n\r\nchar 0x57\r\n#.#.#\r\n.#.#.\r\nmissing\r\n##\r\n##\r\n")
        << QStringList{"height 2", "0x49 #|#", "0x57 #.#.#|.#.#.", "missing ##|##"};
    QTest::newRow("text: codes of CP437, a glyph right after another")
        << QByteArray("height 1\ncodes CP437\nchar 0x82\n#\nchar 0xF8\n.#\n")
        << QStringList{"height 1", "codes CP437", "0x82 #", "0xF8 .#", "missing ##"};
    // Naming Unicode outright gives the same font as having no codes line, so the expected text
    // has no codes line either. The name is matched in any case: "unicode" works here.
    QTest::newRow("text: Unicode codes past 0xFF")
        << QByteArray("height 1\ncodes unicode\nchar 0x20AC\n#\n") << QStringList{"height 1", "0x20AC #", "missing #"};
    // Without glyphs the missing glyph is 5/7 as wide as tall: the built-in box.
    QTest::newRow("text: no glyph at all") << QByteArray("height 7\n")
                                     << QStringList{"height 7", "missing #####|##.##|#.#.#|##.##|#.#.#|##.##|#####"};


    // Both glyphs fill the 3 by 3 box exactly, so their pictures are the hex rows alone: 40, A0,
    // E0 give .#., #.# and ###. The lower-case c0 checks that hex digits are read in either case.
    const QByteArray fixedGlyphs =
        bdfGlyph("65", "3", "3 3 0 -1", "40 A0 E0") + bdfGlyph("233", "3", "3 3 0 -1", "20 E0 c0");
    QTest::newRow("BDF: fixed, ISO8859-1") << bdfFont("3 3 0 -1", "ISO8859", "1", fixedGlyphs)
                                      << QStringList{
                                             "height 3",         "name -Test-Tiny-Medium-R-Normal--5-50-75-75-P-30-X-Y",
                                             "codes ISO-8859-1", "0x41 .#.|#.#|###",
                                             "0xE9 ..#|###|##.", "missing ###|###|###"};
    // The same font with CR LF must give the same result. A CR left on a line would end up in the
    // name, the registry or a bitmap row.
    QTest::newRow("BDF: fixed, CR LF lines") << bdfFont("3 3 0 -1", "ISO8859", "1", fixedGlyphs).replace("\n", "\r\n")
                                        << QStringList{"height 3",
                                                       "name -Test-Tiny-Medium-R-Normal--5-50-75-75-P-30-X-Y",
                                                       "codes ISO-8859-1",
                                                       "0x41 .#.|#.#|###",
                                                       "0xE9 ..#|###|##.",
                                                       "missing ###|###|###"};
    // 0x7C has rows from 1 above the box to 1 below it, 7 in all, and keeps the 5 inside. 0x2D has
    // no DWIDTH, so its width runs from the origin to its last dot: x 1 and 2 lit make 3 columns.
    // The glyphs coded -1 and 768 do not appear.
    QTest::newRow("BDF: proportional, on one baseline")
        << kProportionalBdf
        << QStringList{"height 5",
                       "name -Test-Tiny-Medium-R-Normal--5-50-75-75-P-30-X-Y",
                       "0x27 ...|.#.|...|...|...",
                       "0x2C ...|...|...|##.|.#.",
                       "0x2D ...|...|.##|...|...",
                       "0x57 ...|...|...|###|...",
                       "0x67 ...|...|##.|.#.|##.",
                       "0x69 #.|..|#.|#.|..",
                       "0x7C #|#|#|#|#",
                       "missing ###|###|#.#|###|###"};
    // The smallest glyph there is, since the rows that use it are about how the font's codes are
    // recognised and not about dots.
    const QByteArray oneGlyph = bdfGlyph("65", "1", "1 1 0 0", "80");
    // Without properties the last two fields of the FONT name, here ISO8859 and 15, say which
    // codes the font uses.
    QTest::newRow("BDF: ISO8859-15 from the FONT name")
        << bdfFont("1 1 0 0", "", "", oneGlyph, "-Misc-Fixed-Medium-R-Normal--7-70-75-75-C-50-ISO8859-15")
        << QStringList{"height 1", "name -Misc-Fixed-Medium-R-Normal--7-70-75-75-C-50-ISO8859-15", "codes ISO-8859-15",
                       "0x41 #", "missing #"};
    QTest::newRow("BDF: IBM CP437") << bdfFont("1 1 0 0", "IBM", "CP437", oneGlyph, "vga")
                               << QStringList{"height 1", "name vga", "codes CP437", "0x41 #", "missing #"};
    QTest::newRow("BDF: Microsoft CP1252") << bdfFont("1 1 0 0", "microsoft", "cp1252", oneGlyph, "win")
                                      << QStringList{"height 1", "name win", "codes Windows-1252", "0x41 #",
                                                     "missing #"};
    // An unknown registry is no error. The codes are then taken as the font's own numbers, which
    // differs from Unicode: describe writes "Font order" instead of leaving the codes line out.
    QTest::newRow("BDF: an unknown registry: font order")
        << bdfFont("1 1 0 0", "KOI8", "R", oneGlyph, "koi")
        << QStringList{"height 1", "name koi", "codes Font order", "0x41 #", "missing #"};
    QTest::newRow("BDF: no registry at all: font order")
        << bdfFont("1 1 0 0", "", "", oneGlyph, "tiny")
        << QStringList{"height 1", "name tiny", "codes Font order", "0x41 #", "missing #"};
}

void TestSignFont::readsFonts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, font);
    const font::FontRead read = font::readFontBytes(bytes, QStringLiteral("fixture"));
    // Compared before the font, so a file that fails to read is reported with the reader's message
    // and not as a difference between two lists.
    QCOMPARE(read.error, QString());
    QCOMPARE(describe(read.font), font);
}

// Every row is a font with one mistake and the full sentence it must give, line number included.
// Blank lines and comments count as lines, so the number is the one an editor shows.
void TestSignFont::textFontErrorsNameTheLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("taller than 16") << QByteArray("height 20\n") << "Line 1: the font is 20 dots tall, at most 16";
    QTest::newRow("height not a number") << QByteArray("# x\nheight seven\n")
                                         << "Line 2: \"seven\" is not a height: a number of dots from 1 to 16";
    QTest::newRow("height 0") << QByteArray("height 0\n")
                              << "Line 1: \"0\" is not a height: a number of dots from 1 to 16";
    QTest::newRow("two heights") << QByteArray("height 3\nheight 4\n")
                                 << "Line 2: the font's height is on line 1 already";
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
    QTest::newRow("too few rows at the end")
        << QByteArray("height 3\nchar 65\n#\n") << "Line 2: the glyph has 1 row, but the font is 3 dots tall";
    QTest::newRow("a row too many") << QByteArray("height 1\nchar 65\n#\n#\n")
                                    << "Line 4: a row too many: the font is 1 dot tall";
    QTest::newRow("a row outside a glyph")
        << QByteArray("height 1\n##\n") << "Line 2: a row outside a glyph: a line such as \"char 0x41\" comes first";
    // One dot past the limit of 32, to catch a comparison that is off by one.
    QTest::newRow("a row too wide") << QByteArray("height 1\nchar 65\n" + QByteArray(33, '#') + '\n')
                                    << "Line 3: the row has 33 dots, at most 32";
    QTest::newRow("not a code") << QByteArray("height 1\nchar 0x4G\n")
                                << "Line 2: \"0x4G\" is not a code: a number such as 65 or 0x41";
    // The first number after 0x10FFFF. The row below does the same for a code page of single
    // bytes, where 256 is the first code refused; it is written in decimal and comes back in the
    // message as 0x100.
    QTest::newRow("past Unicode") << QByteArray("height 1\nchar 0x110000\n")
                                  << "Line 2: code 0x110000 is past 0x10FFFF, the last of Unicode";
    QTest::newRow("past a code page's bytes")
        << QByteArray("height 1\ncodes CP437\nchar 256\n#\n") << "Line 3: code 0x100 is past 0xFF, the last of CP437";
    QTest::newRow("a code twice") << QByteArray("height 1\nchar 65\n#\nchar 0x41\n#\n")
                                  << "Line 4: code 0x41 has a glyph already, on line 2";
    QTest::newRow("two missing glyphs") << QByteArray("height 1\nmissing\n#\nmissing\n#\n")
                                        << "Line 4: the missing glyph is on line 2 already";
    QTest::newRow("missing with more on its line")
        << QByteArray("height 1\nmissing box\n#\n") << "Line 2: nothing follows \"missing\" but a comment";
    QTest::newRow("unknown codes")
        << QByteArray("height 1\ncodes KOI8-R\n")
        << "Line 2: unknown codes \"KOI8-R\": Unicode, Windows-1252, ISO-8859-1, ISO-8859-15, CP437 or Font order";
    // Codes are checked against the code page as glyphs are read, so the page has to be known
    // before the first of them.
    QTest::newRow("codes after a glyph") << QByteArray("height 1\nchar 65\n#\ncodes CP437\n")
                                         << "Line 4: the codes line comes before the first glyph";
    QTest::newRow("an unknown line")
        << QByteArray("height 1\nglyph 65\n")
        << "Line 2: \"glyph 65\" is neither a row of # and . nor a height, name, codes, char or missing line (a "
           "comment starts with \"# \")";
    // A # directly followed by text is not a comment, because a row of dots starts with # too. The
    // space is what tells them apart.
    QTest::newRow("a comment without its space")
        << QByteArray("#comment\nheight 1\n")
        << "Line 1: \"#comment\" is neither a row of # and . nor a height, name, codes, char or missing line (a "
           "comment starts with \"# \")";
}

void TestSignFont::textFontErrorsNameTheLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QCOMPARE(font::readFontText(text).error, error);
}

void TestSignFont::bdfErrorsNameTheLine_data()
{
    QTest::addColumn<QByteArray>("bdf");
    QTest::addColumn<QString>("error");

    // Line 5 is FONTBOUNDINGBOX, 6 to 10 the properties, 11 CHARS, 12 the first STARTCHAR.
    const auto font = [](const QByteArray &glyphs) { return bdfFont("3 3 0 -1", "ISO10646", "1", glyphs); };
    const auto glyph = [](const QByteArray &lines) { return "STARTCHAR x\n" + lines + "ENDCHAR\n"; };
    QTest::newRow("not BDF") << QByteArray("height 7\n") << "Line 1: not a BDF font: it does not start with STARTFONT";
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
    QTest::newRow("no ENDPROPERTIES")
        << QByteArray("STARTFONT 2.1\nFONTBOUNDINGBOX 1 1 0 0\nSTARTPROPERTIES 1\nFOUNDRY \"x\"\n")
        << "Line 3: STARTPROPERTIES without ENDPROPERTIES";
    QTest::newRow("no ENCODING") << font(glyph("DWIDTH 3 0\nBBX 3 3 0 -1\nBITMAP\n00\n00\n00\n"))
                                 << "Line 12: the glyph has no ENCODING";
    QTest::newRow("ENCODING without a number") << font(glyph("ENCODING x\n")) << "Line 13: ENCODING needs a number";
    // Of the negative codes, -1 is BDF's mark for a glyph without a code and is skipped quietly;
    // any other, such as -5, is an error.
    QTest::newRow("a negative code") << font(glyph("ENCODING -5\n")) << "Line 13: ENCODING -5 is not a code";
    QTest::newRow("BITMAP before BBX") << font(glyph("ENCODING 65\nBITMAP\n"))
                                       << "Line 14: BITMAP before the glyph's BBX";
    QTest::newRow("a short bitmap") << font(glyph("ENCODING 65\nBBX 3 3 0 -1\nBITMAP\n40\n"))
                                    << "Line 17: the bitmap ends after 1 of the 3 rows its BBX gives";
    QTest::newRow("a bitmap row not in hex") << font(glyph("ENCODING 65\nBBX 3 3 0 -1\nBITMAP\n40\n4G\n"))
                                             << "Line 17: the bitmap row \"4G\" is not hex digits";
    // Nine dots need three hex digits at four dots each, and "40" has two. The row is refused
    // rather than filled up with dark dots.
    QTest::newRow("a bitmap row too short") << font(glyph("ENCODING 65\nBBX 9 3 0 -1\nBITMAP\n40\n"))
                                            << "Line 16: the bitmap row \"40\" is too short for a BBX 9 dots wide";
    QTest::newRow("a bitmap row too many") << font(glyph("ENCODING 65\nBBX 3 1 0 -1\nBITMAP\n40\n40\n"))
                                           << "Line 17: ENDCHAR expected: the glyph's BBX is 1 row tall";
    // The box is only 3 dots wide here. It is the advance of 40 that makes the glyph too wide, so
    // the limit of 32 applies to the final width with its blank columns.
    QTest::newRow("a glyph too wide") << font(glyph("ENCODING 65\nDWIDTH 40 0\nBBX 3 1 0 -1\nBITMAP\n40\n"))
                                      << "Line 12: the glyph is 40 dots wide, at most 32";
    QTest::newRow("no ENDCHAR") << QByteArray("STARTFONT 2.1\nFONTBOUNDINGBOX 1 1 0 0\nSTARTCHAR A\nENCODING 65\n")
                                << "Line 3: STARTCHAR without ENDCHAR";
    QTest::newRow("no ENDFONT") << QByteArray("STARTFONT 2.1\nFONTBOUNDINGBOX 1 1 0 0\n")
                                << "Line 2: the font ends without ENDFONT";
}

void TestSignFont::bdfErrorsNameTheLine()
{
    QFETCH(QByteArray, bdf);
    QFETCH(QString, error);
    QCOMPARE(font::readBdf(bdf).error, error);
}

// The messages quote the font's own text, which may be huge or hold control characters. The length
// column states the full length of each message in characters, so a quotation that grows is
// noticed even if the expected text were changed with it.
void TestSignFont::hostileFontsGetShortPlainErrors_data()
{
    QTest::addColumn<QByteArray>("font"); // BDF when it starts with STARTFONT
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("length");

    const auto bdf = [](const QByteArray &glyphs) { return bdfFont("3 3 0 -1", "ISO10646", "1", glyphs); };
    const auto glyph = [](const QByteArray &lines) { return "STARTCHAR x\n" + lines + "ENDCHAR\n"; };
    const QByteArray megabyte(1 << 20, 'Z');
    // A quotation is cut after 60 characters and gets an ellipsis, which counts as one more. For
    // the first row that makes 25 characters up to the quote mark, 60, 1, and 19 for the rest:
    // 105.
    const QString sixty(60, QLatin1Char('Z'));
    const QString ellipsis(QChar(0x2026));
    QTest::newRow("a 1 MB bitmap row") << bdf(glyph("ENCODING 65\nBBX 3 1 0 -1\nBITMAP\n" + megabyte + "\n"))
                                       << "Line 16: the bitmap row \"" + sixty + ellipsis + "\" is not hex digits" << 105;
    // The escape and bell characters are written out as \x1B and \x07, so printing the message in
    // a terminal cannot change its colours or ring its bell. The printable "[31m" between them
    // stays as it is.
    QTest::newRow("ESC and BEL in a bitmap row")
        << bdf(glyph("ENCODING 65\nBBX 3 1 0 -1\nBITMAP\n4\x1b[31m\x07\n"))
        << "Line 16: the bitmap row \"4\\x1B[31m\\x07\" is not hex digits" << 57;
    QTest::newRow("a 1 MB line in the text format") << QByteArray("height 7\n" + megabyte + "\n")
                                                    << "Line 2: \"" + sixty + ellipsis +
            "\" is neither a row of # and . nor a height, name, codes, char or missing line (a comment starts "
            "with \"# \")"
                                                    << 176;
    // The escape at the end would take four characters, \x1B, and bring 58 up to 62. The cut falls
    // in front of it, after 58, so half an escape is never shown.
    QTest::newRow("a cut after a whole escape")
        << QByteArray("height 7\nchar " + QByteArray(58, '1') + "\x1b\n")
        << "Line 2: \"" + QString(58, QLatin1Char('1')) + ellipsis + "\" is not a code: a number such as 65 or 0x41"
        << 112;
    // Bytes FF and FE cannot occur in UTF-8 and are written as escapes, while the valid e acute is
    // kept. C2 9B is valid UTF-8 too, but stands for U+009B, a control character, and so is
    // escaped byte by byte.
    QTest::newRow("bytes that are not UTF-8, and UTF-8 that is")
        << QByteArray("height 7\ncodes \xff\xfe caf\xc3\xa9 \xc2\x9b\n")
        << "Line 2: unknown codes \"\\xFF\\xFE caf\u00e9 \\xC2\\x9B\": Unicode, Windows-1252, ISO-8859-1, "
           "ISO-8859-15, CP437 or Font order"
        << 115;
    QTest::newRow("a second FONTBOUNDINGBOX")
        << bdf("FONTBOUNDINGBOX 8 16 0 -2\n" + glyph("ENCODING 65\nBBX 3 1 0 -1\nBITMAP\n40\n"))
        << "Line 12: the font's FONTBOUNDINGBOX is on line 5 already" << 56;
    // The count fits an int but must not lead the reader to reserve memory for it: the font ends
    // after none of the rows, and the message says so with the number as given.
    QTest::newRow("rows past nine digits") << bdf(glyph("ENCODING 65\nBBX 5 2000000000 0 0\nBITMAP\n"))
                                           << "Line 16: the bitmap ends after 0 of the 2000000000 rows its BBX gives"
                                           << 69;
    // Twenty nines exceed even an unsigned 64-bit number. The message repeats the digits as
    // written, which a value that had wrapped round or been clamped could not do. The two rows
    // below ask the same of an advance and a height.
    QTest::newRow("a code of 20 digits") << bdf(glyph("ENCODING 99999999999999999999\n"))
                                         << "Line 13: ENCODING 99999999999999999999 is not a code" << 52;
    QTest::newRow("an advance of 20 digits")
        << bdf(glyph("ENCODING 65\nDWIDTH 12345678901234567890 0\nBBX 3 1 0 -1\nBITMAP\n40\n"))
        << "Line 12: the glyph is 12345678901234567890 dots wide, at most 32" << 64;
    QTest::newRow("a height of 20 digits") << bdfFont("8 12345678901234567890 0 -4", "", "", QByteArray())
                                           << "Line 5: the font is 12345678901234567890 dots tall, at most 16" << 62;
}

void TestSignFont::hostileFontsGetShortPlainErrors()
{
    QFETCH(QByteArray, font);
    QFETCH(QString, error);
    QFETCH(int, length);
    // The reader is picked by the first word, so a row in the text format and a BDF row can share
    // one table.
    const QString read = font.startsWith("STARTFONT") ? font::readBdf(font).error : font::readFontText(font).error;
    QCOMPARE(read, error);
    QCOMPARE(read.size(), length);
    // Rules out the ASCII control characters, DEL, and U+0080 to U+009F. It runs on top of the
    // exact comparison as a plain statement of the rule, which also covers rows added later.
    QVERIFY(std::none_of(read.begin(), read.end(), [](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0); }));
}

void TestSignFont::fontTextReadsBackTheSameFont_data()
{
    QTest::addColumn<QByteArray>("bdf"); // empty: the built-in font
    QTest::newRow("the built-in font") << QByteArray();
    QTest::newRow("a proportional BDF font") << kProportionalBdf;
    QTest::newRow("a BDF font in CP437") << bdfFont("1 1 0 0", "IBM", "CP437", bdfGlyph("130", "1", "1 1 0 0", "80"));
}

void TestSignFont::fontTextReadsBackTheSameFont()
{
    QFETCH(QByteArray, bdf);
    // An empty column stands for the built-in font, since no BDF file is empty.
    const Font font = bdf.isEmpty() ? Font() : font::readBdf(bdf).font;
    // Writing and reading back has to keep all that describe shows, the missing glyph and the code
    // page included. The CP437 row would fail if the codes line were not written, as the font
    // would come back as Unicode.
    const font::FontRead again = font::readFontText(font::fontText(font));
    QCOMPARE(again.error, QString());
    QCOMPARE(describe(again.font), describe(font));
}

void TestSignFont::fontFilesOfEitherKind_data()
{
    // A null content and an empty one mean different things here. QByteArray() is null, and no
    // file is written; QByteArray("") is empty but not null, and gives a file of 0 bytes.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: no file written
    QTest::addColumn<QString>("error");      // "%1": the file's absolute name
    QTest::addColumn<int>("height");
    QTest::newRow("BDF") << "a.bdf" << kProportionalBdf << QString() << 5;
    // The name says nothing about the kind: a file is taken for BDF or the text format by its
    // content.
    QTest::newRow("the text format, whatever its name") << "a.bdf.txt" << kNarrowFont << QString() << 3;
    // Every error a sentence, with its full stop.
    QTest::newRow("BDF errors") << "b.bdf" << QByteArray("STARTFONT 2.1\n") << "Line 1: the font ends without ENDFONT."
                                << 0;
    QTest::newRow("text errors") << "b.font" << QByteArray("height 99\n")
                                 << "Line 1: the font is 99 dots tall, at most 16." << 0;
    // The message ends in a quotation mark, and the full stop still follows it. The file exists
    // and is empty, unlike none.font in the next row, which is never written.
    QTest::newRow("an error ending in a quotation") << "empty.font" << QByteArray("")
                                                    << "Line 1: the font has no height line, such as \"height 7\"." << 0;
    QTest::newRow("no such file") << "none.font" << QByteArray() << "Cannot open file %1: No such file or directory."
                                  << 0;
    // Joined to the temporary folder's path, "." is the folder itself.
    QTest::newRow("a folder") << "." << QByteArray() << "Cannot open file %1: Is a directory." << 0;
    // Refused before it is opened, which would wait for a writer.
    QTest::newRow("a FIFO") << "font.fifo" << QByteArray() << "Cannot open file %1: Not a regular file." << 0;
    // An absolute name, used as it is. Reading the device to its end would never finish, so it has
    // to be refused by its type before any reading.
    QTest::newRow("an endless device") << "/dev/zero" << QByteArray() << "Cannot open file %1: Not a regular file."
                                       << 0;
    // The length is given because the bytes contain zeros, at which a plain conversion from a
    // string would stop. Seven bytes are written out, and the eighth is the zero that ends the
    // literal.
    QTest::newRow("a broken PCF") << "c.pcf" << QByteArray("\1fcp\0\0\0", 8)
                                  << "c.pcf is not a font that can be read (FreeType: invalid stream operation)." << 0;
    // The lambda runs at once to read the installed font's bytes. If that file is missing it
    // returns a null array, no copy is written, and the row fails with an unexpected error instead
    // of passing.
    QTest::newRow("a PCF") << "5x7.pcf.gz" << [] {
        QFile pcf(QStringLiteral("/usr/share/fonts/X11/misc/5x7.pcf.gz"));
        return pcf.open(QIODevice::ReadOnly) ? pcf.readAll() : QByteArray();
    }()
                           << QString() << 7;
    QTest::newRow("gzip, no font") << "c.pcf.gz" << QByteArray("\x1f\x8b\x08\0", 4)
                                   << "c.pcf.gz is not a font that can be read (FreeType: invalid stream operation)." << 0;
    QTest::newRow("a binary file") << "logo.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                   << "logo.png is not a font (neither BDF nor the program's own format)." << 0;
}

void TestSignFont::fontFilesOfEitherKind()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QFETCH(int, height);
    const QString fileName = QFileInfo(name).isAbsolute() ? name : dir_.filePath(name);
    // Made here because no content can stand for a FIFO. Opening it to read would block until
    // something opened it to write, so a reader that did not look at the type first would hang
    // this test.
    if (name.endsWith(QLatin1String(".fifo")))
        QCOMPARE(::mkfifo(QFile::encodeName(fileName).constData(), 0600), 0);
    if (!content.isNull()) {
        // The file object ends with this block, which flushes and closes the file. Without that
        // the reader below could find it empty.
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const font::FontRead read = font::readFontFile(fileName);
    // The name is filled in only where the text has a place for it, because arg on a string
    // without %1 prints a warning. An empty expected error means that the font must read.
    QCOMPARE(read.error,
             error.contains(QLatin1String("%1")) ? error.arg(QFileInfo(fileName).absoluteFilePath()) : error);
    if (read.ok())
        QCOMPARE(read.font.height(), height);
}

void TestSignFont::realFontLoadsEveryGlyph()
{
    const font::FontRead read = font::readFontFile(realBdf_);
    QCOMPARE(read.error, QString());
    QFile file(realBdf_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bdf = file.readAll();
    QCOMPARE(read.font.height(), 7);
    QCOMPARE(read.font.codePage(), std::optional<CodePage>(CodePage::Iso8859_1));
    // The newline in front ties the match to the start of a line, so the property CHARSET_ENCODING
    // is not counted. Glyphs coded -1 are in the file but not in the font, and are taken off.
    QCOMPARE(qsizetype(read.font.codes().size()), bdf.count("\nENCODING ") - bdf.count("\nENCODING -1"));
    QCOMPARE(SignFont(read.font).fixedWidth(), 5);
}

void TestSignFont::realFontMatchesItsBitmapLines_data()
{
    // The byte is what a message holds in the given code page; the encoding is the number of the
    // same character in the converted ISO 8859-1 font. So 0x82 in CP437 leads to 233, e acute. The
    // font has no euro, hence -1 for 0xA4 in ISO-8859-15.
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("encoding");
    QTest::newRow("A") << CodePage::Windows1252 << 0x41 << 65;
    QTest::newRow("e acute in Windows-1252") << CodePage::Windows1252 << 0xE9 << 233;
    QTest::newRow("degree in Windows-1252") << CodePage::Windows1252 << 0xB0 << 176;
    QTest::newRow("e acute in CP437") << CodePage::Cp437 << 0x82 << 233;
    QTest::newRow("degree in CP437") << CodePage::Cp437 << 0xF8 << 176;
    QTest::newRow("euro in ISO-8859-15: none") << CodePage::Iso8859_15 << 0xA4 << -1;
}

void TestSignFont::realFontMatchesItsBitmapLines()
{
    QFETCH(CodePage, page);
    QFETCH(int, byte);
    QFETCH(int, encoding);
    const SignFont font(font::readFontFile(realBdf_).font, page);
    QCOMPARE(font.hasGlyph(static_cast<unsigned char>(byte)), encoding >= 0);
    if (encoding < 0)
        return;

    const QString expected = bitmapPictures(fileBytes(realBdf_)).value(encoding);
    // A code absent from the file would give an empty string. Requiring a lit dot makes sure that
    // the comparison below is between two real pictures.
    QVERIFY(expected.contains(QLatin1Char('#')));
    QCOMPARE(picture(font.glyph(static_cast<unsigned char>(byte)), font.height()), expected);
}

void TestSignFont::proportionalFontsKeepEveryDot_data()
{
    // The paths are set in initTestCase, which has run by the time Qt Test asks for these rows.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("capitalF"); // the glyph that lost a dot of its top bar
    // The advance and the dots of this F are both 6 columns, and its top bar reaches the last of
    // them. The picture is written out by hand so that a mistake shared by both ways of reading
    // the BDF would still show.
    QTest::newRow("helvR08") << helvetica_ << 16
                             << "......|......|......|......|......|......|..####|..#...|..###.|..#...|..#...|"
                                "..#...|......|......|......|......";
    QTest::newRow("timR10") << times_ << 13 << QString();
}

void TestSignFont::proportionalFontsKeepEveryDot()
{
    QFETCH(QString, file);
    QFETCH(int, height);
    QFETCH(QString, capitalF);
    const font::FontRead read = font::readFontFile(file);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.font.height(), height);
    const QHash<int, QString> pictures = bitmapPictures(fileBytes(file));
    const SignFont font(read.font, CodePage::Windows1252);
    // From 0x20 to 0x7E the byte, the Windows-1252 character and the code in both fonts are the
    // same number, so the byte can look up the picture directly.
    for (int byte = 0x20; byte <= 0x7E; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        QVERIFY2(font.hasGlyph(b), qPrintable(QString(QChar(byte))));
        QCOMPARE(picture(font.glyph(b), height), pictures.value(byte));
    }
    if (!capitalF.isEmpty())
        QCOMPARE(picture(font.glyph('F'), height), capitalF);
}

void TestSignFont::builtInFontIsFiveBySevenForCodes32To126()
{
    const SignFont font;
    // The other tests lean on these numbers: 7 dots fit a sign of 8 rows and can be doubled on 16,
    // and the fixed width of 5 is what lets the missing glyph be compared dot by dot.
    QCOMPARE(font.height(), 7);
    QCOMPARE(font.fixedWidth(), 5);
    QCOMPARE(font.codePage(), message::kDefaultCodePage);
    const std::vector<char32_t> codes = font.font().codes();
    // 95 codes, the printable ASCII characters. Count, first and last are checked here, and the
    // loop below rules out gaps and strays.
    QCOMPARE(codes.size(), std::size_t(126 - 32 + 1));
    QCOMPARE(codes.front(), U' ');
    QCOMPARE(codes.back(), U'~');
    for (int byte = 0; byte < 256; ++byte)
        QCOMPARE(font.hasGlyph(static_cast<unsigned char>(byte)), byte >= 32 && byte <= 126);
}

void TestSignFont::lowerCaseLettersShareTheXHeightAndTheBottomRow()
{
    // Row 2 is the top of a, e, o; taller letters start on row 0 (ascenders,
    // the dots of i and j); every letter ends on row 6, the bottom, a
    // descender included. A letter that starts on row 1 sits a row lower
    // than the rest: the g that read as a 9.
    const Font font;
    for (char32_t code = U'a'; code <= U'z'; ++code) {
        const font::Glyph glyph = font.glyph(code);
        // -1 stands for no lit dot yet. The rows are walked downwards, so top keeps the first lit
        // row and bottom ends on the last; a letter without any dot keeps -1 and fails both
        // checks.
        int top = -1, bottom = -1;
        for (int r = 0; r < font.height(); ++r)
            for (int c = 0; c < glyph.width; ++c)
                if (glyph.lit(r, c)) {
                    top = top < 0 ? r : top;
                    bottom = r;
                }
        const QByteArray letter(1, char(code));
        QVERIFY2(top == 0 || top == 2, letter + " starts on row " + QByteArray::number(top));
        QVERIFY2(bottom == 6, letter + " ends on row " + QByteArray::number(bottom));
    }
}

void TestSignFont::missingGlyphIsUnlikeEveryGlyph()
{
    const Font font;
    const font::Glyph missing = font.missingGlyph();
    QCOMPARE(missing.width, 5);
    // Starts after the space, which has no dots to be mistaken for anything.
    for (char32_t code = 33; code <= 126; ++code) {
        const font::Glyph glyph = font.glyph(code);
        // Counts the dots that differ, out of 5 by 7 = 35. Eight is the least allowed, so that a
        // character the font lacks is not taken for a badly drawn letter.
        int differ = 0;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                differ += glyph.lit(r, c) != missing.lit(r, c);
        QVERIFY2(differ >= 8, qPrintable(QStringLiteral("%1 differs in %2 dots").arg(QChar(code)).arg(differ)));
    }
}

void TestSignFont::bytesFindTheirGlyphsThroughTheCodePage_data()
{
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("code"); // the font's glyph drawn, -1: the missing glyph

    // Three fonts with different ideas of a code: by Unicode, by CP437, and by numbers of its own.
    // The glyphs are all one dot, so it is the code column and not the picture that tells them
    // apart.
    const QByteArray unicode("height 1\nchar 0x41\n#\nchar 0xE9\n#\nchar 0x20AC\n#\nchar 0x263A\n#\nchar 0xA4\n#\n");
    const QByteArray cp437("height 1\ncodes CP437\nchar 0x82\n#\nchar 0x01\n#\n");
    const QByteArray own("height 1\ncodes font order\nchar 0x82\n#\n");
    QTest::newRow("Unicode font, 1252 A") << unicode << CodePage::Windows1252 << 0x41 << 0x41;
    QTest::newRow("Unicode font, 1252 e acute") << unicode << CodePage::Windows1252 << 0xE9 << 0xE9;
    // The lookup goes from byte to character to the font's code. In Windows-1252 the byte 0x80 is
    // the euro, U+20AC, which is the code under which this font has it.
    QTest::newRow("Unicode font, 1252 euro") << unicode << CodePage::Windows1252 << 0x80 << 0x20AC;
    QTest::newRow("Unicode font, 1252 B: none") << unicode << CodePage::Windows1252 << 0x42 << -1;
    QTest::newRow("Unicode font, 8859-1 currency") << unicode << CodePage::Iso8859_1 << 0xA4 << 0xA4;
    QTest::newRow("Unicode font, 8859-15 euro") << unicode << CodePage::Iso8859_15 << 0xA4 << 0x20AC;
    QTest::newRow("Unicode font, CP437 e acute") << unicode << CodePage::Cp437 << 0x82 << 0xE9;
    QTest::newRow("Unicode font, CP437 smiling face") << unicode << CodePage::Cp437 << 0x01 << 0x263A;
    // In font order the byte itself is the code, with no character in between. 0xE9 finds its
    // glyph because the numbers agree; 0x80 finds none, although the font has a euro.
    QTest::newRow("Unicode font, font order e acute") << unicode << CodePage::FontOrder << 0xE9 << 0xE9;
    QTest::newRow("Unicode font, font order 0x80: none") << unicode << CodePage::FontOrder << 0x80 << -1;
    // Here both sides are translated: 0xE9 is e acute in Windows-1252, and e acute is 0x82 in the
    // font's CP437. The reverse does not hold, as the next row shows: 0x82 in Windows-1252 is a
    // low quotation mark, which the font lacks.
    QTest::newRow("CP437 font, 1252 e acute") << cp437 << CodePage::Windows1252 << 0xE9 << 0x82;
    QTest::newRow("CP437 font, 1252 0x82: none") << cp437 << CodePage::Windows1252 << 0x82 << -1;
    QTest::newRow("CP437 font, CP437 e acute") << cp437 << CodePage::Cp437 << 0x82 << 0x82;
    QTest::newRow("CP437 font, font order 0x01") << cp437 << CodePage::FontOrder << 0x01 << 0x01;
    // A font in its own order says nothing about characters, so the byte is used as the code
    // whatever page is chosen.
    QTest::newRow("own order, 1252 0x82") << own << CodePage::Windows1252 << 0x82 << 0x82;
    QTest::newRow("own order, CP437 0x82") << own << CodePage::Cp437 << 0x82 << 0x82;
}

void TestSignFont::bytesFindTheirGlyphsThroughTheCodePage()
{
    QFETCH(QByteArray, font);
    QFETCH(CodePage, page);
    QFETCH(int, byte);
    QFETCH(int, code);
    const SignFont signFont(textFont(font), page);
    const auto b = static_cast<unsigned char>(byte);
    // The font's code for the byte, or -1 without one. The cast to long is needed because QCOMPARE
    // takes two values of the same type.
    QCOMPARE(signFont.fontCode(b), long(code));
    QCOMPARE(signFont.hasGlyph(b), code >= 0);
    const font::Glyph drawn = signFont.glyph(b);
    const font::Glyph expected = code >= 0 ? signFont.font().glyph(char32_t(code)) : signFont.font().missingGlyph();
    QCOMPARE(picture(drawn, signFont.height()), picture(expected, signFont.height()));
}

void TestSignFont::framesInOtherFonts_data()
{
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<int>("rows");
    QTest::addColumn<long>("offset");
    // The screen column where the expected picture starts; the columns to its left must be dark.
    QTest::addColumn<int>("at");
    QTest::addColumn<QStringList>("expected");

    // I is 1 + 1 columns, W 5 + 1, - 2 + 1; the gap is the 32 columns.
    const QStringList iwMinus{"#.#...#....", "#.#.#.#.##.", "#..#.#....."};
    QTest::newRow("proportional widths, one blank column between")
        << kNarrowFont << QByteArray("IW-") << 8 << 0L << 0 << iwMinus;
    QTest::newRow("one step on") << kNarrowFont << QByteArray("IW-") << 8 << 1L << 0
                                 << QStringList{".#...#....", ".#.#.#.##.", "..#.#....."};
    QTest::newRow("after the gap, the loop again")
        << kNarrowFont << QByteArray("I") << 8 << 3L << 31 << QStringList{"#", "#", "#"};
    // The loop is 6 + 32 = 38 columns, and offset -2 means column 36, the end of the gap. The W
    // therefore starts at screen column 2.
    QTest::newRow("two steps back from 0")
        << kNarrowFont << QByteArray("W") << 8 << -2L << 2 << QStringList{"#...#", "#.#.#", ".#.#."};
    QTest::newRow("far into a long message: the first character found by search")
        << kNarrowFont << QByteArray(500, 'W') + "I-" << 8 << 3000L << 0 << QStringList{"#....", "#.##.", "#...."};
    QTest::newRow("16 rows: every dot 2x2")
        << kNarrowFont << QByteArray("I-") << 16 << 0L << 0
        << QStringList{"##......", "##......", "##..####", "##..####", "##......", "##......"};
    QTest::newRow("a byte without a glyph: the missing glyph, 5 wide")
        << kNarrowFont << QByteArray("\xe9I") << 8 << 0L << 0 << QStringList{"#####.#", "##.##.#", "#####.#"};
    QTest::newRow("10 dots tall on 16 rows: one LED a dot")
        << kTallFont << QByteArray("I.") << 16 << 0L << 0
        << QStringList{"##", "##", "##", "##", "##", "##", "##", "##", "##", "##.#"};
    // The rows that do not fit are cut off at the bottom. The full stop has its one dot on row 9
    // and so shows nothing.
    QTest::newRow("10 dots tall on 8 rows: the top 8 rows")
        << kTallFont << QByteArray("I.") << 8 << 0L << 0 << QStringList{"##", "##", "##", "##", "##", "##", "##", "##"};
}

void TestSignFont::framesInOtherFonts()
{
    QFETCH(QByteArray, font);
    QFETCH(QByteArray, shown);
    QFETCH(int, rows);
    QFETCH(long, offset);
    QFETCH(int, at);
    QFETCH(QStringList, expected);
    const int columns = 32;
    const sign::Matrix m = sign::render(sign::ShownText(shown, SignFont(textFont(font))), rows, columns, offset);
    QCOMPARE(m.rows, rows);
    QCOMPARE(m.columns, columns);
    QStringList picture;
    for (int r = 0; r < rows; ++r) {
        QString row;
        for (int c = 0; c < columns; ++c)
            row += m.lit(r, c) ? QLatin1Char('#') : QLatin1Char('.');
        picture << row;
    }
    // Fills the expected picture up to the whole sign with dark dots. Rows past the end of the
    // list come out empty and are filled as well, so a stray dot anywhere on the sign fails the
    // comparison.
    QStringList padded;
    for (int r = 0; r < rows; ++r)
        padded << (QString(at, QLatin1Char('.')) + expected.value(r))
                      .leftJustified(columns, QLatin1Char('.'))
                      .left(columns);
    QCOMPARE(picture, padded);
}

void TestSignFont::framesMatchAPlainDrawingOfTheLoop_data()
{
    QTest::addColumn<QByteArray>("font"); // empty: the built-in font
    QTest::addColumn<int>("rows");
    QTest::newRow("proportional, 8 rows") << kNarrowFont << 8;
    QTest::newRow("proportional, 16 rows") << kNarrowFont << 16;
    QTest::newRow("10 dots tall, 16 rows") << kTallFont << 16;
    QTest::newRow("built-in, 8 rows") << QByteArray() << 8;
    QTest::newRow("built-in, 16 rows") << QByteArray() << 16;
}

void TestSignFont::framesMatchAPlainDrawingOfTheLoop()
{
    QFETCH(QByteArray, font);
    QFETCH(int, rows);
    const SignFont signFont = font.isEmpty() ? SignFont() : SignFont(textFont(font));
    // Includes 0xE9, which none of the fonts has, and characters that one of the small fonts has
    // and the other lacks, so missing glyphs are mixed in with real ones.
    const QByteArray shown("W-I\xe9WI-.-IIWW-");
    const int columns = 40;

    // The whole loop, column by column: every glyph's columns and a blank one,
    // each as wide as a dot, then the gap.
    const int dot = rows == 16 && signFont.height() <= 8 ? 2 : 1;
    // One entry for each LED column of the loop, with bit r holding dot row r of the glyph.
    std::vector<std::uint16_t> loop;
    for (const char byte : shown) {
        const font::Glyph g = signFont.glyph(static_cast<unsigned char>(byte));
        for (int c = 0; c <= g.width; ++c)
            loop.insert(loop.end(), std::size_t(dot), c < g.width ? g.columns[c] : 0);
    }
    loop.insert(loop.end(), std::size_t(columns), 0);

    const sign::ShownText text(shown, signFont);
    QCOMPARE(text.loopColumns(columns, rows), long(loop.size()));
    // Starts before 0 and runs past the end, so the join of gap and text is crossed in both
    // directions as well as every position between.
    for (long offset = -3; offset <= long(loop.size()) + 3; ++offset) {
        const sign::Matrix m = sign::render(text, rows, columns, offset);
        for (int x = 0; x < columns; ++x) {
            // The remainder of a negative number is negative in C++, so the length is added and
            // the remainder taken once more. In a loop of 100, column -3 becomes 97.
            const long column = ((offset + x) % long(loop.size()) + long(loop.size())) % long(loop.size());
            // With doubled dots, LED rows 0 and 1 both read bit 0, rows 2 and 3 bit 1, and so on.
            // Rows below the font read bits that are not set and must be dark.
            for (int r = 0; r < rows; ++r)
                if (m.lit(r, x) != bool((loop[std::size_t(column)] >> (r / dot)) & 1))
                    QFAIL(qPrintable(QStringLiteral("offset %1, row %2, column %3").arg(offset).arg(r).arg(x)));
        }
    }
}

void TestSignFont::editsKeepTheEdgeInAProportionalFont_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<long>("offset");
    QTest::addColumn<int>("rows");
    QTest::addColumn<long>("expected");
    // I is 2 loop columns, W 6, - 3 on 8 rows; twice that on 16.
    QTest::newRow("typing after the edge keeps it") << QByteArray("IW") << QByteArray("IW-") << 3L << 8 << 3L;
    QTest::newRow("an I before the edge moves it by 2") << QByteArray("IW") << QByteArray("IIW") << 4L << 8 << 6L;
    QTest::newRow("a W before the edge moves it by 6") << QByteArray("IW") << QByteArray("WIW") << 4L << 8 << 10L;
    QTest::newRow("a removed W moves it back") << QByteArray("WIW") << QByteArray("IW") << 10L << 8 << 4L;
    QTest::newRow("16 rows: an I is 4") << QByteArray("W") << QByteArray("IW") << 4L << 16 << 8L;
}

void TestSignFont::editsKeepTheEdgeInAProportionalFont()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(long, offset);
    QFETCH(int, rows);
    QFETCH(long, expected);
    const SignFont font(textFont(kNarrowFont));
    QCOMPARE(sign::offsetAfterEdit(sign::ShownText(before, font), sign::ShownText(after, font), offset, 64, rows),
             expected);
}

void TestSignFont::cNames_data()
{
    // The prefix becomes part of the C names in the header, so it has to be a C identifier:
    // letters, digits and underscores, not starting with a digit and not empty.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("font") << QByteArray("font") << true;
    QTest::newRow("underscores and digits") << QByteArray("_sign_5x7") << true;
    QTest::newRow("a digit first") << QByteArray("5x7") << false;
    QTest::newRow("a dash") << QByteArray("sign-font") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestSignFont::cNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, valid);
    QCOMPARE(font::isCName(name), valid);
}

void TestSignFont::cHeaderOpensWithTheNameItIsSavedAs_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("firstLine");
    const QByteArray what = "a font for a scrolling sign, written by scrollhex.";
    QTest::newRow("saved as sign.h") << "sign.h" << "/* sign.h: " + what;
    QTest::newRow("whatever the prefix") << "font.h" << "/* font.h: " + what;
    // Without a file name the sentence starts the comment itself. Dropping the 2 characters "a "
    // and writing "A " in front gives it its capital letter.
    QTest::newRow("no name: standard output") << QString() << "/* A " + what.mid(2);
    // The accented letter becomes a single question mark, one for the character and not one for
    // each of its UTF-8 bytes.
    QTest::newRow("outside printable ASCII") << QStringLiteral("caf\u00e9.h") << "/* caf?.h: " + what;
}

void TestSignFont::cHeaderOpensWithTheNameItIsSavedAs()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, firstLine);
    // The prefix is "sign" in each row, while one of the files is called font.h, so the first line
    // can only come from the file name.
    const QByteArray header = font::fontHeader(SignFont(Font(), CodePage::Windows1252), "sign", fileName);
    QCOMPARE(header.left(header.indexOf('\n')), firstLine);
}

void TestSignFont::cHeaderDrawsEveryByteAsTheFont_data()
{
    QTest::addColumn<QByteArray>("font"); // empty: the built-in font
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QByteArray>("prefix");
    // Whether the header should define a WIDTH constant, which makes sense only when all glyphs
    // are equally wide.
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<int>("firstRow");
    QTest::newRow("built-in, Windows-1252") << QByteArray() << CodePage::Windows1252 << QByteArray("font") << true << 1;
    QTest::newRow("Debian's 6x13") << fileBytes(sixByThirteen_) << CodePage::Windows1252 << QByteArray("font")
                                   << true << 1;
    // The marks would end or reopen a C comment if the name were copied into one as it stands. The
    // header is compiled with -Wall and -Werror, which also turns a comment opened inside a
    // comment into an error.
    QTest::newRow("a missing glyph of its own, and comment marks in the name")
        << QByteArray("height 2\nname a /* b */ c /*/ d */* e\nchar 0x41\n#.\n.#\nmissing\n###\n#.#\n")
        << CodePage::Windows1252 << QByteArray("own_missing") << false << 1;
    QTest::newRow("proportional") << kNarrowFont << CodePage::Windows1252 << QByteArray("narrow") << false << 1;
    // Ten dots do not fit in 8 bits, so a column needs a wider type than in the fonts above.
    QTest::newRow("10 dots tall, uint16_t columns")
        << kTallFont << CodePage::FontOrder << QByteArray("tall_10") << false << 1;
    // The header is indexed by the sign's bytes, not by the font's codes: these glyphs have to
    // turn up at 0x82, 0xF8 and 0x01.
    QTest::newRow("a Unicode font in CP437")
        << QByteArray("height 2\nchar 0xE9\n.#\n#.\nchar 0xB0\n#\n.\nchar 0x263A\n##\n##\n") << CodePage::Cp437
        << QByteArray("pc") << false << 1;
    // 10 dots from row 3: 8 rows, so uint8_t columns.
    QTest::newRow("from the third row on") << kTallFont << CodePage::FontOrder << QByteArray("from_3") << false << 3;
}

void TestSignFont::cHeaderDrawsEveryByteAsTheFont()
{
    QFETCH(QByteArray, font);
    QFETCH(CodePage, page);
    QFETCH(QByteArray, prefix);
    QFETCH(bool, fixed);
    QFETCH(int, firstRow);
    const Font chosen = font.isEmpty() ? Font() : font::readFontBytes(font, QStringLiteral("font")).font;
    const SignFont signFont(chosen, page, firstRow);
    // The same font from its first row, to check that signFont holds exactly its rows from
    // firstRow on.
    const SignFont everyRow(chosen, page);
    const QByteArray header = font::fontHeader(signFont, prefix);
    const QDir dir(dir_.path());
    {
        QFile file(dir.filePath(QString::fromLatin1(prefix + ".h")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(header);
    }

    // The drawing function as the header's comment gives it.
    QByteArray draw;
    // Takes the function out of the header's comment, from the line that names it to its closing
    // brace, without the 7 characters in front of each line. The example a user would copy is thus
    // the code that gets compiled and run.
    bool inDraw = false;
    for (const QByteArray &line : header.split('\n')) {
        inDraw = inDraw || line.contains(prefix + "_draw(");
        if (inDraw)
            draw += line.mid(7) + '\n'; // after " *     "
        if (inDraw && line == " *     }")
            break;
    }
    QVERIFY2(draw.startsWith("int " + prefix + "_draw(unsigned char c, int x)\n"), draw.constData());

    // Every byte drawn into a grid, printed as "byte width row|row|...".
    const QByteArray P = prefix.toUpper();
    // The drawing function returns the x where the next character starts, behind the blank column,
    // so end - 1 is the glyph's width. The line has a third number, from the _missing function: 1
    // for a byte without a glyph. The WIDTH line is printed only if the header defines it.
    const QByteArray main = "#include <stdio.h>\n#include <string.h>\n#include \"" + prefix +
        ".h\"\n"
        "static char grid[16][40];\n"
        "static void set_led(int x, int y) { grid[y][x] = '#'; }\n" +
        draw +
        "int main(void)\n{\n"
        "    int c, y, end;\n"
        "    for (c = 0; c < 256; c++) {\n"
        "        memset(grid, '.', sizeof grid);\n"
        "        end = " +
        prefix +
        "_draw((unsigned char)c, 0);\n"
        "        printf(\"%d %d %d\", c, end - 1, " +
        prefix +
        "_missing((unsigned char)c));\n"
        "        for (y = 0; y < " +
        P +
        "_HEIGHT; y++)\n"
        "            printf(\"%c%.*s\", y ? '|' : ' ', end - 1, grid[y]);\n"
        "        printf(\"\\n\");\n"
        "    }\n"
        "#ifdef " +
        P +
        "_WIDTH\n"
        "    printf(\"width %d\\n\", " +
        P +
        "_WIDTH);\n"
        "#endif\n"
        "    return 0;\n"
        "}\n";
    {
        QFile file(dir.filePath(QStringLiteral("main.c")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(main);
    }
    const QStringList flags{QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-Wextra"),
                            QStringLiteral("-Werror")};
    // The channels are merged so that the compiler's messages end up in readAll and can be shown
    // when a check fails. The same object is used for both runs, which works because the first has
    // finished.
    QProcess gcc;
    gcc.setWorkingDirectory(dir.path());
    gcc.setProcessChannelMode(QProcess::MergedChannels);
    // The header on its own, then the program.
    gcc.start(QStringLiteral("gcc"),
              flags +
                  QStringList{QStringLiteral("-x"), QStringLiteral("c"), QStringLiteral("-c"),
                              QString::fromLatin1(prefix + ".h"), QStringLiteral("-o"), QStringLiteral("header.o")});
    QVERIFY(gcc.waitForFinished());
    QVERIFY2(gcc.exitCode() == 0, gcc.readAll().constData());
    gcc.start(QStringLiteral("gcc"),
              flags + QStringList{QStringLiteral("main.c"), QStringLiteral("-o"), QStringLiteral("draw")});
    QVERIFY(gcc.waitForFinished());
    QVERIFY2(gcc.exitCode() == 0, gcc.readAll().constData());
    QProcess run;
    run.start(dir.filePath(QStringLiteral("draw")), QStringList());
    QVERIFY(run.waitForFinished());
    QCOMPARE(run.exitCode(), 0);
    const QStringList drawn =
        QString::fromLatin1(run.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    // A byte without a glyph draws the missing one, as the preview does.
    QStringList expected;
    // The expected lines are written in the program's own format, from the glyphs the sign would
    // show, so header and sign are held to the same picture for all 256 bytes.
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        const font::Glyph glyph = signFont.glyph(b);
        // The font's rows from the first row on.
        QCOMPARE(picture(glyph, signFont.height()),
                 picture(everyRow.glyph(b), everyRow.height()).split(QLatin1Char('|')).mid(firstRow - 1).join(QLatin1Char('|')));
        expected << QStringLiteral("%1 %2 %3 %4")
                        .arg(byte)
                        .arg(glyph.width)
                        .arg(signFont.hasGlyph(b) ? 0 : 1)
                        .arg(picture(glyph, signFont.height()));
    }
    // Matters in both directions. A proportional font whose header did define a width would print
    // one line more than is expected here, and fail.
    if (fixed)
        expected << QStringLiteral("width %1").arg(signFont.fixedWidth());
    QCOMPARE(drawn, expected);
}

void TestSignFont::cHeaderLinksForAnAvrWithItsTablesInFlash_data()
{
    QTest::addColumn<QStringList>("defines");
    QTest::addColumn<bool>("links");
    // On AVR constant data is copied to RAM unless it is in program memory:
    // 6x13's tables alone are more than an ATmega328P's 2 KiB of RAM.
    QTest::newRow("in program memory, as on any AVR") << QStringList() << true;
    // The constant is named after the default prefix, font. With it set to 0 the tables go to RAM
    // and the link has to fail, which shows that the first row passes because of program memory
    // and not because the tables are small.
    QTest::newRow("in RAM, as the firmware chose") << QStringList{QStringLiteral("-DFONT_PROGMEM=0")} << false;
}

void TestSignFont::cHeaderLinksForAnAvrWithItsTablesInFlash()
{
    QFETCH(QStringList, defines);
    QFETCH(bool, links);
    const SignFont font(font::readFontFile(sixByThirteen_).font, CodePage::Windows1252);
    const QByteArray header = font::fontHeader(font);
    QByteArray draw;
    for (const QByteArray &line : header.split('\n'))
        if (line.startsWith(" *     "))
            draw += line.mid(7) + '\n';
    // A folder of its own, so the font.h written here does not replace the one left by the test of
    // the drawn bytes.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile headerFile(dir.filePath(QStringLiteral("font.h")));
    QVERIFY(headerFile.open(QIODevice::WriteOnly));
    headerFile.write(header);
    // Closed by hand because the object lives until the end of the function; the compiler must
    // find the complete file. The same goes for the program below.
    headerFile.close();
    // Every byte drawn, so that no table is left out.
    QFile program(dir.filePath(QStringLiteral("sign.c")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    // The LED function changes a volatile variable, which the compiler may not optimise away.
    // Otherwise -Os could drop the drawing, and the tables with it, and the link would succeed
    // without proving anything.
    program.write("#include \"font.h\"\n"
                  "volatile uint8_t lit;\n"
                  "static void set_led(int x, int y) { lit ^= (uint8_t)(x ^ y); }\n" +
                  draw +
                  "int main(void)\n"
                  "{\n"
                  "    int c, x = 0;\n"
                  "    for (c = 0; c < 256; c++)\n"
                  "        x = font_draw((unsigned char)c, x);\n"
                  "    return x & 1;\n"
                  "}\n");
    program.close();

    QProcess gcc;
    gcc.setWorkingDirectory(dir.path());
    gcc.setProcessChannelMode(QProcess::MergedChannels);
    gcc.start(QStringLiteral("avr-gcc"), defines + QStringList{QStringLiteral("-mmcu=atmega328p"),
                                                               QStringLiteral("-Os"), QStringLiteral("-std=c99"),
                                                               QStringLiteral("-Wall"), QStringLiteral("-Wextra"),
                                                               QStringLiteral("-Werror"), QStringLiteral("sign.c"),
                                                               QStringLiteral("-o"), QStringLiteral("sign.elf")});
    QVERIFY2(gcc.waitForFinished(120000), "avr-gcc (packages gcc-avr and avr-libc) did not run");
    const QByteArray output = gcc.readAll();
    // Failing is not enough: the linker's message must be the one about a section that does not
    // fit its memory region. A missing compiler option or a syntax error would fail too, for the
    // wrong reason.
    if (!links) {
        QVERIFY2(gcc.exitCode() != 0 && output.contains("is not within region"), output.constData());
        return;
    }
    QVERIFY2(gcc.exitCode() == 0, output.constData());
    QProcess size;
    size.start(QStringLiteral("avr-size"), {QStringLiteral("-A"), dir.filePath(QStringLiteral("sign.elf"))});
    QVERIFY(size.waitForFinished());
    QCOMPARE(size.exitCode(), 0);
    int data = 0; // none when nothing is in RAM
    // With -A, avr-size prints one line for each section: name, size, address. After the runs of
    // spaces are reduced to one, field 1 is the size in bytes.
    for (const QByteArray &line : size.readAllStandardOutput().split('\n'))
        if (line.startsWith(".data "))
            data = line.simplified().split(' ').value(1).toInt();
    // .data is what gets copied to RAM at start. The limit leaves room for a few small variables,
    // but the font's tables could not hide under it.
    QVERIFY2(data < 100, qPrintable(QStringLiteral(".data holds %1 bytes").arg(data)));
}

// Makes a main with a QCoreApplication, so the tests run without a display. The moc include after
// it is needed because a class with Q_OBJECT is declared in this source file rather than in a
// header.
QTEST_GUILESS_MAIN(TestSignFont)
#include "tst_signfont.moc"
