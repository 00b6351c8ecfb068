/*
 * Checks the arithmetic of the scroll position, without a window or a timer. An offset is the loop
 * column at the sign's left edge; the loop is the message's columns followed by a dark gap as wide
 * as the matrix. The tests step the offset round the loop, find the dark start, and carry the
 * offset over a change of rows or an edit, so that the picture stays where it was. Most rows use
 * the built-in font, where a character takes 6 columns on 8 rows and 12 on 16; the last test
 * repeats the edits with characters of unequal width.
 */
#include "sign/position.h"
#include "litcolumns.h"

#include "fontfixtures.h"
#include "font/fonttext.h"
#include "sign/layout.h"

#include <QTest>

using message::CodePage;
using font::Font;
using font::SignFont;
using namespace fontfixtures;

class TestSignPosition : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowChoicesAre8Then16();
    void steppedOffset_data();
    void steppedOffset();
    void startIsDarkThenTheFirstColumnEntersAtTheRight_data();
    void startIsDarkThenTheFirstColumnEntersAtTheRight();
    void offsetAfterRowsChange_data();
    void offsetAfterRowsChange();
    void offsetAfterEdit_data();
    void offsetAfterEdit();
    void editsKeepTheEdgeInAProportionalFont_data();
    void editsKeepTheEdgeInAProportionalFont();
};

void TestSignPosition::rowChoicesAre8Then16()
{
    QCOMPARE(sign::rowsOfChoice(0), 8);
    QCOMPARE(sign::rowsOfChoice(1), 16);
    QCOMPARE(sign::rowsOfChoice(-1), 8);  // a combo box with nothing chosen
    QCOMPARE(sign::choiceOfRows(8), 0);
    QCOMPARE(sign::choiceOfRows(16), 1);
    // 12 is no choice, and -1 is the index with which a combo box shows nothing chosen.
    QCOMPARE(sign::choiceOfRows(12), -1);
}

void TestSignPosition::steppedOffset_data()
{
    QTest::addColumn<long>("offset");
    QTest::addColumn<long>("columns");
    QTest::addColumn<long>("loop");
    QTest::addColumn<long>("expected");
    // A loop of 76 is two characters of 6 columns and a gap of 64.
    QTest::newRow("one forward") << 5L << 1L << 76L << 6L;
    QTest::newRow("forward past the end comes round") << 75L << 1L << 76L << 0L;
    QTest::newRow("back from 0 to the end of the loop") << 0L << -1L << 76L << 75L;
    // 3 - 80 is -77, and C++ leaves -1 as its remainder by 76. The loop has to be added once more
    // to reach 75, or the offset would be negative.
    QTest::newRow("many back") << 3L << -80L << 76L << 75L;
    // No step at all still brings the offset into the loop: 100 - 76 is 24.
    QTest::newRow("0 takes an offset into a shorter loop") << 100L << 0L << 76L << 24L;
}

void TestSignPosition::steppedOffset()
{
    QFETCH(long, offset);
    QFETCH(long, columns);
    QFETCH(long, loop);
    QFETCH(long, expected);
    QCOMPARE(sign::steppedOffset(offset, columns, loop), expected);
}

void TestSignPosition::startIsDarkThenTheFirstColumnEntersAtTheRight_data()
{
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("HELLO, 8 x 64") << QByteArray("HELLO") << 8 << 64;
    QTest::newRow("HELLO, 16 x 32") << QByteArray("HELLO") << 16 << 32;
    // 24 characters make 144 columns, far more than the 32 shown. The start is dark all the same,
    // because the gap is as wide as the matrix.
    QTest::newRow("longer than the sign, 8 x 32") << QByteArray("HELLO WORLD, HOW ARE YOU") << 8 << 32;
    QTest::newRow("no message") << QByteArray() << 8 << 64;
}

void TestSignPosition::startIsDarkThenTheFirstColumnEntersAtTheRight()
{
    QFETCH(QByteArray, shown);
    QFETCH(int, rows);
    QFETCH(int, columns);
    const sign::ShownText text(shown);  // the built-in font
    // The start is the first column of the gap. For HELLO on 8 rows that is 30: the 64 columns
    // from there are the whole gap. One step on, the last column shown is 31 + 63 = 94, which is
    // column 0 of the loop again.
    const long start = sign::startOffset(text, rows);
    QCOMPARE(litColumns(sign::render(text, rows, columns, start)), QList<int>());
    // "H" has a lit first column: it shows at the right edge, nothing else does.
    QCOMPARE(litColumns(sign::render(text, rows, columns, start + 1)),
             shown.isEmpty() ? QList<int>() : QList<int>{columns - 1});
}

void TestSignPosition::offsetAfterRowsChange_data()
{
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<long>("offset");
    QTest::addColumn<int>("rowsBefore");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<long>("expected");
    // "HELLO" is 30 columns on 8 rows and 60 on 16.
    QTest::newRow("in a character, 8 to 16") << QByteArray("HELLO") << 7L << 8 << 16 << 14L;
    QTest::newRow("in a character, 16 to 8") << QByteArray("HELLO") << 14L << 16 << 8 << 7L;
    // In the gap it is the distance from the text's end that is kept, as the gap does not grow
    // with the rows: 40 - 30 is 10, and 60 + 10 is 70.
    QTest::newRow("in the gap, 8 to 16") << QByteArray("HELLO") << 40L << 8 << 16 << 70L;
    QTest::newRow("in the gap, 16 to 8") << QByteArray("HELLO") << 70L << 16 << 8 << 40L;
    QTest::newRow("the same rows") << QByteArray("HELLO") << 12L << 8 << 8 << 12L;
    // An empty message has no text columns, so any offset is in the gap and stays.
    QTest::newRow("no message") << QByteArray() << 10L << 8 << 16 << 10L;
}

