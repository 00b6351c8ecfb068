/*
 * Feeds Intel HEX files to the message reader and checks the editor text and record size it gives
 * back, or the exact wording of its refusal. Good and bad outcomes pass through one helper that
 * turns a thrown error into text, so both tests compare plain byte arrays. Input is either written
 * out digit by digit, where checksum and line number matter, or built from data records whose
 * addresses follow on from 0. The data tables hold the rules; the two test bodies only fetch a row
 * and compare.
 */
#include "hexfile/hexread.h"
#include "hexfile/hexrecord.h"
#include "message/error.h"

#include <QTest>

namespace {

// Length 00, address 0000, type 01, then the checksum: 01 + FF = 100 hex, whose low byte is 0, as
// in any valid record.
const QByteArray kEnd = ":00000001FF\r\n";

// The editor text read from `file`, or the error's message after "error: ".
QByteArray read(const QByteArray &file, int *recordBytes = nullptr)
{
    // An error takes the place of the text, so a file refused by mistake shows its reason in the
    // failed comparison.
    try {
        const hexfile::Message message = hexfile::readMessage(file.toStdString());
        // Written only when the reading succeeds: after an error the caller's variable keeps its
        // old value.
        if (recordBytes)
            *recordBytes = message.recordBytes;
        return message.text;
    } catch (const message::Error &e) {
        return "error: " + e.text().toUtf8();
    }
}

// A file of these data records from address 0, as scrollhex writes them,
// then the records `beforeEnd`, then the end record.
QByteArray fileOf(const QByteArrayList &records, const QByteArray &beforeEnd = {})
{
    QByteArray file;
    // Sixteen bits, as in a record's address field: after a full 64 KiB the sum wraps to 0, which
    // does no harm because no data record follows.
    std::uint16_t address = 0;
    for (const QByteArray &data : records) {
        file += hexfile::dataRecord(address, data) + "\r\n";
        address += std::uint16_t(data.size());
    }
    // `beforeEnd` goes in as it is, so its records bring their own checksums and line ends.
    return file + beforeEnd + kEnd;
}

// A programmer's read-back of all 64 KiB in records of 32: the message, its
// marker, erased memory after it.
QByteArrayList fullMemory(const QByteArray &message)
{
    const QByteArray memory = message + '1' + QByteArray(0x10000 - message.size() - 1, '\xFF');
    QByteArrayList records;
    for (int at = 0; at < memory.size(); at += 32)
        records << memory.mid(at, 32);
    return records;
}

} // namespace

class TestHexRead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs the slots by name: the one ending in _data fills the table, then its partner
    // runs once for each row.
    void readsTheMessage_data();
    void readsTheMessage();
    void refusesWithTheLine_data();
    void refusesWithTheLine();
};

