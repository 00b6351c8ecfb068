// The programmer's logic without running anything: avrdude's arguments, its
// progress and errors read, its part entry and lists, a command split as a
// shell would, the message read back from a memory, the ports, the texts.
#include "message/error.h"
#include "programmer/avrdudeoutput.h"
#include "hexfile/hexexport.h"
#include "hexfile/hexrecord.h"
#include "programmer/command.h"
#include "programmer/plan.h"
#include "programmer/ports.h"
#include "programmer/readback.h"
#include "programmer/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace programmer;
// Needed to carry a Settings as a table cell. The full name is given because the macro specialises
// a Qt template at global scope.
Q_DECLARE_METATYPE(programmer::Settings)

namespace {

// A data record, checksum and all.
QByteArray record(int address, const QByteArray &data)
{
    // Collects the binary form first, since the checksum is taken over the bytes and not over
    // their hex digits. The length has one byte and the address two, so data must stay under 256
    // bytes and the address under 64 KiB.
    QByteArray bytes;
    // Length, address with the high byte first, record type 0 for data, then the data. The type is
    // a char literal: as the string "\0" it would append nothing.
    bytes.append(char(data.size())).append(char(address >> 8)).append(char(address)).append('\0').append(data);
    unsigned sum = 0;
    for (const char c : bytes)
        sum += uchar(c);
    // The two's complement of the sum's low byte, which makes the whole record add up to 0 modulo
    // 256. For "HELLO1" at address 0 the sum is 0x1AB, so the checksum is 0x55.
    bytes.append(char(-sum));
    return ':' + bytes.toHex().toUpper() + "\r\n";
}

// `memory` as avrdude writes a read-back: records of 32 bytes.
QByteArray readBack(const QByteArray &memory)
{
    // mid() stops at the end of the data, so the last record may be shorter than 32 bytes, and an
    // empty memory gives the end record alone. Addresses restart past 64 KiB, so larger memories
    // have to be put together by hand, as one row further down does.
    QByteArray file;
    for (int at = 0; at < memory.size(); at += 32)
        file += record(at, memory.mid(at, 32));
    return file + ":00000001FF\r\n";
}

// avrdude 7.1's standard error for a write, as it gives it through a pipe.
const QByteArray kWriteLog = "avrdude: AVR device initialized and ready to accept instructions\n"
                             "avrdude: writing 26 bytes eeprom ...\n\n"
                             "Writing | " + QByteArray(50, '#') + " | 100% 0.00s\n\n"
                             "avrdude: 26 bytes of eeprom written\n"
                             "Reading | " + QByteArray(50, '#') + " | 100% 0.00s\n\n"
                             "avrdude: 26 bytes of eeprom verified\n";

} // namespace

