// Font files of either kind: BDF or the text format by their bytes, a file read as both front ends read it, the errors of hostile files.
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

// Feeds font files, good and broken, to the font readers and compares either the font that comes
// out or the exact error text. Each test takes its rows from the _data method of the same name.
// The first two work on bytes in memory: one describes the font read as a list of strings, the
// other calls the BDF or text reader directly for its bare message. The last goes through real
// files in a temporary folder, where the kind of file, its compression and failures to open it
// matter too.
Q_DECLARE_METATYPE(message::CodePage)

class TestFontFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsFonts_data();
    void readsFonts();
    void hostileFontsGetShortPlainErrors_data();
    void hostileFontsGetShortPlainErrors();
    void fontFilesOfEitherKind_data();
    void fontFilesOfEitherKind();

private:
    // Shared by all rows of fontFilesOfEitherKind, so each row that creates a file needs a name of
    // its own: none.font must stay absent, and mkfifo fails on a name that exists.
    QTemporaryDir dir_;
};

// Either format read as a font file's bytes are: BDF when they start with
// STARTFONT, the program's own text format otherwise.
void TestFontFile::readsFonts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("font");

    // 66 in decimal comes back as 0x42. The lone # before the height line is a comment here, while
    // inside a glyph, as in the next row, it is a row of one lit dot. Without a missing section
    // the font gets a box, here solid at 3 by 3.
    QTest::newRow("text: fixed, hex and decimal codes, comments")
        << QByteArray("# two letters\n#\nheight 3\nname Tiny\n\nchar 0x41  # A\n.#.\n#.#\n###\n\n"
                      "char 66    # B, in decimal\n##.  # a comment after a row\n###\n##.\n")
        << QStringList{"height 3", "name Tiny", "0x41 .#.|#.#|###", "0x42 ##.|###|##.", "missing ###|###|###"};
    // The file's own missing glyph, two dots wide, takes the place of the derived box.
    QTest::newRow("text: proportional, rows of one dot, CR LF, a missing glyph")
        << QByteArray("height 2\r\nchar 0x49\r\n#\r\n#\r\n\r\nchar 0x57\r\n#.#.#\r\n.#.#.\r\nmissing\r\n##\r\n##\r\n")
        << QStringList{"height 2", "0x49 #|#", "0x57 #.#.#|.#.#.", "missing ##|##"};
    // A new char line ends the glyph before it, with no blank line needed. The missing box comes
    // out two dots wide, like the wider glyph.
    QTest::newRow("text: codes of CP437, a glyph right after another")
        << QByteArray("height 1\ncodes CP437\nchar 0x82\n#\nchar 0xF8\n.#\n")
        << QStringList{"height 1", "codes CP437", "0x82 #", "0xF8 .#", "missing ##"};
    // The expected list has no codes line, because the description of a Unicode font leaves it
    // out.
    QTest::newRow("text: Unicode codes past 0xFF")
        << QByteArray("height 1\ncodes unicode\nchar 0x20AC\n#\n") << QStringList{"height 1", "0x20AC #", "missing #"};
    // Without glyphs the missing glyph is 5/7 as wide as tall: the built-in box.
    QTest::newRow("text: no glyph at all") << QByteArray("height 7\n")
                                     << QStringList{"height 7", "missing #####|##.##|#.#.#|##.##|#.#.#|##.##|#####"};


    // Bitmap bytes are read from the highest bit, and only the first 3 bits count in a glyph 3
    // dots wide: 40 is 0100 0000, so .#., A0 gives #.# and E0 gives ###. The lower-case c0 must
    // read as ##. too. Codes are decimal in BDF: 233 is 0xE9.
    const QByteArray fixedGlyphs =
        bdfGlyph("65", "3", "3 3 0 -1", "40 A0 E0") + bdfGlyph("233", "3", "3 3 0 -1", "20 E0 c0");
    QTest::newRow("BDF: fixed, ISO8859-1") << bdfFont("3 3 0 -1", "ISO8859", "1", fixedGlyphs)
                                      << QStringList{
                                             "height 3",         "name -Test-Tiny-Medium-R-Normal--5-50-75-75-P-30-X-Y",
                                             "codes ISO-8859-1", "0x41 .#.|#.#|###",
                                             "0xE9 ..#|###|##.", "missing ###|###|###"};
    QTest::newRow("BDF: fixed, CR LF lines") << bdfFont("3 3 0 -1", "ISO8859", "1", fixedGlyphs).replace("\n", "\r\n")
                                        << QStringList{"height 3",
                                                       "name -Test-Tiny-Medium-R-Normal--5-50-75-75-P-30-X-Y",
                                                       "codes ISO-8859-1",
                                                       "0x41 .#.|#.#|###",
                                                       "0xE9 ..#|###|##.",
                                                       "missing ###|###|###"};
    // Each glyph is padded to the font's 5 rows at its own height above the baseline: the comma,
    // 0x2C, lands on rows 3 and 4, the apostrophe, 0x27, on row 1. Widths stay the glyph's own,
    // from 1 dot for 0x7C to 3.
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
    const QByteArray oneGlyph = bdfGlyph("65", "1", "1 1 0 0", "80");
    // The registry and encoding arguments are empty, so the code page has to come from the last
    // two fields of the FONT name.
    QTest::newRow("BDF: ISO8859-15 from the FONT name")
        << bdfFont("1 1 0 0", "", "", oneGlyph, "-Misc-Fixed-Medium-R-Normal--7-70-75-75-C-50-ISO8859-15")
        << QStringList{"height 1", "name -Misc-Fixed-Medium-R-Normal--7-70-75-75-C-50-ISO8859-15", "codes ISO-8859-15",
                       "0x41 #", "missing #"};
    QTest::newRow("BDF: IBM CP437") << bdfFont("1 1 0 0", "IBM", "CP437", oneGlyph, "vga")
                               << QStringList{"height 1", "name vga", "codes CP437", "0x41 #", "missing #"};
    QTest::newRow("BDF: Microsoft CP1252") << bdfFont("1 1 0 0", "microsoft", "cp1252", oneGlyph, "win")
                                      << QStringList{"height 1", "name win", "codes Windows-1252", "0x41 #",
                                                     "missing #"};
    // A registry the program has no page for is no error: the codes are kept as they are, so 65 is
    // still 0x41.
    QTest::newRow("BDF: an unknown registry: font order")
        << bdfFont("1 1 0 0", "KOI8", "R", oneGlyph, "koi")
        << QStringList{"height 1", "name koi", "codes Font order", "0x41 #", "missing #"};
    QTest::newRow("BDF: no registry at all: font order")
        << bdfFont("1 1 0 0", "", "", oneGlyph, "tiny")
        << QStringList{"height 1", "name tiny", "codes Font order", "0x41 #", "missing #"};
}