void TestHexRead::readsTheMessage_data()
{
    // Column names and types must match the QFETCH lines of the test body; a mismatch shows only
    // at run time.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("recordBytes");  // 0: a line per record

    // As scrollhex saves them.
    QTest::newRow("rows") << QByteArray(":0600000048454C4C4F2066\r\n:07000600574F524C4420311A\r\n" + kEnd)
                          << QByteArray("HELLO \r\nWORLD \r\n") << 0;
    // The middle record has length 00, so it adds an empty line and the next record still starts
    // at address 0002.
    QTest::newRow("rows with an empty line")
        << QByteArray(":0200000041427B\r\n:00000200FE\r\n:02000200433188\r\n" + kEnd) << QByteArray("AB\r\n\r\nC\r\n") << 0;
    // Removing the marker leaves its record empty, and that still counts as a line: hence the
    // second line end.
    QTest::newRow("the marker alone after the last line")
        << QByteArray(":0200000041427B\r\n:0100020031CC\r\n" + kEnd) << QByteArray("AB\r\n\r\n") << 0;
    // Unlike the row above, a marker with no record before it gives no text at all, not one empty
    // line.
    QTest::newRow("empty message") << QByteArray(":0100000031CE\r\n" + kEnd) << QByteArray() << 0;
    // With a size of 16 found, the records are one line cut in pieces, so the marker's own record
    // adds no empty line.
    QTest::newRow("16 bytes a record, marker in a record of its own")
        << QByteArray(":100000004142434445464748494A4B4C4D4E4F5068\r\n:0100100031BE\r\n" + kEnd)
        << QByteArray("ABCDEFGHIJKLMNOP\r\n") << 16;
    // The second record holds 10 bytes at address 0020: the last 9 characters of the line and the
    // marker.
    QTest::newRow("32 bytes a record")
        << QByteArray(":200000005343524F4C4C494E47204D4553534147455320534156454420494E205245434F28\r\n"
                      ":0A002000524453204F462033323182\r\n" + kEnd)
        << QByteArray("SCROLLING MESSAGES SAVED IN RECORDS OF 32\r\n") << 32;
    // FF is taken for erased memory only after the marker; here it comes before it.
    QTest::newRow("a message byte 0xFF stays") << QByteArray(":02000000FF31CE\r\n" + kEnd) << QByteArray("\xFF\r\n") << 0;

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
        << QByteArray("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG \r\n") << 32;

    // What the reading rules let pass.
    QTest::newRow("blank lines, trailing spaces, no final line end")
        << QByteArray("\r\n:0600000048454C4C4F2066  \r\n\n   \n:07000600574F524C4420311A\t\n:00000001FF")
        << QByteArray("HELLO \r\nWORLD \r\n") << 0;
    QTest::newRow("address records of 0, start addresses passed over")
        << QByteArray(":020000040000FA\r\n:020000020000FC\r\n:0200000041427B\r\n:0400000500000100F6\r\n"
                      ":0100020031CC\r\n" + kEnd)
        << QByteArray("AB\r\n\r\n") << 0;
    // A read-back of a part larger than 64 KiB ends with the next 64 KiB's
    // address and no data after it (avrdude 7.1, line 2049 here).
    QTest::newRow("an extended address that no data follows, 64 KiB read back")
        << fileOf(fullMemory("AB"), ":020000040001F9\n") << QByteArray("AB\r\n") << 32;
    // The start address record (type 05) after it is not data either, so the segment address 1000
    // does not matter.
    QTest::newRow("a segment address that no data follows")
        << fileOf({"AB1"}, ":020000021000EC\r\n:0400000500000100F6\r\n") << QByteArray("AB\r\n") << 0;
    // An address other than 0 is judged when data arrives, not when it is read, so a later 0
    // cancels it.
    QTest::newRow("an extended address set back to 0 before the data")
        << QByteArray(":020000040001F9\r\n:020000040000FA\r\n:0100000031CE\r\n" + kEnd) << QByteArray() << 0;
    // Reading stops at the end record: neither of these last lines would pass as a record.
    QTest::newRow("anything after the end record") << QByteArray(":0100000031CE\r\n" + kEnd + "NOT HEX\r\n:0\r\n")
                                                   << QByteArray() << 0;

    // Records of one size, 16 or 32, the last 1 to that many bytes: one line.
    const QByteArray p16 = "ABCDEFGHIJKLMNOP";
    QTest::newRow("16 bytes a record, the last full")
        << fileOf({p16, "QRSTUVWXYZ ABCD1"}) << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ ABCD\r\n") << 16;
    // The lower bound of the last record's length: one byte, here the marker itself.
    QTest::newRow("32 bytes a record, the last one byte")
        << fileOf({p16 + p16, "1"}) << QByteArray(p16 + p16 + "\r\n") << 32;
    // The address record comes before the data, and the sizes compared are still 16 and 2.
    QTest::newRow("an address record of 0 does not count")
        << QByteArray(":020000040000FA\r\n" + fileOf({p16, "Q1"})) << QByteArray(p16 + "Q\r\n") << 16;
    // The erased bytes count towards the record size: it is 16 although no text is left.
    QTest::newRow("the marker first, records of 16 erased")
        << fileOf({"1" + QByteArray(15, '\xFF'), QByteArray(16, '\xFF')}) << QByteArray() << 16;
    // Any other sizes: a line per record.
    QTest::newRow("one record of 16 says nothing of its size")
        << fileOf({"ABCDEFGHIJKLMNO1"}) << QByteArray("ABCDEFGHIJKLMNO\r\n") << 0;
    // 16 bytes, then 17: a last record may be shorter than the others but not longer.
    QTest::newRow("the last longer") << fileOf({p16, p16 + "1"}) << QByteArray(p16 + "\r\n" + p16 + "\r\n") << 0;
    // The 3-byte record is not the last, so the size is not uniform, and the marker's own record
    // becomes an empty line again.
    QTest::newRow("a shorter one inside")
        << fileOf({p16, "ABC", p16, "1"}) << QByteArray(p16 + "\r\nABC\r\n" + p16 + "\r\n\r\n") << 0;
    QTest::newRow("16 then 32") << fileOf({p16, p16 + p16, "1"})
                                << QByteArray(p16 + "\r\n" + p16 + p16 + "\r\n\r\n") << 0;
    // Equal sizes are not enough: only 16 and 32 are taken as a record size.
    QTest::newRow("records of 8") << fileOf({"ABCDEFGH", "IJKLMNOP", "1"})
                                  << QByteArray("ABCDEFGH\r\nIJKLMNOP\r\n\r\n") << 0;
    // A last record of 0 bytes breaks the uniform size, but lying after the marker it adds no
    // line.
    QTest::newRow("an empty record last")
        << fileOf({p16, "ABCDEFGHIJKLMNO1", ""}) << QByteArray(p16 + "\r\nABCDEFGHIJKLMNO\r\n") << 0;
}

