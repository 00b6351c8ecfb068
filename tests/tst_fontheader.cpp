// A font as a C header: its names, its first line, every byte drawn as the font draws it, compiled by gcc and linked for an AVR.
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

// Registers CodePage with Qt's meta-type system, through which QTest stores the cells of a data
// table, so that addColumn<CodePage> and QFETCH can carry it.
Q_DECLARE_METATYPE(message::CodePage)

class TestFontHeader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void cNames_data();
    void cNames();
    void cHeaderOpensWithTheNameItIsSavedAs_data();
    void cHeaderOpensWithTheNameItIsSavedAs();
    void cHeaderDrawsEveryByteAsTheFont_data();
    void cHeaderDrawsEveryByteAsTheFont();
    void cHeaderLinksForAnAvrWithItsTablesInFlash_data();
    void cHeaderLinksForAnAvrWithItsTablesInFlash();

private:
    // Lives as long as the test object and is shared by its tests. Each row of the drawing test
    // writes its header, main.c, header.o and draw here over those of the row before, so a name
    // used there must not collide with 6x13.bdf.
    QTemporaryDir dir_;
    QString sixByThirteen_; // Debian's 6x13, ISO10646, for the firmware's header
};

// Runs once, before the data functions, so cHeaderDrawsEveryByteAsTheFont_data can already read
// the converted font. If a check fails here, QTest runs none of the tests, which spares them a
// misleading failure on a missing file.
void TestFontHeader::initTestCase()
{
    QVERIFY(dir_.isValid());
    sixByThirteen_ = dir_.filePath(QStringLiteral("6x13.bdf"));
    const std::pair<QString, QString> fonts[] = {
        {QStringLiteral("/usr/share/fonts/X11/misc/6x13.pcf.gz"), sixByThirteen_},
    };
    for (const auto &[pcf, bdf] : fonts) {
        const QString error = pcfAsBdf(pcf, bdf);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
}

void TestFontHeader::cNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("font") << QByteArray("font") << true;
    QTest::newRow("underscores and digits") << QByteArray("_sign_5x7") << true;
    QTest::newRow("a digit first") << QByteArray("5x7") << false;
    QTest::newRow("a dash") << QByteArray("sign-font") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestFontHeader::cNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, valid);
    QCOMPARE(font::isCName(name), valid);
}

void TestFontHeader::cHeaderOpensWithTheNameItIsSavedAs_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("firstLine");
    const QByteArray what = "a font for a scrolling sign, written by scrollhex.";
    // The test passes the prefix "sign" for all rows, so the next row, with font.h, shows that the
    // first line takes the file's name and not the prefix.
    QTest::newRow("saved as sign.h") << "sign.h" << "/* sign.h: " + what;
    QTest::newRow("whatever the prefix") << "font.h" << "/* font.h: " + what;
    QTest::newRow("no name: standard output") << QString() << "/* A " + what.mid(2);
    // One question mark stands for the one character e acute. Had the replacement worked on UTF-8
    // bytes, there would be two, as the letter takes two bytes there.
    QTest::newRow("outside printable ASCII") << QStringLiteral("caf\u00e9.h") << "/* caf?.h: " + what;
}

void TestFontHeader::cHeaderOpensWithTheNameItIsSavedAs()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, firstLine);
    const QByteArray header = font::fontHeader(SignFont(Font(), CodePage::Windows1252), "sign", fileName);
    QCOMPARE(header.left(header.indexOf('\n')), firstLine);
}