// Tests that take an operation carry it through the table as an int and cast it back, so the enum
// needs no metatype declaration. Expected failures are written as a value the parser would not
// give for good input, such as -1 or 0, and the column's comment or the test's body says which.
class TestProgrammer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void avrdudeArgumentsAreOneEach_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QStringList>("arguments");
        Settings plain;
        // An untouched Settings gives no -P and no -b, which leaves port and speed to avrdude.
        QTest::newRow("avrdude's default port and baud")
            << plain << int(Operation::Write)
            << QStringList{"-c", "arduino", "-p", "m328p", "-U", "eeprom:w:/tmp/a b/message.hex:i"};
        Settings chosen;
        chosen.programmer = "usbasp";
        chosen.part = "m168";
        chosen.port = "/dev/serial/by-id/usb-Arduino Uno";
        chosen.baud = "57600";
        chosen.memory = "flash";
        // The operation decides the letter between memory and path, r here and w above. The port
        // and the path both contain a space and still stay one argument each, because the list
        // goes to a process and is not parsed by a shell. The order counts too, as whole lists are
        // compared.
        QTest::newRow("port, baud and flash, a read")
            << chosen << int(Operation::Read)
            << QStringList{"-c", "usbasp", "-p", "m168", "-P", "/dev/serial/by-id/usb-Arduino Uno",
                           "-b", "57600", "-U", "flash:r:/tmp/a b/message.hex:i"};
    }
    void avrdudeArgumentsAreOneEach()
    {
        QFETCH(Settings, settings);
        QFETCH(int, operation);
        QFETCH(QStringList, arguments);
        QCOMPARE(avrdudeArguments(settings, Operation(operation), "/tmp/a b/message.hex"), arguments);
    }

    void progressFollowsTheBars_data()
    {
        // A full bar is 50 marks. A write has two bars, writing and verifying, that share the 100
        // percent, so a mark counts 1 there; a read has one bar and a mark counts 2.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<int>("percent");
        QTest::newRow("nothing yet") << int(Operation::Write) << QByteArray("avrdude: AVR device initialized\n") << 0;
        QTest::newRow("writing, half") << int(Operation::Write) << QByteArray("Writing | " + QByteArray(25, '#')) << 25;
        // The "100%" in the log belongs to the bar, not to the job: with the verification still to
        // come, a finished write stands at 50.
        QTest::newRow("written") << int(Operation::Write) << QByteArray("Writing | " + QByteArray(50, '#') + " | 100%") << 50;
        // 50 for the finished first bar plus 10 marks of the second.
        QTest::newRow("verifying, a fifth")
            << int(Operation::Write)
            << QByteArray("Writing | " + QByteArray(50, '#') + " | 100% 0.01s\n\nReading | " + QByteArray(10, '#')) << 60;
        QTest::newRow("written and verified") << int(Operation::Write) << kWriteLog << 100;
        // Five marks of the single bar, at 2 percent each. The same "Reading" label is the second
        // half of a write, so the operation has to be known from the start.
        QTest::newRow("reading, a tenth") << int(Operation::Read) << QByteArray("Reading | #####") << 10;
    }
    void progressFollowsTheBars()
    {
        QFETCH(int, operation);
        QFETCH(QByteArray, log);
        QFETCH(int, percent);
        Progress whole(static_cast<Operation>(operation));
        whole.feed(log);
        QCOMPARE(whole.percent(), percent);
        // Byte by byte, as a pipe may hand it over.
        Progress bytes(static_cast<Operation>(operation));
        // A label such as "Reading" then arrives in pieces, so the object has to keep its state
        // between calls. Feeding a log in one go or in 1-byte parts must end at the same
        // percentage.
        for (const char c : log)
            bytes.feed(QByteArray(1, c));
        QCOMPARE(bytes.percent(), percent);
    }

    void errorLinesAreAvrdudesLast_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QStringList>("lines");
        // Three things are tested at once: the ioctl line is dropped although it says "error", the
        // indented line after the real error is kept as its continuation with the indent trimmed,
        // and the closing "done" line is left out.
        QTest::newRow("signature mismatch")
            << QString("avrdude OS error: ioctl(\"TIOCMGET\"): Inappropriate ioctl for device\n"
                       "avrdude: device signature = 0x1e950f (probably m328p)\n"
                       "avrdude error: expected signature for ATmega168 is 1E 94 06\n"
                       "        double check chip or use -F to override this check\n\n"
                       "avrdude done.  Thank you.\n")
            << QStringList{"avrdude error: expected signature for ATmega168 is 1E 94 06",
                           "double check chip or use -F to override this check"};
        // With nothing else in the log the list is empty, so a caller has to cope with a failure
        // that has no lines to show.
        QTest::newRow("only the pseudo-terminal's note")
            << QString("avrdude OS error: ioctl(\"TIOCMGET\"): Inappropriate ioctl for device\n") << QStringList();
        // Five lines match and the oldest goes; the remaining four keep their order.
        QTest::newRow("the last four")
            << QString("a error: 1\nb error: 2\nc error: 3\nd error: 4\ne error: 5\n")
            << QStringList{"b error: 2", "c error: 3", "d error: 4", "e error: 5"};
    }
    void errorLinesAreAvrdudesLast()
    {
        QFETCH(QString, log);
        QFETCH(QStringList, lines);
        QCOMPARE(errorLines(log), lines);
    }

    void partMemoryFromItsEntry_data()
    {
        QTest::addColumn<QString>("memory");
        // 0 means that no entry is expected, which the test turns into an empty optional.
        QTest::addColumn<qsizetype>("bytes");
        QTest::newRow("eeprom, decimal") << QString("eeprom") << qsizetype(1024);
        QTest::newRow("flash, hexadecimal") << QString("flash") << qsizetype(0x8000);
        QTest::newRow("a memory the part lacks") << QString("usersig") << qsizetype(0);
    }
    void partMemoryFromItsEntry()
    {
        QFETCH(QString, memory);
        QFETCH(qsizetype, bytes);
        // As avrdude -p m328p/St prints it.
        const QByteArray entry = ".pt\tATmega328P\tdesc\t\"ATmega328P\"\n"
                                 ".pt\tATmega328P\tid\t\"m328p\"\n"
                                 ".ptmm\tATmega328P\teeprom\tsize\t1024\n"
                                 ".ptmm\tATmega328P\teeprom\tpage_size\t4\n"
                                 ".ptmm\tATmega328P\tflash\tsize\t0x8000\n";
        // The entry holds several numbers for one memory, so both the memory and the key must
        // match: for eeprom the answer is 1024 from "size", not 4 from "page_size". Sizes come in
        // decimal or with 0x, and 0x8000 is 32768.
        const std::optional<PartMemory> part = parsePartMemory(entry, memory);
        QCOMPARE(part.has_value(), bytes != 0);
        // In the row for a memory the part lacks the optional is empty and must not be
        // dereferenced.
        if (part) {
            QCOMPARE(part->partName, QString("ATmega328P"));
            QCOMPARE(part->bytes, bytes);
        }
    }

    void choicesFromAvrdudesLists()
    {
        // The blank line and the heading yield no choice, hence three. A description may hold
        // colons and slashes and is kept as it is.
        const QList<Choice> choices = parseChoices("\nValid programmers are:\n"
                                                   "  usbasp             = USBasp, http://www.fischl.de/usbasp/\n"
                                                   "  Arduino-ft232r     = Arduino: FT232R connected to ISP\n"
                                                   "  arduino            = Arduino for bootloader using STK500 v1 protocol\n");
        QCOMPARE(choices.size(), 3);
        // Sorted by id, whatever the case.
        QCOMPARE(choices[0].id, QString("arduino"));
        // By byte value "A" (0x41) would sort before "a" (0x61) and put this one first. With case
        // set aside, the shorter "arduino" is a prefix of it and comes before.
        QCOMPARE(choices[1].id, QString("Arduino-ft232r"));
        QCOMPARE(choices[2].id, QString("usbasp"));
        QCOMPARE(choiceText(choices[0]), QString("arduino \u2014 Arduino for bootloader using STK500 v1 protocol"));
        // The id can be recovered from the shown text, so a text picked from a list leads back to
        // the argument for avrdude.
        QCOMPARE(choiceId(choiceText(choices[0])), QString("arduino"));
        // With an empty description the text is the bare id, without a dangling dash.
        QCOMPARE(choiceText({"m328p", ""}), QString("m328p"));
    }

    void pageSizeAndProgrammerTypeFromTheirEntries()
    {
        const QByteArray part = ".pt\tATmega328P\tdesc\t\"ATmega328P\"\n"
                                ".ptmm\tATmega328P\tflash\tsize\t0x8000\n"
                                ".ptmm\tATmega328P\tflash\tpage_size\t128\n";
        // Dereferenced without a check, which holds because the entry above gives flash a size.
        QCOMPARE(parsePartMemory(part, "flash")->pageBytes, qsizetype(128));
        // Type and modes are separate keys of the same entry. The id "arduino" happens to equal
        // the type here, but the checks further down go by the type and the modes.
        const ProgrammerEntry arduino = parseProgrammer(".prog\tarduino\tid\t\"arduino\"\n"
                                                        ".prog\tarduino\ttype\t\"arduino\"\n"
                                                        ".prog\tarduino\tprog_modes\tPM_SPM\n");
        QCOMPARE(arduino.type, QString("arduino"));
        QCOMPARE(arduino.programmingModes, QString("PM_SPM"));
        // avrdude's own error text is no entry: the result has an empty type rather than being a
        // failure of its own.
        QCOMPARE(parseProgrammer("avrdude: cannot find programmer id x\n").type, QString());
        // Major and minor are packed as major * 256 + minor, so 7.1 becomes 0x701 and versions
        // compare as plain integers. value_or(-1) makes an unread version fail the comparison
        // instead of being dereferenced.
        QCOMPARE(avrdudeVersion("\navrdude: Version 7.1\n         Copyright the AVRDUDE authors;\n").value_or(-1),
                 0x701);
        QVERIFY(!avrdudeVersion("avrdude: AVR device initialized\n"));
    }

    // What avrdude 7.1 and an Arduino as ISP make of EEPROM, and what an ISP
    // programmer makes of flash that is not erased: refused, not corrupted.
    void ispProgrammersRefusedWhereTheyWouldCorrupt()
    {
        // The boundary lies between 7.1, refused, and 7.2, accepted, and concerns the type
        // "stk500"; the other two types pass with the same 7.1.
        QVERIFY(eepromAddressProblem("stk500", 0x701).has_value());
        // A version that could not be read counts as an affected one, so doubt leads to a refusal.
        QVERIFY(eepromAddressProblem("stk500", std::nullopt).has_value());
        QVERIFY(!eepromAddressProblem("stk500", 0x702));
        QVERIFY(!eepromAddressProblem("usbasp", 0x701));
        QVERIFY(!eepromAddressProblem("arduino", 0x701));
        // The modes decide here: this programmer offers PM_ISP, the next one only PM_SPM, the mode
        // of a bootloader.
        const ProgrammerEntry isp{"usbasp", "PM_TPI | PM_ISP"};
        const ProgrammerEntry bootloader{"arduino", "PM_SPM"};
        const PartMemory m328p{"ATmega328P", 0x8000, 128, "PM_SPM | PM_ISP | PM_HVPP | PM_debugWIRE"};
        // Without an erase, programming flash can turn a 1 into a 0 but not back. 0x5A is
        // 01011010: 0x10 needs just a bit that is already set, so it can be written over it, while
        // 0x21 needs bits 0 and 5, which are both 0.
        const QByteArray program(256, '\x5A');
        const QList<Block> onto{{128, QByteArray(128, '\x10')}};  // clears bits only
        const QList<Block> over{{128, QByteArray(128, '\x21')}};  // sets bit 0x01
        QVERIFY(!flashRewriteProblem(isp, m328p, program, onto));
        QCOMPARE(flashRewriteProblem(isp, m328p, program, over).value_or(QString()).left(50),
                 QString("An ISP programmer cannot rewrite the flash message"));
        // The message names the first byte that cannot be reached. The block starts at 128, which
        // is 0x0080.
        QVERIFY(flashRewriteProblem(isp, m328p, program, over)->contains("byte 0x0080 holds 5A and would need 21"));
        QVERIFY(!flashRewriteProblem(isp, m328p, QByteArray(128, '\xFF'), over));  // erased: past the read is 0xFF too
        // The same rewrite passes through the bootloader, whose modes do not include PM_ISP.
        QVERIFY(!flashRewriteProblem(bootloader, m328p, program, over));
        // The programmer is the ISP one again, but this part's modes do not include PM_ISP, so the
        // rule does not apply to the pair.
        QVERIFY(!flashRewriteProblem(isp, {"AVR128DA48", 0x20000, 512, "PM_SPM | PM_UPDI"}, program, over));
    }

    void firmwareVersionFromTheLog_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("version");  // -1: none
        QTest::addColumn<bool>("writesEeprom");
        // The hardware version comes first and must not be taken for the firmware's.
        QTest::newRow("stock Uno") << "         Hardware Version: 3\n         Firmware Version: 4.4\n" << 0x404 << false;
        QTest::newRow("optiboot 8") << "         Firmware Version: 8.0\n" << 0x800 << true;
        // The minor version is a number of its own, 12 or 0x0C, not decimal digits: 10.12 becomes
        // 0xA0C and ranks above 8.0. Comparing the texts would put "10" before "8".
        QTest::newRow("a later one") << "         Firmware Version: 10.12\n" << 0xA0C << true;
        QTest::newRow("optiboot 6.2") << "         Firmware Version: 6.2\n" << 0x602 << false;
        // An unknown version is refused like an old one, since nothing shows that the bootloader
        // can write EEPROM.
        QTest::newRow("none told") << "avrdude: AVR device initialized\n" << -1 << false;
    }
    void firmwareVersionFromTheLog()
    {
        QFETCH(QString, log);
        QFETCH(int, version);
        QFETCH(bool, writesEeprom);
        const std::optional<int> found = firmwareVersion(log);
        QCOMPARE(found.value_or(-1), version);
        const std::optional<QString> problem = eepromBootloaderProblem(found);
        // No problem reported means that writing is allowed, hence the negation.
        QCOMPARE(!problem, writesEeprom);
        // The wording is checked in two fragments: that nothing was written and which tool would
        // work instead.
        if (problem)
            QVERIFY2(problem->contains("nothing was written") && problem->contains("ISP programmer"), qPrintable(*problem));
        // Independent of the row, so repeated for each. Of these three types only "arduino" is
        // subject to the bootloader's version check.
        QVERIFY(isStk500v1Bootloader("arduino"));
        QVERIFY(!isStk500v1Bootloader("stk500") && !isStk500v1Bootloader("urclock"));
    }

    // Records at any address, as the flash message area needs them; from 0
    // they are the records a saved file has.
    void recordsAtAnAddress_data()
    {
        QTest::addColumn<quint32>("address");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("records");
        QTest::newRow("from 0, as saved") << quint32(0) << QByteArray("HELLO1")
                                          << QByteArray(":0600000048454C4C4F3155\r\n");
        QTest::newRow("the flash area") << quint32(0x7000) << QByteArray("HI1")
                                        << QByteArray(":03700000484931CB\r\n");
        // Records end at multiples of 16, whatever address the data starts at. From 0x700E two
        // bytes reach the boundary at 0x7010, so "AB" and "CD" go into separate records.
        QTest::newRow("in the middle of a record: cut at its end")
            << quint32(0x700E) << QByteArray("ABCD")
            << QByteArray(":02700E004142FD\r\n:027010004344F7\r\n");
        // A record has 16 address bits. Before the byte at 0x10000 a type 04 record sets the upper
        // half to 0001, and a last one sets it back to 0000, so that records added afterwards are
        // not shifted by 64 KiB.
        QTest::newRow("across 64 KiB: extended addresses, then 0 again")
            << quint32(0xFFFF) << QByteArray("AB")
            << QByteArray(":01FFFF0041C0\r\n:020000040001F9\r\n:0100000042BD\r\n:020000040000FA\r\n");
    }
    void recordsAtAnAddress()
    {
        QFETCH(quint32, address);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, records);
        // The last argument is the most bytes a record may hold. The result has no end record, so
        // pieces can be joined before one is added.
        QCOMPARE(QByteArray::fromStdString(hexfile::recordsAt(address, data.toStdString(), 16)), records);
    }

    // One function gives the message's records to a saved file and to the programmer.
    void messageRecordsAreOneFunction()
    {
        // The end marker "1" is appended to the text, making 6 bytes of "HELLO", and the end
        // record closes the file.
        QCOMPARE(QByteArray::fromStdString(hexfile::messageInRecords("HELLO", 16)),
                 QByteArray(":0600000048454C4C4F3155\r\n:00000001FF\r\n"));
        // An address moves the data records; the end record stays the same.
        QCOMPARE(QByteArray::fromStdString(hexfile::messageInRecords("HI", 16, 0x7000)),
                 QByteArray(":03700000484931CB\r\n:00000001FF\r\n"));
        QCOMPARE(hexfile::withMarker("HI"), QByteArray("HI1"));
    }

    // Only the blocks that differ, whole, with the chip's own bytes around the message.
    void changedBlocksOnly_data()
    {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<QByteArray>("wanted");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("blockBytes");
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<int>("changed");
        // 0xFF is what erased memory reads as, and also what stands in for bytes beyond the part
        // that was read.
        const QByteArray erased(64, '\xFF');
        QTest::newRow("the same: nothing") << QByteArray("HELLO1") + erased << QByteArray("HELLO1") << 0 << 16
                                           << QList<int>{} << 0;
        // The count is of bytes that differ, 6, although the block to be written has 16.
        QTest::newRow("onto an erased memory") << erased << QByteArray("HELLO1") << 0 << 16 << QList<int>{0} << 6;
        // Byte 20 is the one that differs, and it lies in the block from 16 to 31.
        QTest::newRow("one byte in the second record")
            << QByteArray(40, 'A') + '1' << QByteArray(20, 'A') + 'B' + QByteArray(19, 'A') + '1' << 0 << 16
            << QList<int>{16} << 1;
        // Bytes 1 and 2 change. The rest of the longer message and its old marker at byte 40 stay,
        // since reading stops at the first marker.
        QTest::newRow("a shorter message: one record")
            << QByteArray(40, 'A') + '1' << QByteArray("AB1") << 0 << 16 << QList<int>{0} << 2;
        QTest::newRow("past the memory read: erased")
            << QByteArray(16, 'X') << QByteArray("HI1") << 16 << 16 << QList<int>{16} << 3;
        // Blocks are counted from address 0, not from the message's start: 130 lies in the page at
        // 128, so the bytes at 128 and 129 are written back as they were.
        QTest::newRow("a flash page in the middle of the program")
            << QByteArray(512, 'P') << QByteArray("HI1") << 130 << 128 << QList<int>{128} << 3;
        // The message takes 200 to 329, the pages 128 to 383. What lies before and after it in
        // those pages has to come from the current contents.
        QTest::newRow("across two pages") << QByteArray(512, 'P') << QByteArray(130, 'M') << 200 << 128
                                          << QList<int>{128, 256} << 130;
    }
    void changedBlocksOnly()
    {
        QFETCH(QByteArray, current);
        QFETCH(QByteArray, wanted);
        QFETCH(int, start);
        QFETCH(int, blockBytes);
        QFETCH(QList<int>, addresses);
        QFETCH(int, changed);
        const Changes changes = changedBlocks(current, wanted, start, blockBytes);
        QCOMPARE(changes.changedBytes, qsizetype(changed));
        QList<int> found;
        // A copy of the memory on which the blocks are carried out, to see what the chip would
        // hold afterwards.
        QByteArray after = current;
        for (const Block &block : changes.blocks) {
            found << int(block.address);
            QCOMPARE(block.bytes.size(), qsizetype(blockBytes));
            // Happens in the row whose message starts at byte 16 of a 16-byte read: the copy grows
            // to 32 bytes, filled as erased memory.
            if (after.size() < block.address + blockBytes)
                after.resize(block.address + blockBytes, '\xFF');
            after.replace(block.address, blockBytes, block.bytes);
        }
        QCOMPARE(found, addresses);
        // Written, the blocks give the message at its place and leave the rest as it was.
        QCOMPARE(after.mid(start, wanted.size()), wanted);
        QCOMPARE(after.left(start), current.left(start));
        // What followed the message before. It is empty where the message reaches past the data
        // read, and the comparison then has nothing to check.
        const QByteArray rest = current.mid(start + wanted.size());
        QCOMPARE(after.mid(start + wanted.size(), rest.size()), rest);
    }

    void blocksAreWholeRecordsOrPages()
    {
        // For EEPROM a block has at least 16 bytes, one record, even if the page is smaller or its
        // size is unknown (0). A larger page takes over, as 64 does below; for flash the page size
        // is used as it is.
        QCOMPARE(blockBytes("eeprom", 4), qsizetype(16));
        QCOMPARE(blockBytes("eeprom", 0), qsizetype(16));
        QCOMPARE(blockBytes("eeprom", 64), qsizetype(64));
        QCOMPARE(blockBytes("flash", 128), qsizetype(128));
        QCOMPARE(blockBytes("flash", 256), qsizetype(256));
    }

    // The flash area: refused before anything runs where it would reach the
    // reset vector's page or the boot section.
    void flashAreaChecked_data()
    {
        QTest::addColumn<qint64>("address");
        QTest::addColumn<qint64>("bootBytes");
        QTest::addColumn<qsizetype>("needed");
        QTest::addColumn<qsizetype>("areaBytes");   // -1: refused
        QTest::addColumn<QString>("problem");
        // The flash has 0x8000 bytes and the last 512 are the boot section, so the area runs from
        // 0x7000 up to 0x7E00: 0xE00 bytes. The casts are needed because a cell must have exactly
        // its column's type.
        QTest::newRow("the default") << qint64(0x7000) << qint64(512) << qsizetype(12) << qsizetype(0xE00) << "";
        // A read needs no room of its own and passes 0, but the address is still checked.
        QTest::newRow("a read") << qint64(0x7000) << qint64(512) << qsizetype(0) << qsizetype(0xE00) << "";
        QTest::newRow("up to the boot section") << qint64(0x7000) << qint64(512) << qsizetype(0xE00)
                                                << qsizetype(0xE00) << "";
        // 0xE01 is 3585, one more than the 3584 available. The limit itself is allowed, as the row
        // before shows.
        QTest::newRow("one byte into the boot section")
            << qint64(0x7000) << qint64(512) << qsizetype(0xE01) << qsizetype(-1)
            << "The message needs 3585 bytes from 0x7000, but the flash message area ends at the boot section at "
               "0x7E00, after 3584 bytes: nothing was written.";
        // The first page has 128 bytes, so 0x40 lies inside it and 0x80 is the lowest address
        // accepted. The area would have been large enough, so the start alone causes the refusal.
        QTest::newRow("the reset vector's page")
            << qint64(0x40) << qint64(512) << qsizetype(12) << qsizetype(-1)
            << "The flash message area at 0x0040 would overlap flash's first page (0x0000 to 0x007F), which holds the "
               "sign program's reset vector: choose an address of 0x0080 or above; nothing was done.";
        QTest::newRow("the second page") << qint64(0x80) << qint64(512) << qsizetype(12) << qsizetype(0x7D80) << "";
        // Refused although nothing is needed: an area that starts past 0x7E00 has no room at all.
        QTest::newRow("in the boot section")
            << qint64(0x7F00) << qint64(512) << qsizetype(0) << qsizetype(-1)
            << "The flash message area at 0x7F00 starts at or past the boot section, which starts at 0x7E00 (the "
               "ATmega328P's last 512 bytes): choose an address below it; nothing was done.";
        // With 0 boot bytes the area runs to the end of the flash: 0x8000 - 0x7000 = 0x1000.
        QTest::newRow("no boot section") << qint64(0x7000) << qint64(0) << qsizetype(0x1000) << qsizetype(0x1000) << "";
    }
    void flashAreaChecked()
    {
        QFETCH(qint64, address);
        QFETCH(qint64, bootBytes);
        QFETCH(qsizetype, needed);
        QFETCH(qsizetype, areaBytes);
        QFETCH(QString, problem);
        Settings settings;
        settings.memory = "flash";
        settings.flashAddress = address;
        settings.bootBytes = bootBytes;
        const AreaCheck check = messageArea(settings, {"ATmega328P", 0x8000, 128}, needed);
        QCOMPARE(check.problem, problem);
        // After a refusal the area means nothing, so it is looked at just for the accepted rows.
        if (areaBytes >= 0) {
            QCOMPARE(check.area.start, qsizetype(address));
            QCOMPARE(check.area.bytes, areaBytes);
        }
        // EEPROM is the whole memory, whatever the flash settings.
        settings.memory = "eeprom";
        // The settings still hold the row's flash address, which may be one that was refused a
        // moment ago.
        QCOMPARE(messageArea(settings, {"ATmega328P", 1024, 4}, 12).area.bytes, qsizetype(1024));
    }

    void numbersAsTheUserGivesThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");  // -1: refused
        QTest::newRow("hex") << "0x7000" << qint64(0x7000);
        // The prefix and the digits are both accepted in either case.
        QTest::newRow("hex, upper case") << "0X7e00" << qint64(0x7E00);
        QTest::newRow("decimal") << "28672" << qint64(28672);
        QTest::newRow("spaces around") << " 512 " << qint64(512);
        // A number must be used up to its last character, so a trailing letter refuses it instead
        // of giving 7000.
        QTest::newRow("hex without 0x") << "7000h" << qint64(-1);
        QTest::newRow("0x alone") << "0x" << qint64(-1);
        QTest::newRow("negative") << "-1" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void numbersAsTheUserGivesThem()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QCOMPARE(parseNumber(text).value_or(-1), value);
    }

    void timeLimitFollowsSizeAndBaud()
    {
        // The slowest real case stays under the limit: 32 KiB of flash four
        // times over at 9600 baud is 137 s on the line.
        QVERIFY(timeLimitMilliseconds(32768, "flash", "9600") > 4 * 32768 * 10 * 1000 / 9600);
        // An empty baud, where avrdude picks the speed itself, is given the same limit as 9600, so
        // the unknown speed does not shorten the time.
        QVERIFY(timeLimitMilliseconds(32768, "flash", "") == timeLimitMilliseconds(32768, "flash", "9600"));
        // For EEPROM the line is not the bottleneck: at 9 ms a byte, 1024 bytes take 9216 ms
        // however high the baud.
        QVERIFY(timeLimitMilliseconds(1024, "eeprom", "115200") > 1024 * 9);  // byte by byte, 9 ms
        QVERIFY(timeLimitMilliseconds(1024, "eeprom", "115200") < timeLimitMilliseconds(1024, "eeprom", "1200"));
    }

    void commandSplitAsAShellWould_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("error");
        // Runs of spaces separate words and add no empty ones at either end. The {file}
        // placeholder passes through as an ordinary word.
        QTest::newRow("words") << QString("  prog  -w {file} ") << QStringList{"prog", "-w", "{file}"} << QString();
        // Inside single quotes the backslash is an ordinary character as well, so \x comes out as
        // two characters.
        QTest::newRow("single quotes keep everything")
            << QString("prog 'a \"b\" $HOME \\x'") << QStringList{"prog", "a \"b\" $HOME \\x"} << QString();
        // Inside double quotes a backslash is dropped before a quote or a dollar sign, but stays
        // before a character that needs no escape, such as x.
        QTest::newRow("double quotes and their escapes")
            << QString("prog \"a \\\"b\\\" \\$HOME \\x\"") << QStringList{"prog", "a \"b\" $HOME \\x"} << QString();
        // Outside quotes a backslash takes the next character literally: the escaped space joins
        // "my prog" into one word, and the escaped ' opens no quote.
        QTest::newRow("a backslash outside quotes") << QString("my\\ prog a\\'b") << QStringList{"my prog", "a'b"}
                                                    << QString();
        QTest::newRow("quotes join a word") << QString("prog --file='{file}'x") << QStringList{"prog", "--file={file}x"}
                                            << QString();
        // A quote starts a word even if nothing is inside it; judging by the collected characters
        // alone would lose this argument.
        QTest::newRow("empty quotes are a word") << QString("prog ''") << QStringList{"prog", ""} << QString();
        // These would mean something to a shell. Here they reach the program as they were typed.
        QTest::newRow("nothing is expanded") << QString("prog ~ * $X `y`") << QStringList{"prog", "~", "*", "$X", "`y`"}
                                             << QString();
        // With an error the word list is empty, so a command that was read halfway cannot be run
        // by mistake.
        QTest::newRow("unclosed '") << QString("prog 'a") << QStringList() << QString("The command has an unclosed ' quote");
        QTest::newRow("unclosed \"") << QString("prog \"a") << QStringList()
                                     << QString("The command has an unclosed \" quote");
        QTest::newRow("a last \\") << QString("prog a\\") << QStringList() << QString("The command ends in a \\");
        QTest::newRow("empty") << QString("   ") << QStringList() << QString("The command is empty");
    }
    void commandSplitAsAShellWould()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        QFETCH(QString, error);
        const SplitCommand split = splitCommand(line);
        QCOMPARE(split.error, error);
        QCOMPARE(split.words, words);
    }

    void fileIsOneArgumentWhateverItsName_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("error");
        // The name holds a space, both kinds of quote and a dollar sign. It comes out whole
        // because the line is split first and the path put in afterwards; the other way round, its
        // quotes would be read as part of the command.
        const QString file = "/tmp/it's a \"sign\" $x/message.hex";
        QTest::newRow("alone") << QString("flash -w {file} -v") << QStringList{"flash", "-w", file, "-v"} << QString();
        QTest::newRow("inside a word") << QString("flash --in={file}") << QStringList{"flash", "--in=" + file}
                                       << QString();
        // Refused, because the program would otherwise run without being told which file to flash.
        QTest::newRow("missing") << QString("flash -w") << QStringList()
                                 << QString("The command has no {file} where the HEX file goes");
    }
    void fileIsOneArgumentWhateverItsName()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        QFETCH(QString, error);
        // The path is written out again because the table's constant is local to the other slot;
        // the two have to stay equal.
        const SplitCommand command = commandFor(line, "/tmp/it's a \"sign\" $x/message.hex");
        QCOMPARE(command.error, error);
        QCOMPARE(command.words, words);
    }

    void messageReadFromTheMemory_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qsizetype>("memoryBytes");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<qsizetype>("leftOut");
        QTest::addColumn<QString>("error");
        const QByteArray erased(1024, '\xFF');
        // The text and its marker take 13 bytes, leaving 1024 - 13 = 1011. The space before the
        // marker belongs to the message and is kept.
        QTest::newRow("a whole eeprom") << readBack(QByteArray("HELLO WORLD 1") + erased.left(1011)) << qsizetype(1024)
                                        << QByteArray("HELLO WORLD ") << qsizetype(1011) << QString();
        // The first marker ends the message, even if another follows: 32 - 3 = 29 bytes are left
        // out.
        QTest::newRow("an older message's rest after the marker")
            << readBack(QByteArray("HI1LO WORLD 1") + erased.left(19)) << qsizetype(32) << QByteArray("HI")
            << qsizetype(29) << QString();
        // The bytes left out are counted from the part's memory, not from the 3 bytes in the file.
        QTest::newRow("the part's memory larger than the file")
            << readBack("HI1") << qsizetype(0x8000) << QByteArray("HI") << qsizetype(0x8000 - 3) << QString();
        QTest::newRow("the part unknown: the file's bytes count")
            << readBack("HI1" + erased.left(61)) << qsizetype(0) << QByteArray("HI") << qsizetype(61) << QString();
        // A marker in the first byte is a valid message without text, unlike a memory that has no
        // marker.
        QTest::newRow("an empty message") << readBack("1" + erased.left(3)) << qsizetype(4) << QByteArray()
                                          << qsizetype(3) << QString();
        // The type 04 record moves the following data to 0x10000. If it were ignored, that "1"
        // would land on address 0 and turn the message into an empty one.
        QTest::newRow("a larger memory's second 64 KiB left out")
            << QByteArray(readBack("HI1") + ":020000040001F9\r\n" + record(0, "1"))
            << qsizetype(0x20000) << QByteArray("HI") << qsizetype(0x20000 - 3) << QString();
        // The file has 64 bytes, but the text names the part's 1024.
        QTest::newRow("erased memory, no message")
            << readBack(erased.left(64)) << qsizetype(1024) << QByteArray() << qsizetype(0)
            << QString("The sign's memory holds no message: there is no end marker (a \"1\") in its 1024 bytes");
        // The byte is counted from 1 and the address from 0, so the third byte is at 0002.
        QTest::newRow("a line break before the marker")
            << readBack("HI\rX1") << qsizetype(1024) << QByteArray() << qsizetype(0)
            << QString("Byte 3 (address 0002) is 0D, which a message line cannot hold");
        // The bytes before the checksum add up to 01 + 48 = 49 in hex, and B7 brings that to 100.
        QTest::newRow("a broken file") << QByteArray(":0100000048B8\r\n:00000001FF\r\n") << qsizetype(1024)
                                       << QByteArray() << qsizetype(0)
                                       << QString("Line 1 has a bad checksum (is B8, should be B7)");
    }
    void messageReadFromTheMemory()
    {
        QFETCH(QByteArray, file);
        QFETCH(qsizetype, memoryBytes);
        QFETCH(QByteArray, message);
        QFETCH(qsizetype, leftOut);
        QFETCH(QString, error);
        // Failures arrive as an exception, so a row with an expected error has to leave through
        // the catch.
        try {
            // The view points into `file` without copying, so that array has to outlive the call.
            const SignMessage read = signMessage(std::string_view(file.constData(), file.size()), memoryBytes);
            // Reached without an exception, so the row must not expect an error. Without this line
            // a wrongly accepted file would be reported merely as a different message.
            QVERIFY2(error.isEmpty(), qPrintable("no error, expected: " + error));
            QCOMPARE(read.bytes, message);
            QCOMPARE(read.leftOut, leftOut);
        } catch (const message::Error &e) {
            // If a row expects success, `error` is empty and this comparison fails, showing the
            // text of the unexpected exception.
            QCOMPARE(e.text(), error);
        }
    }

    void portsAreTheSerialOnes()
    {
        // Stands in for /dev, so the result does not depend on the machine's own devices. The
        // directory is removed when the object goes out of scope.
        QTemporaryDir dev;
        QDir(dev.path()).mkpath("serial/by-id");
        // Opening for writing creates the empty files. ttyUSB1 comes before ttyUSB0 to show that
        // the result is sorted, and sda and ttyS0 are there to be left out.
        for (const QString name : {"ttyUSB1", "ttyUSB0", "ttyACM0", "ttyS0", "sda", "serial/by-id/usb-Arduino_Uno-if00"})
            QFile(dev.filePath(name)).open(QIODevice::WriteOnly);
        // The names under by-id come first, then ttyUSB, then ttyACM. The last entry, "usb", has
        // no file: it is a port name for avrdude and is offered in any case.
        QCOMPARE(serialPorts(dev.path()),
                 (QStringList{dev.filePath("serial/by-id/usb-Arduino_Uno-if00"), dev.filePath("ttyUSB0"),
                              dev.filePath("ttyUSB1"), dev.filePath("ttyACM0"), "usb"}));
    }

    void textsSayWhatHappened()
    {
        // The range ends at the last byte written, not one past it: 512 bytes from 0 end at 511,
        // or 01FF.
        QCOMPARE(writtenText(512, "ATmega328P", "eeprom"),
                 QString("Written and verified: 512 bytes to the ATmega328P's eeprom (0000 to 01FF)."));
        // With a start address and a count of changed bytes the range moves to 0x7000 + 511 =
        // 71FF, and the text tells 14 changed bytes apart from the 512 of the message.
        QCOMPARE(writtenText(512, "ATmega328P", "flash", 0x7000, 14),
                 QString("Written and verified: 14 of 512 bytes changed, to the ATmega328P's flash (7000 to 71FF)."));
        // One byte starts and ends at the same address, and the noun is singular.
        QCOMPARE(unchangedText(1, "ATmega328P", "eeprom"),
                 QString("Nothing to write: the ATmega328P's eeprom holds the message already (1 byte, 0000 to 0000)."));
        QCOMPARE(leftOutText(1), QString("The sign's memory holds 1 more byte after the message's end; it was left out."));
        QCOMPARE(readText(1024, "ATmega328P", "eeprom", 1),
                 QString("Read: 1024 bytes of the ATmega328P's eeprom; the message is 1 byte long."));
        QCOMPARE(handedOverText(1, "flasher"), QString("Written: 1 byte (0000 to 0000) handed to flasher, which ended "
                                                       "without an error."));
        // A capacity of 0 is still named as a number, and "1 byte" keeps its singular.
        QCOMPARE(tooBigText(1, memoryName("ATtiny", "eeprom"), 0),
                 QString("The message needs 1 byte, but the ATtiny's eeprom holds 0: nothing was written."));
        QCOMPARE(portName(Settings()), QString("avrdude's default port"));
        // The mode is octal and includes the file type, 020000 for a character device; the text
        // shows just the permission bits, 0600. Since the group has no access, joining it would
        // not help, so the advice differs from the one for dialout below.
        QCOMPARE(portOwnerOnlyText("/dev/ttyUSB0", "root", 020600),
                 QString("Your user may not use /dev/ttyUSB0: no group may read and write it, only root (mode 0600). A "
                         "udev rule that gives a group read and write access to it, with your user in that group, "
                         "would let you use it."));
        // avrdude's second line suggests -F, which skips the signature check. It is replaced by
        // advice to choose the right part, while the first line is kept as avrdude wrote it.
        QCOMPARE(failedText("avrdude", 1, {"avrdude error: expected signature for ATmega168 is 1E 94 06",
                                           "double check chip or use -F to override this check"}),
                 QString("avrdude failed with exit status 1:\n"
                         "avrdude error: expected signature for ATmega168 is 1E 94 06\n"
                         "The chip's signature is not the chosen part's: choose the part the chip is (scrollhex does "
                         "not override the check)."));
        QCOMPARE(portPermissionText("/dev/ttyUSB0", "dialout"),
                 QString("Your user may not use /dev/ttyUSB0: add it to the group dialout (the port's group) and log "
                         "in again."));
        // The plural changes the pronoun and the verb as well, "they were" against "it was" for a
        // single byte.
        QCOMPARE(leftOutText(982),
                 QString("The sign's memory holds 982 more bytes after the message's end; they were left out."));
        QCOMPARE(tooBigText(1100, memoryName("ATmega328P", "eeprom"), 1024),
                 QString("The message needs 1100 bytes, but the ATmega328P's eeprom holds 1024: nothing was written."));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The include after it brings in
// the generated code for the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestProgrammer)
#include "tst_programmer.moc"
