/*
 * Checks how bytes become Intel HEX records: a text line placed at an address, data cut into
 * records of a chosen size, and the closing record. Qt Test runs a test slot once per row built by
 * the slot of the same name plus _data, and QFETCH picks the row's values by column name. The
 * expected records are written out with their checksums, so one wrong digit in a length, address
 * or sum fails a row.
 */
#include "hexfile/hexrecord.h"

#include <QTest>

class TestHexRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineRecords_data();
    void lineRecords();
    void fixedRecords_data();
    void fixedRecords();
    void endRecordIsFixed();
};

void TestHexRecord::lineRecords_data()
{
    // A value streamed into a row must have exactly its column's type, hence 0u and not 0 below.
    QTest::addColumn<uint>("address");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("records");

    // The last byte brings the sum of the record's bytes to a multiple of 256: 06 plus the six
    // letters is 410, 154 modulo 256, and 256 - 154 = 102, hex 66.
    QTest::newRow("HELLO at 0") << 0u << QByteArray("HELLO ") << QByteArray(":0600000048454C4C4F2066\r\n");
    QTest::newRow("WORLD 1 at 6") << 6u << QByteArray("WORLD 1") << QByteArray(":07000600574F524C4420311A\r\n");
    QTest::newRow("sum of 256 gives 00") << 0u << QByteArray("UUS") << QByteArray(":0300000055555300\r\n");
    // An empty line still gets a record, with length 00 and its own address.
    QTest::newRow("empty line") << 2u << QByteArray() << QByteArray(":00000200FE\r\n");
    QTest::newRow("marker alone") << 0u << QByteArray("1") << QByteArray(":0100000031CE\r\n");
    QTest::newRow("after lines of 6 and 7") << 13u << QByteArray("C") << QByteArray(":01000D0043AF\r\n");
    QTest::newRow("code 233") << 0u << QByteArray("\xE9") << QByteArray(":01000000E916\r\n");

    // The length field is one byte, so 255 is the most a record holds; byte 256 opens a second
    // record at 00FF.
    const QByteArray full(255, 'A');
    const QByteArray fullRecord = ":FF000000" + full.toHex().toUpper() + "42\r\n";
    QTest::newRow("255 bytes, one record") << 0u << full << fullRecord;
    QTest::newRow("256 bytes, split with contiguous addresses")
        << 0u << QByteArray(256, 'A') << QByteArray(fullRecord + ":0100FF0041BF\r\n");
    QTest::newRow("510 bytes, two full records")
        << 0u << QByteArray(510, 'A') << QByteArray(fullRecord + ":FF00FF00" + full.toHex().toUpper() + "43\r\n");
    QTest::newRow("ends at the top of the address space")
        << 0xFFF0u << QByteArray(16, 'B')
        << QByteArray(":10FFF000" + QByteArray(16, 'B').toHex().toUpper() + "E1\r\n");
}

void TestHexRecord::lineRecords()
{
    QFETCH(uint, address);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, records);
    // The export appends every line's records to one text sized beforehand.
    QByteArray text = "before";
    hexfile::appendLineRecords(text, address, line);
    QCOMPARE(text, "before" + records);
    // The predicted size must be exact, line ends included: 13 characters plus two per data byte
    // for a single record.
    QCOMPARE(hexfile::lineRecordsSize(std::size_t(line.size())), std::size_t(records.size()));
}

void TestHexRecord::fixedRecords_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("records");

    // Unlike an empty line, empty data gives no record at all.
    QTest::newRow("nothing, no record") << QByteArray() << 16 << QByteArray();
    QTest::newRow("marker alone") << QByteArray("1") << 16 << QByteArray(":0100000031CE\r\n");
    QTest::newRow("shorter than one record")
        << QByteArray("HELLO WORLD 1") << 32 << QByteArray(":0D00000048454C4C4F20574F524C44203186\r\n");
    QTest::newRow("16 bytes and the marker, the marker alone last")
        << QByteArray("ABCDEFGHIJKLMNOP1") << 16
        << QByteArray(":100000004142434445464748494A4B4C4D4E4F5068\r\n:0100100031BE\r\n");
    QTest::newRow("two full records, no empty one after")
        << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345") << 16
        << QByteArray(":100000004142434445464748494A4B4C4D4E4F5068\r\n"
                      ":100010005152535455565758595A3031323334355A\r\n");
    // The literal is cut before "1" because \x80 would otherwise take the 1 in as another hex
    // digit.
    QTest::newRow("bytes above 127 split across records")
        << QByteArray("AB\xE9\x80" "1") << 2
        << QByteArray(":0200000041427B\r\n:02000200E98093\r\n:0100040031CA\r\n");
    const QByteArray full(255, 'A');
    QTest::newRow("255 bytes a record")
        << QByteArray(256, 'A') << 255
        << QByteArray(":FF000000" + full.toHex().toUpper() + "42\r\n:0100FF0041BF\r\n");
    QTest::newRow("one byte a record") << QByteArray("AB") << 1 << QByteArray(":0100000041BE\r\n:0100010042BC\r\n");
    const QByteArray all(0x10000, 'B');
    QTest::newRow("the whole address space, last record at FFF0")
        << all << 16 << QByteArray(":10FFF000" + QByteArray(16, 'B').toHex().toUpper() + "E1\r\n");
}

void TestHexRecord::fixedRecords()
{
    QFETCH(QByteArray, data);
    QFETCH(int, size);
    QFETCH(QByteArray, records);
    const QByteArray out = QByteArray::fromStdString(hexfile::fixedRecords(data.toStdString(), std::size_t(size)));
    // For the 64 KiB row the column holds only the final record; 65536 / 16 = 0x1000 lines are
    // counted instead.
    if (data.size() == 0x10000) {
        QCOMPARE(out.count('\n'), 0x1000);
        QVERIFY(out.endsWith(records));
    } else {
        QCOMPARE(out, records);
    }
}

void TestHexRecord::endRecordIsFixed()
{
    // No data, address 0, type 01: the sum is 1, so the checksum is FF.
    QCOMPARE(hexfile::endRecord(), std::string(":00000001FF\r\n"));
}

QTEST_GUILESS_MAIN(TestHexRecord)
#include "tst_hexrecord.moc"
