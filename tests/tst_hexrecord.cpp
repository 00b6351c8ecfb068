#include "export/hexrecord.h"

#include <QTest>

class TestHexRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineRecords_data();
    void lineRecords();
    void endRecordIsFixed();
};

void TestHexRecord::lineRecords_data()
{
    QTest::addColumn<uint>("address");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("records");

    QTest::newRow("HELLO at 0") << 0u << QByteArray("HELLO ") << QByteArray(":0600000048454C4C4F2066\r\n");
    QTest::newRow("WORLD 1 at 6") << 6u << QByteArray("WORLD 1") << QByteArray(":07000600574F524C4420311A\r\n");
    QTest::newRow("sum of 256 gives 00") << 0u << QByteArray("UUS") << QByteArray(":0300000055555300\r\n");
    QTest::newRow("empty line") << 2u << QByteArray() << QByteArray(":00000200FE\r\n");
    QTest::newRow("marker alone") << 0u << QByteArray("1") << QByteArray(":0100000031CE\r\n");
    QTest::newRow("after lines of 6 and 7") << 13u << QByteArray("C") << QByteArray(":01000D0043AF\r\n");
    QTest::newRow("code 233") << 0u << QByteArray("\xE9") << QByteArray(":01000000E916\r\n");

    const QByteArray full(255, 'A');
    const QByteArray fullRecord = ":FF000000" + full.toHex().toUpper() + "42\r\n";
    QTest::newRow("255 bytes, one record") << 0u << full << fullRecord;
    QTest::newRow("256 bytes, split with contiguous addresses")
        << 0u << QByteArray(256, 'A') << QByteArray(fullRecord + ":0100FF0041BF\r\n");
    QTest::newRow("ends at the top of the address space")
        << 0xFFF0u << QByteArray(16, 'B')
        << QByteArray(":10FFF000" + QByteArray(16, 'B').toHex().toUpper() + "E1\r\n");
}

void TestHexRecord::lineRecords()
{
    QFETCH(uint, address);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, records);
    QCOMPARE(QByteArray::fromStdString(hexrec::lineRecords(address, line.toStdString())), records);
}

void TestHexRecord::endRecordIsFixed()
{
    QCOMPARE(hexrec::endRecord(), std::string(":00000001FF\r\n"));
}

QTEST_GUILESS_MAIN(TestHexRecord)
#include "tst_hexrecord.moc"