void TestFontFile::readsFonts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, font);
    const font::FontRead read = font::readFontBytes(bytes, QStringLiteral("fixture"));
    // Compared before the font, so that a failed read reports its message rather than a puzzling
    // list of differences.
    QCOMPARE(read.error, QString());
    QCOMPARE(describe(read.font), font);
}

void TestFontFile::hostileFontsGetShortPlainErrors_data()
{
    QTest::addColumn<QByteArray>("font"); // BDF when it starts with STARTFONT
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("length");

    const auto bdf = [](const QByteArray &glyphs) { return bdfFont("3 3 0 -1", "ISO10646", "1", glyphs); };
    const auto glyph = [](const QByteArray &lines) { return "STARTCHAR x\n" + lines + "ENDCHAR\n"; };
    const QByteArray megabyte(1 << 20, 'Z');
    // Quoted input is cut to 60 characters and an ellipsis, so a megabyte in the file still gives
    // a message of 105 characters.
    const QString sixty(60, QLatin1Char('Z'));
    const QString ellipsis(QChar(0x2026));
    QTest::newRow("a 1 MB bitmap row") << bdf(glyph("ENCODING 65\nBBX 3 1 0 -1\nBITMAP\n" + megabyte + "\n"))
                                       << "Line 16: the bitmap row \"" + sixty + ellipsis + "\" is not hex digits" << 105;
    // A control character is shown as a four-character escape, so the quotation grows from 7
    // characters to 13 and nothing reaches a terminal as a command.
    QTest::newRow("ESC and BEL in a bitmap row")
        << bdf(glyph("ENCODING 65\nBBX 3 1 0 -1\nBITMAP\n4\x1b[31m\x07\n"))
        << "Line 16: the bitmap row \"4\\x1B[31m\\x07\" is not hex digits" << 57;
    QTest::newRow("a 1 MB line in the text format") << QByteArray("height 7\n" + megabyte + "\n")
                                                    << "Line 2: \"" + sixty + ellipsis +
            "\" is neither a row of # and . nor a height, name, codes, char or missing line (a comment starts "
            "with \"# \")"
                                                    << 176;
    // The escape for ESC takes four characters, and 58 + 4 is more than 60. It is dropped whole,
    // leaving 58 digits, rather than cut in the middle.
    QTest::newRow("a cut after a whole escape")
        << QByteArray("height 7\nchar " + QByteArray(58, '1') + "\x1b\n")
        << "Line 2: \"" + QString(58, QLatin1Char('1')) + ellipsis + "\" is not a code: a number such as 65 or 0x41"
        << 112;
    // The bytes FF and FE are not UTF-8 and are escaped one by one; C3 A9 is a printable e acute
    // and stays. C2 9B is valid UTF-8 too, but for the control character U+009B, so its bytes are
    // escaped.
    QTest::newRow("bytes that are not UTF-8, and UTF-8 that is")
        << QByteArray("height 7\ncodes \xff\xfe caf\xc3\xa9 \xc2\x9b\n")
        << "Line 2: unknown codes \"\\xFF\\xFE caf\u00e9 \\xC2\\x9B\": Unicode, Windows-1252, ISO-8859-1, "
           "ISO-8859-15, CP437 or Font order"
        << 115;
    QTest::newRow("a second FONTBOUNDINGBOX")
        << bdf("FONTBOUNDINGBOX 8 16 0 -2\n" + glyph("ENCODING 65\nBBX 3 1 0 -1\nBITMAP\n40\n"))
        << "Line 12: the font's FONTBOUNDINGBOX is on line 5 already" << 56;
    // The row count still fits a 32-bit int, whose largest value is 2147483647. The glyph ends at
    // once, and the error names both the rows found and the rows promised.
    QTest::newRow("rows past nine digits") << bdf(glyph("ENCODING 65\nBBX 5 2000000000 0 0\nBITMAP\n"))
                                           << "Line 16: the bitmap ends after 0 of the 2000000000 rows its BBX gives"
                                           << 69;
    // Too large for a 64-bit integer, so the message must repeat the digits as written, not a
    // wrapped or clamped number.
    QTest::newRow("a code of 20 digits") << bdf(glyph("ENCODING 99999999999999999999\n"))
                                         << "Line 13: ENCODING 99999999999999999999 is not a code" << 52;
    QTest::newRow("an advance of 20 digits")
        << bdf(glyph("ENCODING 65\nDWIDTH 12345678901234567890 0\nBBX 3 1 0 -1\nBITMAP\n40\n"))
        << "Line 12: the glyph is 12345678901234567890 dots wide, at most 32" << 64;
    QTest::newRow("a height of 20 digits") << bdfFont("8 12345678901234567890 0 -4", "", "", QByteArray())
                                           << "Line 5: the font is 12345678901234567890 dots tall, at most 16" << 62;
}