void TestFontHeader::cHeaderDrawsEveryByteAsTheFont_data()
{
    QTest::addColumn<QByteArray>("font"); // empty: the built-in font
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QByteArray>("prefix");
    // True where the header must define its _WIDTH macro: the program then prints one more line,
    // and a missing or an unexpected line fails the comparison.
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<int>("firstRow");
    QTest::newRow("built-in, Windows-1252") << QByteArray() << CodePage::Windows1252 << QByteArray("font") << true << 1;
    QTest::newRow("Debian's 6x13") << fileBytes(sixByThirteen_) << CodePage::Windows1252 << QByteArray("font")
                                   << true << 1;
    QTest::newRow("a missing glyph of its own, and comment marks in the name")
        << QByteArray("height 2\nname a /* b */ c /*/ d */* e\nchar 0x41\n#.\n.#\nmissing\n###\n#.#\n")
        << CodePage::Windows1252 << QByteArray("own_missing") << false << 1;
    QTest::newRow("proportional") << kNarrowFont << CodePage::Windows1252 << QByteArray("narrow") << false << 1;
    QTest::newRow("10 dots tall, uint16_t columns")
        << kTallFont << CodePage::FontOrder << QByteArray("tall_10") << false << 1;
    // In CP437 e acute is byte 0x82 and the degree sign is byte 0xF8, so these glyphs must be
    // drawn for other bytes than their Unicode codes 0xE9 and 0xB0.
    QTest::newRow("a Unicode font in CP437")
        << QByteArray("height 2\nchar 0xE9\n.#\n#.\nchar 0xB0\n#\n.\nchar 0x263A\n##\n##\n") << CodePage::Cp437
        << QByteArray("pc") << false << 1;
    // 10 dots from row 3: 8 rows, so uint8_t columns.
    QTest::newRow("from the third row on") << kTallFont << CodePage::FontOrder << QByteArray("from_3") << false << 3;
}

