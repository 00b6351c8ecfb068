/*
 * Checks where the edge of a scrolling text stands after the text is edited. The data rows hold
 * the text before and after, the old offset in loop columns, the matrix size and the offset
 * expected; offsetAfterEdit() passes them to the function under test and compares. The loop is the
 * text followed by the gap, so an offset beyond the text's last column lies in the gap.
 */
#include "sign/scroll.h"

#include <QTest>

class TestSignScroll : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offsetAfterEdit_data();
    void offsetAfterEdit();
};

void TestSignScroll::offsetAfterEdit_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<long>("offset");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<long>("expected");

    // A character is 6 loop columns on 8 rows, 12 on 16; the gap is as wide as the matrix.
    QTest::newRow("typing after the edge keeps it") << QByteArray("HELLO") << QByteArray("HELLO WORLD") << 12L << 64 << 8 << 12L;
    QTest::newRow("edge at the first changed character keeps it") << QByteArray("HELLO") << QByteArray("HELXO") << 18L << 64 << 8 << 18L;
    QTest::newRow("edge at 0 keeps it, the new start shows") << QByteArray("WORLD") << QByteArray("A WORLD") << 0L << 64 << 8 << 0L;
    // Offset 36 is the start of character 6, the W. The comma goes in before it, so 6 columns are
    // added: 42.
    QTest::newRow("insert before the edge moves with the text") << QByteArray("HELLO WORLD") << QByteArray("HELLO, WORLD") << 36L << 64 << 8 << 42L;
    QTest::newRow("delete before the edge moves with the text") << QByteArray("HELLO WORLD") << QByteArray("HELL WORLD") << 39L << 64 << 8 << 33L;
    // HI fills 12 columns, so 17 is 5 into the gap; HIT fills 18, and 5 into the gap is then 23.
    QTest::newRow("edge in the gap moves with an added end") << QByteArray("HI") << QByteArray("HIT") << 17L << 64 << 8 << 23L;
    QTest::newRow("edge in the gap moves with a removed end") << QByteArray("HIT") << QByteArray("HI") << 20L << 64 << 8 << 14L;
    QTest::newRow("inside the changed characters it stays") << QByteArray("ABCDEF") << QByteArray("AXYZEF") << 12L << 64 << 8 << 12L;
    // The loop of "A" is 6 + 32 = 38 columns, and 50 modulo 38 is 12.
    QTest::newRow("taken modulo a shorter loop") << QByteArray("ABCDEFGHIJ") << QByteArray("A") << 50L << 32 << 8 << 12L;
    QTest::newRow("16 rows: twice as wide characters") << QByteArray("HELLO") << QByteArray("XHELLO") << 24L << 64 << 16 << 36L;
    QTest::newRow("the same text keeps it") << QByteArray("HELLO") << QByteArray("HELLO") << 40L << 64 << 8 << 40L;
}

void TestSignScroll::offsetAfterEdit()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(long, offset);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(long, expected);
    QCOMPARE(sign::offsetAfterEdit({before.constData(), std::size_t(before.size())},
                                   {after.constData(), std::size_t(after.size())}, offset, columns, rows),
             expected);
}

QTEST_GUILESS_MAIN(TestSignScroll)
#include "tst_signscroll.moc"