void TestFontFile::hostileFontsGetShortPlainErrors()
{
    QFETCH(QByteArray, font);
    QFETCH(QString, error);
    QFETCH(int, length);
    // These readers return the message without a full stop; the errors from readFontFile end in
    // one.
    const QString read = font.startsWith("STARTFONT") ? font::readBdf(font).error : font::readFontText(font).error;
    QCOMPARE(read, error);
    QCOMPARE(read.size(), length);
    // Rejects the control characters below 0x20 and from 0x7F to 0x9F, while the ellipsis and the
    // e acute pass.
    QVERIFY(std::none_of(read.begin(), read.end(), [](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0); }));
}

void TestFontFile::fontFilesOfEitherKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: no file written
    QTest::addColumn<QString>("error");      // "%1": the file's absolute name
    QTest::addColumn<int>("height");
    QTest::newRow("BDF") << "a.bdf" << kProportionalBdf << QString() << 5;
    QTest::newRow("the text format, whatever its name") << "a.bdf.txt" << kNarrowFont << QString() << 3;
    // Every error a sentence, with its full stop.
    QTest::newRow("BDF errors") << "b.bdf" << QByteArray("STARTFONT 2.1\n") << "Line 1: the font ends without ENDFONT."
                                << 0;
    QTest::newRow("text errors") << "b.font" << QByteArray("height 99\n")
                                 << "Line 1: the font is 99 dots tall, at most 16." << 0;
    // An empty literal makes a QByteArray that is empty but not null, so a file of no bytes is
    // written.
    QTest::newRow("an error ending in a quotation") << "empty.font" << QByteArray("")
                                                    << "Line 1: the font has no height line, such as \"height 7\"." << 0;
    QTest::newRow("no such file") << "none.font" << QByteArray() << "Cannot open file %1: No such file or directory."
                                  << 0;
    QTest::newRow("a folder") << "." << QByteArray() << "Cannot open file %1: Is a directory." << 0;
    // Refused before it is opened, which would wait for a writer.
    QTest::newRow("a FIFO") << "font.fifo" << QByteArray() << "Cannot open file %1: Not a regular file." << 0;
    // An absolute name is used as it stands, outside the temporary folder. Reading this device to
    // its end would never finish.
    QTest::newRow("an endless device") << "/dev/zero" << QByteArray() << "Cannot open file %1: Not a regular file."
                                       << 0;
    // The length is given because the bytes include zeros, at which QByteArray would stop by
    // itself. The literal has seven bytes, and its terminating zero is the eighth.
    QTest::newRow("a broken PCF") << "c.pcf" << QByteArray("\1fcp\0\0\0", 8)
                                  << "c.pcf is not a font that can be read (FreeType: invalid stream operation)." << 0;
    // The font is copied under its own name. If it is not installed, the null array means no file
    // is written, and the row fails with an error from the open.
    QTest::newRow("a PCF") << "5x7.pcf.gz" << [] {
        QFile pcf(QStringLiteral("/usr/share/fonts/X11/misc/5x7.pcf.gz"));
        return pcf.open(QIODevice::ReadOnly) ? pcf.readAll() : QByteArray();
    }()
                           << QString() << 7;
    // These four bytes only begin a gzip header, which is ten bytes long. One message covers both
    // a broken file and one that unpacks to more than 64 MiB.
    QTest::newRow("gzip, no font") << "c.pcf.gz" << QByteArray("\x1f\x8b\x08\0", 4)
                                   << "c.pcf.gz cannot be unpacked: a broken gzip file, or one holding more than 67108864 bytes." << 0;
    QTest::newRow("a binary file") << "logo.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                   << "logo.png is not a font (neither BDF nor the program's own format)." << 0;
}

void TestFontFile::fontFilesOfEitherKind()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QFETCH(int, height);
    const QString fileName = QFileInfo(name).isAbsolute() ? name : dir_.filePath(name);
    if (name.endsWith(QLatin1String(".fifo")))
        QCOMPARE(::mkfifo(QFile::encodeName(fileName).constData(), 0600), 0);
    // The file is closed, and its buffer written out, at the end of this block; the read below
    // must come after that.
    if (!content.isNull()) {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const font::FontRead read = font::readFontFile(fileName);
    // The placeholder is looked for first because QString::arg prints a warning when the text has
    // none.
    QCOMPARE(read.error,
             error.contains(QLatin1String("%1")) ? error.arg(QFileInfo(fileName).absoluteFilePath()) : error);
    // Rows that expect an error carry a height of 0, which is not compared.
    if (read.ok())
        QCOMPARE(read.font.height(), height);
}

QTEST_GUILESS_MAIN(TestFontFile)
#include "tst_fontfile.moc"
