// The programmer's logic without running anything: avrdude's arguments, its
// progress and errors read, its part entry and lists, a command split as a
// shell would, the message read back from a memory, the ports, the texts.
#include "message/error.h"
#include "programmer/avrdudeoutput.h"
#include "programmer/command.h"
#include "programmer/ports.h"
#include "programmer/readback.h"
#include "programmer/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace programmer;
Q_DECLARE_METATYPE(programmer::Settings)

namespace {

// A data record, checksum and all.
QByteArray record(int address, const QByteArray &data)
{
    QByteArray bytes;
    bytes.append(char(data.size())).append(char(address >> 8)).append(char(address)).append('\0').append(data);
    unsigned sum = 0;
    for (const char c : bytes)
        sum += uchar(c);
    bytes.append(char(-sum));
    return ':' + bytes.toHex().toUpper() + "\r\n";
}

// `memory` as avrdude writes a read-back: records of 32 bytes.
QByteArray readBack(const QByteArray &memory)
{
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

class TestProgrammer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void avrdudeArgumentsAreOneEach_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QStringList>("arguments");
        Settings plain;
        QTest::newRow("avrdude's default port and baud")
            << plain << int(Operation::Write)
            << QStringList{"-c", "arduino", "-p", "m328p", "-U", "eeprom:w:/tmp/a b/message.hex:i"};
        Settings chosen;
        chosen.programmer = "usbasp";
        chosen.part = "m168";
        chosen.port = "/dev/serial/by-id/usb-Arduino Uno";
        chosen.baud = "57600";
        chosen.memory = "flash";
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
        QTest::addColumn<int>("operation");
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<int>("percent");
        QTest::newRow("nothing yet") << int(Operation::Write) << QByteArray("avrdude: AVR device initialized\n") << 0;
        QTest::newRow("writing, half") << int(Operation::Write) << QByteArray("Writing | " + QByteArray(25, '#')) << 25;
        QTest::newRow("written") << int(Operation::Write) << QByteArray("Writing | " + QByteArray(50, '#') + " | 100%") << 50;
        QTest::newRow("verifying, a fifth")
            << int(Operation::Write)
            << QByteArray("Writing | " + QByteArray(50, '#') + " | 100% 0.01s\n\nReading | " + QByteArray(10, '#')) << 60;
        QTest::newRow("written and verified") << int(Operation::Write) << kWriteLog << 100;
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
        for (const char c : log)
            bytes.feed(QByteArray(1, c));
        QCOMPARE(bytes.percent(), percent);
    }