void TestHexRead::readsTheMessage()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    QFETCH(int, recordBytes);
    // No row expects -1, so a size that was never set cannot pass for a real result.
    int found = -1;
    // The text is compared first; a mismatch ends the row here, before the size is looked at.
    QCOMPARE(read(file, &found), text);
    QCOMPARE(found, recordBytes);
}

void TestHexRead::refusesWithTheLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");

    QTest::newRow("text, not a record")
        << QByteArray(":0600000048454C4C4F2066\r\nHELLO\r\n" + kEnd) << "Line 2 is not an Intel HEX record";
    // With 07 in the length byte the checksum is wrong too; the length is the fault reported.
    QTest::newRow("length disagrees with the digits")
        << QByteArray(":0700000048454C4C4F2066\r\n" + kEnd) << "Line 1 holds 6 data bytes, but its length byte says 7";
    QTest::newRow("not a hex digit") << QByteArray(":02000000414G7B\r\n" + kEnd) << "Line 1 is not an Intel HEX record";
    // FFF0 + 20 = 10010 hex, past the 10000 that 16 bits can address. The record does not start at
    // 0 either, but this error comes first.
    QTest::newRow("runs past address FFFF")
        << QByteArray(":20FFF0004242424242424242424242424242424242424242424242424242424242424242B1\r\n" + kEnd)
        << "Line 1 runs past address FFFF, the end of a message file";
    QTest::newRow("bad checksum, blank line counted")
        << QByteArray("\r\n:0600000048454C4C4F2067\r\n" + kEnd) << "Line 2 has a bad checksum (is 67, should be 66)";
    // 02 + 41 + 42 = 85 hex, and 100 - 85 = 7B, the checksum the message asks for.
    QTest::newRow("lower-case checksum shown in capitals")
        << QByteArray(":020000004142ab\n" + kEnd) << "Line 1 has a bad checksum (is AB, should be 7B)";
    // The checksum is right (06 + FA = 100), so only the type can be the reason.
    QTest::newRow("unknown record type")
        << QByteArray(":0100000031CE\r\n:00000006FA\r\n" + kEnd) << "Line 2 has record type 06, which a message file does not use";
    QTest::newRow("segment address other than 0, data after it")
        << QByteArray(":020000021000EC\r\n:0100000031CE\r\n" + kEnd)
        << "Line 1 has an extended address (record type 02, value 1000), but a message file holds only addresses "
           "0000 to FFFF";
    QTest::newRow("linear address other than 0, data after it")
        << QByteArray(":0200000400A05A\r\n:0100000031CE\r\n" + kEnd)
        << "Line 1 has an extended address (record type 04, value 00A0), but a message file holds only addresses "
           "0000 to FFFF";
    // The same address record that passes at the end of a read-back is refused once a data byte
    // follows it.
    QTest::newRow("a read-back's next 64 KiB holding data")
        << QByteArray(fileOf(fullMemory("AB"), ":020000040001F9\n:0100000031CE\n"))
        << "Line 2049 has an extended address (record type 04, value 0001), but a message file holds only addresses "
           "0000 to FFFF";
    // A second address other than 0 does not replace the first one as the line to name.
    QTest::newRow("the earlier of two addresses named")
        << QByteArray(":0200000400A05A\r\n:020000021000EC\r\n:0100000031CE\r\n" + kEnd)
        << "Line 1 has an extended address (record type 04, value 00A0), but a message file holds only addresses "
           "0000 to FFFF";
    // An extended address takes two data bytes; length and checksum agree here, so the record is
    // refused for its shape.
    QTest::newRow("extended address of one byte")
        << QByteArray(":0100000400FB\r\n" + kEnd) << "Line 1 is not an Intel HEX record";
    // Thirteen digits after the colon cannot be paired into bytes.
    QTest::newRow("half a byte") << QByteArray(":0100000031CE0\r\n" + kEnd) << "Line 1 is not an Intel HEX record";
    // Data must begin at 0000 and run on without gaps: a start at 0010 leaves 16 bytes unaccounted
    // for.
    QTest::newRow("data not from address 0")
        << QByteArray(":0300100041423139\r\n" + kEnd) << "Line 1 starts at address 0010, but the data so far ends at 0000";
    // The first record fills 0000 to 0005, so the next may start only at 0006.
    QTest::newRow("overlap")
        << QByteArray(":0600000048454C4C4F2066\r\n:0100040031CA\r\n" + kEnd)
        << "Line 2 starts at address 0004, but the data so far ends at 0006";
    QTest::newRow("a line break byte in the message")
        << QByteArray(":0400000041420D313B\r\n" + kEnd) << "Line 1 has byte 0D, which a message line cannot hold";
    QTest::newRow("a NUL in the message")
        << QByteArray(":040000004142003148\r\n" + kEnd) << "Line 1 has byte 00, which a message line cannot hold";
    // Data and marker are complete, yet without the end record the file is refused.
    QTest::newRow("no end record") << QByteArray(":0100000031CE\r\n") << "The file has no end record";
    QTest::newRow("empty file") << QByteArray() << "The file is empty";
    // Blank lines are skipped, so this counts as empty rather than as a file without an end
    // record.
    QTest::newRow("blank lines only") << QByteArray("\r\n  \n\n") << "The file is empty";
    QTest::newRow("no marker") << QByteArray(":0200000041427B\r\n" + kEnd)
                               << "The message has no end marker (a \"1\" after its last character)";
    // Erased bytes are no message: with no "1" before them the marker is missing, as in the row
    // above.
    QTest::newRow("erased memory only") << QByteArray(":02000000FFFF00\r\n" + kEnd)
                                        << "The message has no end marker (a \"1\" after its last character)";
    // Even where records are joined into one text line, the error names the line of the record
    // holding the byte.
    QTest::newRow("a line break byte in records of 16")
        << fileOf({"ABCDEFGHIJKLMNOP", "AB\nCDEFGHIJKLMNO", "1"}) << "Line 2 has byte 0A, which a message line cannot hold";
}

void TestHexRead::refusesWithTheLine()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    // Compares the whole message, so wording, line number and hex capitals are all fixed; a file
    // read without error fails for lack of the prefix.
    QCOMPARE(read(file), "error: " + error.toUtf8());
}

// Runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestHexRead)
#include "tst_hexread.moc"
