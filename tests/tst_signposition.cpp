#include "sign/matrix.h"
#include "sign/position.h"
#include "litcolumns.h"

#include <QTest>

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
};

void TestSignPosition::rowChoicesAre8Then16()
{
    QCOMPARE(sign::rowsOfChoice(0), 8);
    QCOMPARE(sign::rowsOfChoice(1), 16);
    QCOMPARE(sign::rowsOfChoice(-1), 8);  // a combo box with nothing chosen
    QCOMPARE(sign::choiceOfRows(8), 0);
    QCOMPARE(sign::choiceOfRows(16), 1);
    QCOMPARE(sign::choiceOfRows(12), -1);
}

void TestSignPosition::steppedOffset_data()
{
    QTest::addColumn<long>("offset");
    QTest::addColumn<long>("columns");
    QTest::addColumn<long>("loop");
    QTest::addColumn<long>("expected");
    QTest::newRow("one forward") << 5L << 1L << 76L << 6L;
    QTest::newRow("forward past the end comes round") << 75L << 1L << 76L << 0L;
    QTest::newRow("back from 0 to the end of the loop") << 0L << -1L << 76L << 75L;
    QTest::newRow("many back") << 3L << -80L << 76L << 75L;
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
    QTest::newRow("longer than the sign, 8 x 32") << QByteArray("HELLO WORLD, HOW ARE YOU") << 8 << 32;
    QTest::newRow("no message") << QByteArray() << 8 << 64;
}

void TestSignPosition::startIsDarkThenTheFirstColumnEntersAtTheRight()
{
    QFETCH(QByteArray, shown);
    QFETCH(int, rows);
    QFETCH(int, columns);
    const std::string_view text(shown.constData(), std::size_t(shown.size()));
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
    QTest::newRow("in the gap, 8 to 16") << QByteArray("HELLO") << 40L << 8 << 16 << 70L;
    QTest::newRow("in the gap, 16 to 8") << QByteArray("HELLO") << 70L << 16 << 8 << 40L;
    QTest::newRow("the same rows") << QByteArray("HELLO") << 12L << 8 << 8 << 12L;
    QTest::newRow("no message") << QByteArray() << 10L << 8 << 16 << 10L;
}

void TestSignPosition::offsetAfterRowsChange()
{
    QFETCH(QByteArray, shown);
    QFETCH(long, offset);
    QFETCH(int, rowsBefore);
    QFETCH(int, rowsAfter);
    QFETCH(long, expected);
    QCOMPARE(sign::offsetAfterRowsChange({shown.constData(), std::size_t(shown.size())}, offset, rowsBefore, rowsAfter),
             expected);
}

QTEST_GUILESS_MAIN(TestSignPosition)
#include "tst_signposition.moc"
