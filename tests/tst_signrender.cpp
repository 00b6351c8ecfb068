/*
 * Draws messages with sign::render and compares each frame, as rows of '#' and '.', with a frame
 * written out by hand or built in the test itself. Data functions supply message, font, row count
 * and offset, and the test of the same name runs once for each row they add. All frames rest on
 * one model, a loop of LED columns made of the glyphs, a blank column after each and a gap as wide
 * as the sign, with the offset naming the loop column at the left edge. The last test rebuilds
 * that loop by its own plain method, so it checks whole turns, not chosen frames.
 */
#include "message/message.h"
#include "sign/layout.h"

#include "fontfixtures.h"
#include "font/fonttext.h"
#include "sign/layout.h"

#include <QTest>

#include <set>
#include <string>

using message::CodePage;
using font::Font;
using font::SignFont;
using namespace fontfixtures;

using sign::Matrix;

namespace {

// A frame as text, one string per LED row, '#' lit, '.' dark.
QStringList picture(const Matrix &m)
{
    // The row order is top to bottom and the column order left to right, so a failed comparison
    // can be read like the sign itself.
    QStringList rows;
    for (int r = 0; r < m.rows; ++r) {
        QString row;
        for (int c = 0; c < m.columns; ++c)
            row += m.lit(r, c) ? QLatin1Char('#') : QLatin1Char('.');
        rows << row;
    }
    return rows;
}

// The expected frame: `part` from matrix column `at` on, all else dark.
QStringList padded(const QStringList &part, int at, int rows, int columns)
{
    // Rows past the end of `part` come out fully dark, so a 7-row letter on an 8-row sign also
    // checks that the last row is unlit. leftJustified only fills up and does not cut here, so
    // `at` plus the part's width must stay within `columns`, as 27 + 5 = 32 does.
    QStringList full;
    for (int r = 0; r < rows; ++r) {
        const QString row = QString(at, QLatin1Char('.')) + (r < part.size() ? part[r] : QString());
        full << row.leftJustified(columns, QLatin1Char('.'));
    }
    return full;
}

// The bytes in the built-in font, as the preview shows them until a font is chosen.
sign::ShownText builtIn(const QByteArray &shown)
{
    // The bytes go in as given. Cutting at the first '1' is the work of message::shownBytes, so a
    // test that needs it calls that first.
    return sign::ShownText(shown);
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs a slot with its data function
// by the suffix _data, so the two names must change together.
class TestSignRender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void framesOfSmallMessages_data();
    void framesOfSmallMessages();
    void oneStepShiftsEveryColumnByOne_data();
    void oneStepShiftsEveryColumnByOne();
    void shownBytesEndAtTheFirstOne_data();
    void shownBytesEndAtTheFirstOne();
    void everyPrintableCodeHasADistinctGlyphOfSevenRowsOfFiveDots();
    void framesInOtherFonts_data();
    void framesInOtherFonts();
    void framesMatchAPlainDrawingOfTheLoop_data();
    void framesMatchAPlainDrawingOfTheLoop();
};

void TestSignRender::framesOfSmallMessages_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("rows");
    // The values streamed into a row must have exactly the column's type, hence the L on every
    // offset; a plain 0 would be an int and Qt Test would reject it.
    QTest::addColumn<long>("offset");
    QTest::addColumn<int>("at");
    QTest::addColumn<QStringList>("expected");