// Builds a C program around the generated header, runs it and compares its printout with what
// SignFont gives for the same 256 bytes. The drawing function is cut out of the header's own
// comment, so the example shown to users is compiled and run as well.
void TestFontHeader::cHeaderDrawsEveryByteAsTheFont()
{
    QFETCH(QByteArray, font);
    QFETCH(CodePage, page);
    QFETCH(QByteArray, prefix);
    QFETCH(bool, fixed);
    QFETCH(int, firstRow);
    const Font chosen = font.isEmpty() ? Font() : font::readFontBytes(font, QStringLiteral("font")).font;
    const SignFont signFont(chosen, page, firstRow);
    // The same font from its top row, used as a reference to check that firstRow only cuts rows
    // off.
    const SignFont everyRow(chosen, page);
    const QByteArray header = font::fontHeader(signFont, prefix);
    const QDir dir(dir_.path());
    {
        // The inner block closes the file, which flushes it to disk before gcc reads it; the same
        // holds for main.c below.
        QFile file(dir.filePath(QString::fromLatin1(prefix + ".h")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(header);
    }

    // The drawing function as the header's comment gives it.
    QByteArray draw;
    // Copying starts at the first line with the function's name and ends at a closing brace at the
    // outermost level, " *     }"; braces indented further don't match. The brace itself is copied
    // before the loop stops. A line shorter than the 7 characters of the prefix, such as a bare "
    // *", becomes an empty line, since mid() past the end gives nothing.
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
    // set_led stands before the drawing function because that function calls it. The function
    // returns the column after the glyph and one blank column, so end - 1 is the width. The rows
    // of the grid have no terminating zero, so "%.*s" must limit what is printed. In the font with
    // its own missing glyph, byte 65 has the rows "#." and ".#": end is 3 and the line is "65 2 0
    // #.|.#".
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
    // With -Werror a mere warning fails the test, so the header must also compile without warnings
    // in a user's strict build.
    const QStringList flags{QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-Wextra"),
                            QStringLiteral("-Werror")};
    // For the header on its own, "-x c" makes gcc compile it as C source; by its .h suffix gcc
    // would take it for a header to precompile. This run also shows that the header needs no
    // include before it.
    QProcess gcc;
    gcc.setWorkingDirectory(dir.path());
    // gcc writes its diagnostics to standard error; merging the channels lets readAll() put them
    // in the failure message.
    gcc.setProcessChannelMode(QProcess::MergedChannels);
    // The header on its own, then the program.
    gcc.start(QStringLiteral("gcc"),
              flags +
                  QStringList{QStringLiteral("-x"), QStringLiteral("c"), QStringLiteral("-c"),
                              QString::fromLatin1(prefix + ".h"), QStringLiteral("-o"), QStringLiteral("header.o")});
    // False when gcc could not be started or took longer than the default 30 seconds, so the exit
    // code is looked at only after a real run.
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
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        // For the row that starts at 3, the 10 rows of the full picture lose the first 2 by
        // mid(2), and the remaining 8 must equal the cut font's picture. This checks SignFont
        // itself before its glyphs serve as the expected output.
        const font::Glyph glyph = signFont.glyph(b);
        // The font's rows from the first row on.
        QCOMPARE(picture(glyph, signFont.height()),
                 picture(everyRow.glyph(b), everyRow.height()).split(QLatin1Char('|')).mid(firstRow - 1).join(QLatin1Char('|')));
        // Same layout as the program's printf. The third number is compared as text, so the
        // header's _missing must return exactly 1, not just something other than zero.
        expected << QStringLiteral("%1 %2 %3 %4")
                        .arg(byte)
                        .arg(glyph.width)
                        .arg(signFont.hasGlyph(b) ? 0 : 1)
                        .arg(picture(glyph, signFont.height()));
    }
    if (fixed)
        expected << QStringLiteral("width %1").arg(signFont.fixedWidth());
    QCOMPARE(drawn, expected);
}

void TestFontHeader::cHeaderLinksForAnAvrWithItsTablesInFlash_data()
{
    QTest::addColumn<QStringList>("defines");
    QTest::addColumn<bool>("links");
    // On AVR constant data is copied to RAM unless it is in program memory:
    // 6x13's tables alone are more than an ATmega328P's 2 KiB of RAM.
    QTest::newRow("in program memory, as on any AVR") << QStringList() << true;
    // With the tables in RAM the link has to fail. This proves that the font is large enough for
    // the other row to mean something.
    QTest::newRow("in RAM, as the firmware chose") << QStringList{QStringLiteral("-DFONT_PROGMEM=0")} << false;
}

void TestFontHeader::cHeaderLinksForAnAvrWithItsTablesInFlash()
{
    QFETCH(QStringList, defines);
    QFETCH(bool, links);
    // The variable hides the namespace of the same name, yet font::readFontFile still resolves,
    // because a name before "::" is looked up among namespaces and types only.
    const SignFont font(font::readFontFile(sixByThirteen_).font, CodePage::Windows1252);
    const QByteArray header = font::fontHeader(font);
    // Unlike the test above, this takes each line of the header that is indented this far in a
    // comment, not just the function, so all of them together have to compile as C.
    QByteArray draw;
    for (const QByteArray &line : header.split('\n'))
        if (line.startsWith(" *     "))
            draw += line.mid(7) + '\n';
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile headerFile(dir.filePath(QStringLiteral("font.h")));
    QVERIFY(headerFile.open(QIODevice::WriteOnly));
    headerFile.write(header);
    headerFile.close();
    // Every byte drawn, so that no table is left out.
    QFile program(dir.filePath(QStringLiteral("sign.c")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    // lit is volatile so that -Os can't remove the drawing, and with it the tables whose placement
    // is tested. x runs on through all 256 bytes: at 6 dots and a blank column each it reaches
    // 1792, well within AVR's 16-bit int.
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
    // Waits up to two minutes instead of the default 30 seconds. A toolchain that isn't installed
    // also ends here, hence the package names in the message.
    QVERIFY2(gcc.waitForFinished(120000), "avr-gcc (packages gcc-avr and avr-libc) did not run");
    const QByteArray output = gcc.readAll();
    // A non-zero exit code alone could come from a compile error. The linker's own text shows that
    // a section really outgrew its memory. There is no sign.elf to measure then, so the test ends
    // here.
    if (!links) {
        QVERIFY2(gcc.exitCode() != 0 && output.contains("is not within region"), output.constData());
        return;
    }
    QVERIFY2(gcc.exitCode() == 0, output.constData());
    QProcess size;
    size.start(QStringLiteral("avr-size"), {QStringLiteral("-A"), dir.filePath(QStringLiteral("sign.elf"))});
    QVERIFY(size.waitForFinished());
    QCOMPARE(size.exitCode(), 0);
    // "avr-size -A" prints a line for each section: name, size, address. A line such as ".data   2
    // 8388864" is squeezed to single spaces, and its field 1 gives 2.
    int data = 0; // none when nothing is in RAM
    for (const QByteArray &line : size.readAllStandardOutput().split('\n'))
        if (line.startsWith(".data "))
            data = line.simplified().split(' ').value(1).toInt();
    // Linking proves only that everything fits. The limit also catches a single table left in RAM:
    // one byte for each of the 256 codes would already exceed it.
    QVERIFY2(data < 100, qPrintable(QStringLiteral(".data holds %1 bytes").arg(data)));
}

// Uses a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestFontHeader)
#include "tst_fontheader.moc"