    void errorLinesAreAvrdudesLast_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("signature mismatch")
            << QString("avrdude OS error: ioctl(\"TIOCMGET\"): Inappropriate ioctl for device\n"
                       "avrdude: device signature = 0x1e950f (probably m328p)\n"
                       "avrdude error: expected signature for ATmega168 is 1E 94 06\n"
                       "        double check chip or use -F to override this check\n\n"
                       "avrdude done.  Thank you.\n")
            << QStringList{"avrdude error: expected signature for ATmega168 is 1E 94 06",
                           "double check chip or use -F to override this check"};
        QTest::newRow("only the pseudo-terminal's note")
            << QString("avrdude OS error: ioctl(\"TIOCMGET\"): Inappropriate ioctl for device\n") << QStringList();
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
        const std::optional<PartMemory> part = parsePartMemory(entry, memory);
        QCOMPARE(part.has_value(), bytes != 0);
        if (part) {
            QCOMPARE(part->partName, QString("ATmega328P"));
            QCOMPARE(part->bytes, bytes);
        }
    }

    void choicesFromAvrdudesLists()
    {
        const QList<Choice> choices = parseChoices("\nValid programmers are:\n"
                                                   "  arduino            = Arduino for bootloader using STK500 v1 protocol\n"
                                                   "  usbasp             = USBasp, http://www.fischl.de/usbasp/\n");
        QCOMPARE(choices.size(), 2);
        QCOMPARE(choices[1].id, QString("usbasp"));
        QCOMPARE(choices[0].description, QString("Arduino for bootloader using STK500 v1 protocol"));
    }

    void commandSplitAsAShellWould_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("error");
        QTest::newRow("words") << QString("  prog  -w {file} ") << QStringList{"prog", "-w", "{file}"} << QString();
        QTest::newRow("single quotes keep everything")
            << QString("prog 'a \"b\" $HOME \\x'") << QStringList{"prog", "a \"b\" $HOME \\x"} << QString();
        QTest::newRow("double quotes and their escapes")
            << QString("prog \"a \\\"b\\\" \\$HOME \\x\"") << QStringList{"prog", "a \"b\" $HOME \\x"} << QString();
        QTest::newRow("a backslash outside quotes") << QString("my\\ prog a\\'b") << QStringList{"my prog", "a'b"}
                                                    << QString();
        QTest::newRow("quotes join a word") << QString("prog --file='{file}'x") << QStringList{"prog", "--file={file}x"}
                                            << QString();
        QTest::newRow("empty quotes are a word") << QString("prog ''") << QStringList{"prog", ""} << QString();
        QTest::newRow("nothing is expanded") << QString("prog ~ * $X `y`") << QStringList{"prog", "~", "*", "$X", "`y`"}
                                             << QString();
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
        const QString file = "/tmp/it's a \"sign\" $x/message.hex";
        QTest::newRow("alone") << QString("flash -w {file} -v") << QStringList{"flash", "-w", file, "-v"} << QString();
        QTest::newRow("inside a word") << QString("flash --in={file}") << QStringList{"flash", "--in=" + file}
                                       << QString();
        QTest::newRow("missing") << QString("flash -w") << QStringList()
                                 << QString("The command has no {file} where the HEX file goes");
    }
    void fileIsOneArgumentWhateverItsName()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        QFETCH(QString, error);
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
        QTest::newRow("a whole eeprom") << readBack(QByteArray("HELLO WORLD 1") + erased.left(1011)) << qsizetype(1024)
                                        << QByteArray("HELLO WORLD ") << qsizetype(1011) << QString();
        QTest::newRow("an older message's rest after the marker")
            << readBack(QByteArray("HI1LO WORLD 1") + erased.left(19)) << qsizetype(32) << QByteArray("HI")
            << qsizetype(29) << QString();
        QTest::newRow("the part's memory larger than the file")
            << readBack("HI1") << qsizetype(0x8000) << QByteArray("HI") << qsizetype(0x8000 - 3) << QString();
        QTest::newRow("the part unknown: the file's bytes count")
            << readBack("HI1" + erased.left(61)) << qsizetype(0) << QByteArray("HI") << qsizetype(61) << QString();
        QTest::newRow("an empty message") << readBack("1" + erased.left(3)) << qsizetype(4) << QByteArray()
                                          << qsizetype(3) << QString();
        QTest::newRow("a larger memory's second 64 KiB left out")
            << QByteArray(readBack("HI1") + ":020000040001F9\r\n" + record(0, "1"))
            << qsizetype(0x20000) << QByteArray("HI") << qsizetype(0x20000 - 3) << QString();
        QTest::newRow("erased memory, no message")
            << readBack(erased.left(64)) << qsizetype(1024) << QByteArray() << qsizetype(0)
            << QString("The sign's memory holds no message: there is no end marker (a \"1\") in its 1024 bytes");
        QTest::newRow("a line break before the marker")
            << readBack("HI\rX1") << qsizetype(1024) << QByteArray() << qsizetype(0)
            << QString("Byte 3 (address 0002) is 0D, which a message line cannot hold");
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
        try {
            const SignMessage read = signMessage(std::string_view(file.constData(), file.size()), memoryBytes);
            QVERIFY2(error.isEmpty(), qPrintable("no error, expected: " + error));
            QCOMPARE(read.bytes, message);
            QCOMPARE(read.leftOut, leftOut);
        } catch (const message::Error &e) {
            QCOMPARE(e.text(), error);
        }
    }

    void portsAreTheSerialOnes()
    {
        QTemporaryDir dev;
        QDir(dev.path()).mkpath("serial/by-id");
        for (const QString name : {"ttyUSB1", "ttyUSB0", "ttyACM0", "ttyS0", "sda", "serial/by-id/usb-Arduino_Uno-if00"})
            QFile(dev.filePath(name)).open(QIODevice::WriteOnly);
        QCOMPARE(serialPorts(dev.path()),
                 (QStringList{dev.filePath("serial/by-id/usb-Arduino_Uno-if00"), dev.filePath("ttyUSB0"),
                              dev.filePath("ttyUSB1"), dev.filePath("ttyACM0"), "usb"}));
    }

    void textsSayWhatHappened()
    {
        QCOMPARE(writtenText(512, "ATmega328P", "eeprom"),
                 QString("Written and verified: 512 bytes to the ATmega328P's eeprom (0000 to 01FF)."));
        QCOMPARE(portPermissionText("/dev/ttyUSB0", "dialout"),
                 QString("Your user may not use /dev/ttyUSB0: add it to the group dialout (the port's group) and log "
                         "in again."));
        QCOMPARE(leftOutText(982),
                 QString("The sign's memory holds 982 more bytes after the message's end; they were left out."));
        QCOMPARE(tooBigText(1100, memoryName("ATmega328P", "eeprom"), 1024),
                 QString("The message needs 1100 bytes, but the ATmega328P's eeprom holds 1024: nothing was written."));
    }
};

QTEST_GUILESS_MAIN(TestProgrammer)
#include "tst_programmer.moc"