    const QStringList letterI{".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."};
    const QStringList box{"#####", "##.##", "#.#.#", "##.##", "#.#.#", "##.##", "#####"};
    QTest::newRow("I at offset 0") << QByteArray("I") << 8 << 0L << 0 << letterI;
    QTest::newRow("I one step on") << QByteArray("I") << 8 << 1L << 0
                                   << QStringList{"###..", ".#...", ".#...", ".#...", ".#...", ".#...", "###.."};
    QTest::newRow("two characters, one blank column apart")
        << QByteArray("II") << 8 << 0L << 0
        << QStringList{".###...###.", "..#.....#..", "..#.....#..", "..#.....#..", "..#.....#..",
                       "..#.....#..", ".###...###."};
    QTest::newRow("the sign stops at the first 1") << QByteArray("I1I") << 8 << 0L << 0 << letterI;
    // The message is cut to no bytes at all, and the frame must still have its full size with
    // every LED dark.
    QTest::newRow("a 1 first shows nothing") << QByteArray("1I") << 8 << 0L << 0 << QStringList();
    // "I" on 32 columns: a loop of 6 + 32 columns; at offset 11 loop column 0
    // is at the matrix's column 27, after the blank gap.
    QTest::newRow("blank gap, then the loop again")
        << QByteArray("I") << 8 << 11L << 27 << letterI;
    // Negative offsets wrap: the left edge shows loop column -5 + 38 = 33, inside the gap, and the
    // letter starts five columns in.
    QTest::newRow("five steps back from 0") << QByteArray("I") << 8 << -5L << 5 << letterI;
    QTest::newRow("a whole loop on is the same frame") << QByteArray("I") << 8 << 38L << 0 << letterI;
    // Seven dot rows become 14 LED rows, so the bottom two of the 16 stay dark.
    QTest::newRow("16 rows: every dot 2x2")
        << QByteArray("I") << 16 << 0L << 0
        << QStringList{"..######..", "..######..", "....##....", "....##....", "....##....", "....##....",
                       "....##....", "....##....", "....##....", "....##....", "....##....", "....##....",
                       "..######..", "..######.."};
    // A step is half a dot here: two dark columns on the left become one, where a step of a whole
    // dot would leave none.
    QTest::newRow("16 rows: one step is one LED column")
        << QByteArray("I") << 16 << 1L << 0
        << QStringList{".######...", ".######...", "...##.....", "...##.....", "...##.....", "...##.....",
                       "...##.....", "...##.....", "...##.....", "...##.....", "...##.....", "...##.....",
                       ".######...", ".######..."};
    QTest::newRow("DEL has no glyph: a box") << QByteArray("\x7f") << 8 << 0L << 0 << box;
    QTest::newRow("a tab: a box") << QByteArray("\t") << 8 << 0L << 0 << box;
    QTest::newRow("a Windows-1252 letter: a box") << QByteArray("\xe9") << 8 << 0L << 0 << box;
}

void TestSignRender::framesOfSmallMessages()
{
    QFETCH(QByteArray, data);
    QFETCH(int, rows);
    QFETCH(long, offset);
    QFETCH(int, at);
    QFETCH(QStringList, expected);
    const int columns = 32;
    // Goes through shownBytes and then render, so the rows with a '1' check the two together.
    const Matrix m = sign::render(builtIn(message::shownBytes(data)), rows, columns, offset);
    QCOMPARE(m.rows, rows);
    QCOMPARE(m.columns, columns);
    QCOMPARE(picture(m), padded(expected, at, rows, columns));
}

void TestSignRender::oneStepShiftsEveryColumnByOne_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<long>("offset");
    const QByteArray message("HELLO WORLD");
    const long loop8 = builtIn(message).loopColumns(64, 8);
    const long loop16 = builtIn(message).loopColumns(64, 16);
    // Each of the 11 characters takes 5 dots and a blank one, 6 columns or 12 when doubled, giving
    // loops of 130 and 196. The gap stays 64 in both, as it is counted in LEDs and not in dots. A
    // mismatch leaves this function before any row is added.
    QCOMPARE(loop8, 11L * 6 + 64);
    QCOMPARE(loop16, 11L * 12 + 64);
    QTest::newRow("start") << 8 << 0L;
    QTest::newRow("message leaving, gap coming") << 8 << 40L;
    // Offset 120 puts the wrap inside the frame: columns 0 to 9 show the end of the gap and column
    // 10 starts the message again.
    QTest::newRow("across the loop's end") << 8 << loop8 - 10;
    QTest::newRow("16 rows, start") << 16 << 0L;
    QTest::newRow("16 rows, across the loop's end") << 16 << loop16 - 10;
}