void TestSignPosition::offsetAfterRowsChange()
{
    QFETCH(QByteArray, shown);
    QFETCH(long, offset);
    QFETCH(int, rowsBefore);
    QFETCH(int, rowsAfter);
    QFETCH(long, expected);
    QCOMPARE(sign::offsetAfterRowsChange(sign::ShownText(shown), offset, rowsBefore, rowsAfter), expected);
}

void TestSignPosition::offsetAfterEdit_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<long>("offset");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<long>("expected");

    // A character is 6 loop columns on 8 rows, 12 on 16; the gap is as wide as the matrix.
    QTest::newRow("typing after the edge keeps it") << QByteArray("HELLO") << QByteArray("HELLO WORLD") << 12L << 64 << 8 << 12L;
    // The three characters before the X take 18 columns. An edge exactly on the first changed
    // character counts as before the change and is not moved.
    QTest::newRow("edge at the first changed character keeps it") << QByteArray("HELLO") << QByteArray("HELXO") << 18L << 64 << 8 << 18L;
    QTest::newRow("edge at 0 keeps it, the new start shows") << QByteArray("WORLD") << QByteArray("A WORLD") << 0L << 64 << 8 << 0L;
    // 36 is where the W begins; the comma pushes it 6 columns on, and the edge goes along.
    QTest::newRow("insert before the edge moves with the text") << QByteArray("HELLO WORLD") << QByteArray("HELLO, WORLD") << 36L << 64 << 8 << 42L;
    QTest::newRow("delete before the edge moves with the text") << QByteArray("HELLO WORLD") << QByteArray("HELL WORLD") << 39L << 64 << 8 << 33L;
    // HI ends at 12, so 17 is 5 columns into the gap. HIT ends at 18, and the same 5 columns in is
    // 23.
    QTest::newRow("edge in the gap moves with an added end") << QByteArray("HI") << QByteArray("HIT") << 17L << 64 << 8 << 23L;
    QTest::newRow("edge in the gap moves with a removed end") << QByteArray("HIT") << QByteArray("HI") << 20L << 64 << 8 << 14L;
    // BCD became XYZ, and column 12 lies in the C. Neither the text before nor the text after
    // settles where it went, so the offset is left alone.
    QTest::newRow("inside the changed characters it stays") << QByteArray("ABCDEF") << QByteArray("AXYZEF") << 12L << 64 << 8 << 12L;
    // The loop shrinks to 6 + 32 = 38 columns, and 50 - 38 is 12. An offset left at 50 would lie
    // outside the loop.
    QTest::newRow("taken modulo a shorter loop") << QByteArray("ABCDEFGHIJ") << QByteArray("A") << 50L << 32 << 8 << 12L;
    QTest::newRow("16 rows: twice as wide characters") << QByteArray("HELLO") << QByteArray("XHELLO") << 24L << 64 << 16 << 36L;
    QTest::newRow("the same text keeps it") << QByteArray("HELLO") << QByteArray("HELLO") << 40L << 64 << 8 << 40L;
}

void TestSignPosition::offsetAfterEdit()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(long, offset);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(long, expected);
    // Both in the built-in font.
    QCOMPARE(sign::offsetAfterEdit(sign::ShownText(before), sign::ShownText(after), offset, columns, rows), expected);
}

void TestSignPosition::editsKeepTheEdgeInAProportionalFont_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<long>("offset");
    QTest::addColumn<int>("rows");
    QTest::addColumn<long>("expected");
    // I is 2 loop columns, W 6, - 3 on 8 rows; twice that on 16.
    QTest::newRow("typing after the edge keeps it") << QByteArray("IW") << QByteArray("IW-") << 3L << 8 << 3L;
    // The edge is in the third column of the W both times: 4 in IW, where the W starts at 2, and 6
    // in IIW, where it starts at 4. Counting 6 columns for every character would give 10.
    QTest::newRow("an I before the edge moves it by 2") << QByteArray("IW") << QByteArray("IIW") << 4L << 8 << 6L;
    QTest::newRow("a W before the edge moves it by 6") << QByteArray("IW") << QByteArray("WIW") << 4L << 8 << 10L;
    QTest::newRow("a removed W moves it back") << QByteArray("WIW") << QByteArray("IW") << 10L << 8 << 4L;
    QTest::newRow("16 rows: an I is 4") << QByteArray("W") << QByteArray("IW") << 4L << 16 << 8L;
}

void TestSignPosition::editsKeepTheEdgeInAProportionalFont()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(long, offset);
    QFETCH(int, rows);
    QFETCH(long, expected);
    const SignFont font(textFont(kNarrowFont));
    // Both texts carry the same font, as the widths of the characters before the edge decide how
    // far it moves. The sign is 64 columns wide in every row.
    QCOMPARE(sign::offsetAfterEdit(sign::ShownText(before, font), sign::ShownText(after, font), offset, 64, rows),
             expected);
}

// No window is made here, so the main function sets up a QCoreApplication and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestSignPosition)
#include "tst_signposition.moc"
