#include "hexfile/hexread.h"
#include "message/error.h"

#include <QTest>

namespace {

const QByteArray kEnd = ":00000001FF\r\n";

// The editor text read from `file`, or the error's message after "error: ".
QByteArray read(const QByteArray &file)
{
    try {
        return QByteArray::fromStdString(hexread::messageText(file.toStdString()));
    } catch (const message::Error &e) {
        return "error: " + e.text().toUtf8();
    }
}

} // namespace

class TestHexRead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheMessage_data();
    void readsTheMessage();
    void refusesWithTheLine_data();
    void refusesWithTheLine();
};

void TestHexRead::readsTheMessage_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");

    // As scrollhex saves them.
    QTest::newRow("rows") << QByteArray(":0600000048454C4C4F2066\r\n:07000600574F524C4420311A\r\n" + kEnd)
                          << QByteArray("HELLO \r\nWORLD \r\n");
    QTest::newRow("rows with an empty line")
        << QByteArray(":0200000041427B\r\n:00000200FE\r\n:02000200433188\r\n" + kEnd) << QByteArray("AB\r\n\r\nC\r\n");
    QTest::newRow("the marker alone after the last line")
        << QByteArray(":0200000041427B\r\n:0100020031CC\r\n" + kEnd) << QByteArray("AB\r\n\r\n");
    QTest::newRow("empty message") << QByteArray(":0100000031CE\r\n" + kEnd) << QByteArray();
    QTest::newRow("16 bytes a record, marker in a record of its own")
        << QByteArray(":100000004142434445464748494A4B4C4D4E4F5068\r\n:0100100031BE\r\n" + kEnd)
        << QByteArray("ABCDEFGHIJKLMNOP\r\n\r\n");
    QTest::newRow("32 bytes a record")
        << QByteArray(":200000005343524F4C4C494E47204D4553534147455320534156454420494E205245434F28\r\n"
                      ":0A002000524453204F462033323182\r\n" + kEnd)
        << QByteArray("SCROLLING MESSAGES SAVED IN RECO\r\nRDS OF 32\r\n");
    QTest::newRow("a message byte 0xFF stays") << QByteArray(":02000000FF31CE\r\n" + kEnd) << QByteArray("\xFF\r\n");

    // A programmer's read-back: erased memory after the message, lower case, LF.
    QTest::newRow("avrdude-style read-back")
        << QByteArray(":2000000054484520515549434b2042524f574e20464f58204a554d5053204f56455220542e\n"
                      ":200020004845204c415a5920444f472031ffffffffffffffffffffffffffffffffffffff9b\n"
                      ":20004000ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffc0\n"
                      ":20006000ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffa0\n"
                      ":20008000ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff80\n"
                      ":2000a000ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff60\n"
                      ":2000c000ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff40\n"
                      ":2000e000ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff20\n"
                      ":00000001ff\n")
        << QByteArray("THE QUICK BROWN FOX JUMPS OVER T\r\nHE LAZY DOG \r\n");

    // What the reading rules let pass.
    QTest::newRow("blank lines, trailing spaces, no final line end")
        << QByteArray("\r\n:0600000048454C4C4F2066  \r\n\n   \n:07000600574F524C4420311A\t\n:00000001FF")
        << QByteArray("HELLO \r\nWORLD \r\n");
    QTest::newRow("address records of 0, start addresses passed over")
        << QByteArray(":020000040000FA\r\n:020000020000FC\r\n:0200000041427B\r\n:0400000500000100F6\r\n"
                      ":0100020031CC\r\n" + kEnd)
        << QByteArray("AB\r\n\r\n");
    QTest::newRow("anything after the end record") << QByteArray(":0100000031CE\r\n" + kEnd + "NOT HEX\r\n:0\r\n")
                                                   << QByteArray();
}

void TestHexRead::readsTheMessage()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    QCOMPARE(read(file), text);
}

void TestHexRead::refusesWithTheLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");

    QTest::newRow("text, not a record")
        << QByteArray(":0600000048454C4C4F2066\r\nHELLO\r\n" + kEnd) << "Line 2 is not an Intel HEX record";
    QTest::newRow("length disagrees with the digits")
        << QByteArray(":0700000048454C4C4F2066\r\n" + kEnd) << "Line 1 is not an Intel HEX record";
    QTest::newRow("not a hex digit") << QByteArray(":02000000414G7B\r\n" + kEnd) << "Line 1 is not an Intel HEX record";
    QTest::newRow("runs past address FFFF")
        << QByteArray(":20FFF0004242424242424242424242424242424242424242424242424242424242424242B1\r\n" + kEnd)
        << "Line 1 runs past address FFFF, the end of a message file";
    QTest::newRow("bad checksum, blank line counted")
        << QByteArray("\r\n:0600000048454C4C4F2067\r\n" + kEnd) << "Line 2 has a bad checksum (is 67, should be 66)";
    QTest::newRow("lower-case checksum shown in capitals")
        << QByteArray(":020000004142ab\n" + kEnd) << "Line 1 has a bad checksum (is AB, should be 7B)";
    QTest::newRow("unknown record type")
        << QByteArray(":0100000031CE\r\n:00000006FA\r\n" + kEnd) << "Line 2 has record type 06, which a message file does not use";
    QTest::newRow("segment address other than 0")
        << QByteArray(":020000021000EC\r\n" + kEnd) << "Line 1 has record type 02, which a message file does not use";
    QTest::newRow("data not from address 0")
        << QByteArray(":0300100041423139\r\n" + kEnd) << "Line 1 starts at address 0010, but the data so far ends at 0000";
    QTest::newRow("overlap")
        << QByteArray(":0600000048454C4C4F2066\r\n:0100040031CA\r\n" + kEnd)
        << "Line 2 starts at address 0004, but the data so far ends at 0006";
    QTest::newRow("a line break byte in the message")
        << QByteArray(":0400000041420D313B\r\n" + kEnd) << "Line 1 has byte 0D, which a message line cannot hold";
    QTest::newRow("a NUL in the message")
        << QByteArray(":040000004142003148\r\n" + kEnd) << "Line 1 has byte 00, which a message line cannot hold";
    QTest::newRow("no end record") << QByteArray(":0100000031CE\r\n") << "The file has no end record";
    QTest::newRow("empty file") << QByteArray() << "The file has no end record";
    QTest::newRow("no marker") << QByteArray(":0200000041427B\r\n" + kEnd) << "The message has no end marker \"1\"";
    QTest::newRow("erased memory only") << QByteArray(":02000000FFFF00\r\n" + kEnd) << "The message has no end marker \"1\"";
}

void TestHexRead::refusesWithTheLine()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    QCOMPARE(read(file), "error: " + error.toUtf8());
}

QTEST_GUILESS_MAIN(TestHexRead)
#include "tst_hexread.moc"