void TestSignRender::oneStepShiftsEveryColumnByOne()
{
    QFETCH(int, rows);
    QFETCH(long, offset);
    const sign::ShownText message = builtIn("HELLO WORLD");
    const QStringList before = picture(sign::render(message, rows, 64, offset));
    const QStringList after = picture(sign::render(message, rows, 64, offset + 1));
    // The last column of the later frame is new and has nothing to match in the earlier one, so 63
    // of the 64 columns are compared.
    for (int r = 0; r < rows; ++r)
        QCOMPARE(after[r].left(63), before[r].mid(1));
    // Two dark frames would agree under any shift, so at least one lit LED is required.
    QVERIFY(before.join(QString()).contains(QLatin1Char('#')));
}

void TestSignRender::shownBytesEndAtTheFirstOne_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("up to the marker") << QByteArray("HELLO WORLD 1") << QByteArray("HELLO WORLD ");
    // The first '1' counts even inside a number, so "101" ends the text after "ROOM ".
    QTest::newRow("an earlier 1") << QByteArray("ROOM 101 1") << QByteArray("ROOM ");
    QTest::newRow("no marker") << QByteArray("HELLO") << QByteArray("HELLO");
    QTest::newRow("only the marker") << QByteArray("1") << QByteArray();
}

void TestSignRender::shownBytesEndAtTheFirstOne()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, shown);
    QCOMPARE(message::shownBytes(data), shown);
}

void TestSignRender::everyPrintableCodeHasADistinctGlyphOfSevenRowsOfFiveDots()
{
    const font::SignFont font = builtIn(QByteArray()).font();
    QCOMPARE(font.height(), 7);
    std::set<std::string> seen;
    // An int counter is needed: an unsigned char would wrap from 255 to 0 and the loop would not
    // end.
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<unsigned char>(code);
        // Codes outside 32 to 126 must report no glyph, which is what makes them appear as the box
        // in the frames above.
        if (code < 32 || code > 126) {
            QVERIFY2(!font.hasGlyph(byte), qPrintable(QString::number(code)));
            continue;
        }
        QVERIFY2(font.hasGlyph(byte), qPrintable(QString::number(code)));
        const font::Glyph glyph = font.glyph(byte);
        QVERIFY2(glyph.width == 5, qPrintable(QStringLiteral("code %1 is %2 dots wide").arg(code).arg(glyph.width)));
        std::string dots;
        for (int r = 0; r < font.height(); ++r)
            for (int c = 0; c < glyph.width; ++c)
                dots += glyph.lit(r, c) ? '#' : '.';
        // Blank dots are required for the space and forbidden for every other code.
        QVERIFY2((dots.find('#') == std::string::npos) == (code == ' '), qPrintable(QString::number(code)));
        // insert reports false in `second` when an earlier code already gave the same 35 dots.
        QVERIFY2(seen.insert(dots).second, qPrintable(QStringLiteral("code %1 repeats a glyph").arg(code)));
    }
}

void TestSignRender::framesInOtherFonts_data()
{
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<int>("rows");
    QTest::addColumn<long>("offset");
    QTest::addColumn<int>("at");
    QTest::addColumn<QStringList>("expected");

    // I is 1 + 1 columns, W 5 + 1, - 2 + 1; the gap is the 32 columns.
    const QStringList iwMinus{"#.#...#....", "#.#.#.#.##.", "#..#.#....."};
    QTest::newRow("proportional widths, one blank column between")
        << kNarrowFont << QByteArray("IW-") << 8 << 0L << 0 << iwMinus;
    QTest::newRow("one step on") << kNarrowFont << QByteArray("IW-") << 8 << 1L << 0
                                 << QStringList{".#...#....", ".#.#.#.##.", "..#.#....."};
    // The loop is 2 + 32 = 34 columns, so at offset 3 its start lands on matrix column 34 - 3 =
    // 31, the last one.
    QTest::newRow("after the gap, the loop again")
        << kNarrowFont << QByteArray("I") << 8 << 3L << 31 << QStringList{"#", "#", "#"};
    QTest::newRow("two steps back from 0")
        << kNarrowFont << QByteArray("W") << 8 << -2L << 2 << QStringList{"#...#", "#.#.#", ".#.#."};
    // The 500 W's fill 500 * 6 = 3000 columns, so offset 3000 falls exactly on the I; a search off
    // by one character would show a W or the minus.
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
    QTest::newRow("10 dots tall on 8 rows: the top 8 rows")
        << kTallFont << QByteArray("I.") << 8 << 0L << 0 << QStringList{"##", "##", "##", "##", "##", "##", "##", "##"};
}

void TestSignRender::framesInOtherFonts()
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
    // The locals `picture` and `padded` hide the helper functions of those names within this test.
    // value(r) gives an empty string past the end of the list, which becomes a dark row.
    QStringList padded;
    for (int r = 0; r < rows; ++r)
        padded << (QString(at, QLatin1Char('.')) + expected.value(r))
                      .leftJustified(columns, QLatin1Char('.'))
                      .left(columns);
    QCOMPARE(picture, padded);
}

void TestSignRender::framesMatchAPlainDrawingOfTheLoop_data()
{
    QTest::addColumn<QByteArray>("font"); // empty: the built-in font
    QTest::addColumn<int>("rows");
    QTest::newRow("proportional, 8 rows") << kNarrowFont << 8;
    QTest::newRow("proportional, 16 rows") << kNarrowFont << 16;
    QTest::newRow("10 dots tall, 16 rows") << kTallFont << 16;
    QTest::newRow("built-in, 8 rows") << QByteArray() << 8;
    QTest::newRow("built-in, 16 rows") << QByteArray() << 16;
}

void TestSignRender::framesMatchAPlainDrawingOfTheLoop()
{
    QFETCH(QByteArray, font);
    QFETCH(int, rows);
    const SignFont signFont = font.isEmpty() ? SignFont() : SignFont(textFont(font));
    // A hex escape takes in every hex digit that follows, so the byte after \xe9 must not be 0-9
    // or a-f; W ends it. The text mixes widths, repeats and a code the built-in font lacks.
    const QByteArray shown("W-I\xe9WI-.-IIWW-");
    const int columns = 40;

    // The whole loop, column by column: every glyph's columns and a blank one,
    // each as wide as a dot, then the gap.
    const int dot = rows == 16 && signFont.height() <= 8 ? 2 : 1;
    // One entry for each LED column, with bit r standing for dot row r and bit 0 at the top.
    std::vector<std::uint16_t> loop;
    for (const char byte : shown) {
        const font::Glyph g = signFont.glyph(static_cast<unsigned char>(byte));
        // The pass with c equal to the width adds the blank column, and the condition below keeps
        // it from reading g.columns beyond the glyph.
        for (int c = 0; c <= g.width; ++c)
            loop.insert(loop.end(), std::size_t(dot), c < g.width ? g.columns[c] : 0);
    }
    loop.insert(loop.end(), std::size_t(columns), 0);

    const sign::ShownText text(shown, signFont);
    // The length is compared first because the wrapping below depends on it. With the built-in
    // font on 8 rows it is 14 * 6 + 40 = 124.
    QCOMPARE(text.loopColumns(columns, rows), long(loop.size()));
    // Starting before 0 and running past the length covers the wrap at both ends of the loop.
    for (long offset = -3; offset <= long(loop.size()) + 3; ++offset) {
        const sign::Matrix m = sign::render(text, rows, columns, offset);
        for (int x = 0; x < columns; ++x) {
            // In C++ the remainder of a negative number is negative, so the length is added and
            // the remainder taken again: with 124 columns, -3 becomes 121.
            const long column = ((offset + x) % long(loop.size()) + long(loop.size())) % long(loop.size());
            // r / dot turns an LED row into a dot row, so with doubled dots rows 4 and 5 both read
            // bit 2. The first difference ends the test for that data row.
            for (int r = 0; r < rows; ++r)
                if (m.lit(r, x) != bool((loop[std::size_t(column)] >> (r / dot)) & 1))
                    QFAIL(qPrintable(QStringLiteral("offset %1, row %2, column %3").arg(offset).arg(r).arg(x)));
        }
    }
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSignRender)
#include "tst_signrender.moc"
