// The message through the real avrdude 7.1 onto the emulated chip and back,
// and each way that can fail, as the window and the command line run it.
#include "stk500/emulator.h"

#include "hexfile/hexexport.h"
#include "hexfile/hexread.h"
#include "programmer/run.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

using namespace programmer;

namespace {

// How long a run may take; reached only when something hangs.
constexpr int kRunMilliseconds = 120000;

Settings settingsFor(const Emulator &chip, const QString &memory = "eeprom")
{
    Settings settings;
    settings.port = chip.port();
    settings.memory = memory;
    return settings;
}

// Runs `request` to its end.
Outcome runToEnd(const Request &request)
{
    Run run(request);
    QSignalSpy finished(&run, &Run::finished);
    run.start();
    if (!finished.wait(kRunMilliseconds))
        qFatal("the run did not end");
    return run.outcome();
}

QByteArray messageOf(int bytes)
{
    QByteArray message;
    while (message.size() < bytes)
        message += "HELLO WORLD ";
    return message.left(bytes);
}

// What a sign's chip holds before it is programmed: firmware in every byte
// of flash, none of them erased (0xFF), and data of its own in EEPROM.
QByteArray firmware()
{
    QByteArray bytes(32 * 1024, 0);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(0x30 + i % 40);
    return bytes;
}
const QByteArray kOldEeprom(1024, 'e');
// A message whose bytes with the marker fill five EEPROM pages, and part of
// the first flash page.
const QByteArray kText("HELLO WORLD HELLO W");
const QByteArray kMessage = kText + '1';

QByteArray overlaid(QByteArray bytes, int at, const QByteArray &over)
{
    bytes.replace(at, over.size(), over);
    return bytes;
}

QStringList pageWrites(const char *format, int pages, int step)
{
    QStringList lines;
    for (int page = 0; page < pages; ++page)
        lines << QString::asprintf(format, page * step);
    return lines;
}

} // namespace

class TestAvrdude : public QObject {
    Q_OBJECT

    QTemporaryDir temp_;  // TMPDIR of the runs, to see their files go

private Q_SLOTS:
    void initTestCase()
    {
        if (findAvrdude().isEmpty())
            QFAIL("needs avrdude (apt-get install avrdude)");
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
    }

    void cleanup()
    {
        // Every run removes its private folder.
        QCOMPARE(QDir(temp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void writtenVerifiedAndReadBack_data()
    {
        QTest::addColumn<QString>("memory");
        QTest::addColumn<int>("messageBytes");
        QTest::addColumn<qsizetype>("memoryBytes");
        QTest::newRow("eeprom") << QString("eeprom") << 300 << qsizetype(1024);
        QTest::newRow("eeprom, full") << QString("eeprom") << 1023 << qsizetype(1024);
        // The flash message area, from 0x7000 to the boot section at 0x7E00.
        QTest::newRow("flash") << QString("flash") << 700 << qsizetype(0xE00);
    }
    void writtenVerifiedAndReadBack()
    {
        QFETCH(QString, memory);
        QFETCH(int, messageBytes);
        QFETCH(qsizetype, memoryBytes);
        Emulator chip;
        QVERIFY(chip.ready());
        const QByteArray message = messageOf(messageBytes);
        const Outcome written = runToEnd({settingsFor(chip, memory), Operation::Write, message});
        const qsizetype start = memory == "flash" ? 0x7000 : 0;
        QCOMPARE(written.text, writtenText(messageBytes + 1, "ATmega328P", memory, start, messageBytes + 1));
        QCOMPARE(int(written.status), int(Outcome::Status::Done));
        QCOMPARE(chip.memory(memory).mid(start, messageBytes + 1), message + '1');

        const Outcome read = runToEnd({settingsFor(chip, memory), Operation::Read, {}});
        QCOMPARE(int(read.status), int(Outcome::Status::Done));
        QCOMPARE(read.message.bytes, message);
        QCOMPARE(read.message.leftOut, memoryBytes - messageBytes - 1);
        const QString readText = programmer::readText(memoryBytes, "ATmega328P", memory, messageBytes);
        QCOMPARE(read.text, read.message.leftOut > 0 ? readText + '\n' + leftOutText(read.message.leftOut) : readText);
    }

    // Open HEX file takes avrdude's own read-back of the whole memory.
    void avrdudesReadBackOpens()
    {
        Emulator chip;
        QVERIFY(chip.ready());
        QCOMPARE(int(runToEnd({settingsFor(chip), Operation::Write, "HELLO WORLD "}).status), int(Outcome::Status::Done));
        QTemporaryDir folder;
        const QString file = folder.filePath("memory.hex");
        QProcess avrdude;
        avrdude.setProcessChannelMode(QProcess::MergedChannels);
        avrdude.start(findAvrdude(), avrdudeArguments(settingsFor(chip), Operation::Read, file));
        QVERIFY(avrdude.waitForFinished(kRunMilliseconds));
        QVERIFY2(avrdude.exitCode() == 0, avrdude.readAll().constData());
        QFile hex(file);
        QVERIFY(hex.open(QIODevice::ReadOnly));
        const QByteArray bytes = hex.readAll();
        QCOMPARE(hexfile::readMessage(bytes.toStdString()).text, QByteArray("HELLO WORLD \r\n"));
    }

    void tooBigIsRefusedBeforeAvrdudeRuns()
    {
        Emulator chip;
        QVERIFY(chip.ready());
        const Outcome outcome = runToEnd({settingsFor(chip), Operation::Write, messageOf(1024)});
        QCOMPARE(int(outcome.status), int(Outcome::Status::Refused));
        QCOMPARE(outcome.text, tooBigText(1025, "the ATmega328P's eeprom", 1024));
        QCOMPARE(outcome.log, QString());
        QCOMPARE(chip.eeprom(), QByteArray(1024, '\xFF'));
    }

    void wrongPartGivesAvrdudesError()
    {
        Emulator chip;
        QVERIFY(chip.ready());
        Settings settings = settingsFor(chip);
        settings.part = "m168";
        const Outcome outcome = runToEnd({settings, Operation::Write, "HELLO "});
        QCOMPARE(int(outcome.status), int(Outcome::Status::Failed));
        QCOMPARE(outcome.exitStatus, 1);
        QCOMPARE(outcome.text, QString("avrdude failed with exit status 1:\n"
                                       "avrdude error: expected signature for ATmega168 is 1E 94 06\n"
                                       "The chip's signature is not the chosen part's: choose the part the chip is "
                                       "(scrollhex does not override the check)."));
        QVERIFY(outcome.log.contains("device signature = 0x1e950f"));
        QCOMPARE(chip.eeprom(), QByteArray(1024, '\xFF'));
    }

    void cancelStopsAvrdudeInTheMiddle()
    {
        // 250 pages of 4 bytes, 40 ms each: ten seconds unless stopped.
        Emulator chip({"--page-delay-ms", "40"});
        QVERIFY(chip.ready());
        const QByteArray message = messageOf(999);
        Run run({settingsFor(chip), Operation::Write, message});
        QSignalSpy finished(&run, &Run::finished);
        // Once it writes: the chip is read first, a third of the bars.
        connect(&run, &Run::progressed, &run, [&run](int percent) {
            if (percent >= 40)
                run.cancel();
        });
        run.start();
        QVERIFY(finished.wait(kRunMilliseconds));
        QCOMPARE(int(run.outcome().status), int(Outcome::Status::Cancelled));
        QCOMPARE(run.outcome().text, cancelledText(Operation::Write));
        // The emulator saw the write begin and not end.
        const QByteArray held = chip.eeprom();
        QVERIFY2(held.startsWith(message.left(40)), held.left(60).constData());
        QCOMPARE(held.mid(message.size() - 4, 5), QByteArray(5, '\xFF'));
    }

    // An avrdude that misbehaves, as a script on PATH that knows the part:
    // each fault is told in its own words, the output kept to its tail.
    void misbehavingAvrdude_data()
    {
        QTest::addColumn<QByteArray>("behaviour");  // after the part's and programmer's entries
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("timeLimit");
        QTest::addColumn<QString>("text");
        QTest::newRow("hangs: stopped at the time limit")
            << QByteArray("exec sleep 600\n") << int(Operation::Write) << 1500 << timedOutText("avrdude", 1500, false);
        QTest::newRow("a read-back over the HEX file limit")
            << QByteArray("for a; do case $a in eeprom:r:*) f=${a#eeprom:r:}; f=${f%:i}; "
                          "head -c 16777300 /dev/zero | tr '\\0' 0 >\"$f\";; esac; done\n")
            << int(Operation::Read) << 0
            << QString("avrdude's read-back is larger than a HEX file may be (16777216 bytes)");
        QTest::newRow("50 MB on one line, no newline at the end")
            << QByteArray("head -c 50000000 /dev/zero | tr '\\0' x; printf '\\navrdude error: gone'; exit 1\n")
            << int(Operation::Read) << 0 << QString("avrdude failed with exit status 1:\navrdude error: gone");
    }
    void misbehavingAvrdude()
    {
        QFETCH(QByteArray, behaviour);
        QFETCH(int, operation);
        QFETCH(int, timeLimit);
        QFETCH(QString, text);
        QTemporaryDir bin;
        QFile script(bin.filePath("avrdude"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "case \"$2\" in */St)\n"
                     "  printf '.pt\\tATmega328P\\tdesc\\t\"ATmega328P\"\\n.ptmm\\tATmega328P\\teeprom\\tsize\\t1024\\n'\n"
                     "  printf '.prog\\tx\\ttype\\t\"usbasp\"\\n'; exit 0;;\n"
                     "esac\n"
                     + behaviour);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        Request request{Settings(), Operation(operation), "HELLO"};
        request.timeLimitMilliseconds = timeLimit;
        const Outcome outcome = runToEnd(request);
        qputenv("PATH", path);
        QCOMPARE(int(outcome.status), int(Outcome::Status::Failed));
        QCOMPARE(outcome.text, text);
        QVERIFY(outcome.log.size() <= kLogTailBytes);
    }

    // avrdude 7.1 itself, as a user runs it, on each programmer a sign may
    // have: what it says, what the chip did (its record, reads left out),
    // and what each memory holds afterwards.
    void eachProgrammerDoesWhatItsChipDoes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("memory");
        QTest::addColumn<QString>("avrdudeSays");
        QTest::addColumn<QStringList>("chipDid");
        QTest::addColumn<QByteArray>("flashAfter");
        QTest::addColumn<QByteArray>("eepromAfter");
        const QStringList arduino{"-c", "arduino"}, isp{"-c", "stk500v1", "-b", "19200"};
        const QByteArray flash = firmware();
        // avrdude fills the rest of a page it writes from what the chip holds.
        const QByteArray flashWritten = overlaid(flash, 0, kMessage);
        const QStringList flashPage{"erase flash 0000 128", "write flash 0000 128"};

        QTest::newRow("optiboot 8, eeprom") << "optiboot8" << arduino << "eeprom" << "20 bytes of eeprom verified"
                                            << pageWrites("write eeprom %04X 4", 5, 4) << flash
                                            << overlaid(kOldEeprom, 0, kMessage);
        // The stock Uno's bootloader puts every EEPROM page into flash, over
        // the firmware's first page, and reads flash back.
        QStringList intoFlash;
        for (int page = 0; page < 5; ++page)
            intoFlash << "erase flash 0000 128" << QString::asprintf("write flash %04X 4", page * 4);
        QByteArray lastPageInFlash(128, 0);
        lastPageInFlash.replace(16, 4, kMessage.mid(16));
        QTest::newRow("optiboot 4.4, eeprom") << "optiboot4" << arduino << "eeprom" << "verification mismatch"
                                              << intoFlash << overlaid(flash, 0, lastPageInFlash) << kOldEeprom;
        // The bootloaders ignore avrdude's chip erase: the rest of the firmware stays.
        QTest::newRow("optiboot 8, flash") << "optiboot8" << arduino << "flash" << "20 bytes of flash verified"
                                           << flashPage << flashWritten << kOldEeprom;
        QTest::newRow("optiboot 8, flash, -D") << "optiboot8" << (arduino + QStringList{"-D"}) << "flash"
                                               << "20 bytes of flash verified" << flashPage << flashWritten
                                               << kOldEeprom;
        // -c urclock drives optiboot too, told its size and that it has EEPROM.
        QTest::newRow("urclock on optiboot 8, eeprom")
            << "optiboot8" << QStringList{"-c", "urclock", "-xbootsize=512", "-xeepromrw"} << "eeprom"
            << "20 bytes of eeprom verified" << pageWrites("write eeprom %04X 4", 5, 4) << flash
            << overlaid(kOldEeprom, 0, kMessage);
        QTest::newRow("optiboot 4.4, flash") << "optiboot4" << arduino << "flash" << "20 bytes of flash verified"
                                             << flashPage << flashWritten << kOldEeprom;
        // Through ArduinoISP the chip erase is the chip's: all flash, and
        // EEPROM with the EESAVE fuse unprogrammed.
        QTest::newRow("ArduinoISP, flash") << "arduinoisp" << isp << "flash" << "20 bytes of flash verified"
                                           << QStringList{"chip-erase", "write flash 0000 128"}
                                           << overlaid(QByteArray(flash.size(), '\xFF'), 0, kMessage)
                                           << QByteArray(1024, '\xFF');
        // Without the erase, a page written over the firmware holds the AND of both.
        QByteArray anded = flash;
        for (int i = 0; i < kMessage.size(); ++i)
            anded[i] = char(flash[i] & kMessage[i]);
        QTest::newRow("ArduinoISP, flash, -D") << "arduinoisp" << (isp + QStringList{"-D"}) << "flash"
                                               << "verification mismatch" << QStringList{"write flash 0000 128"}
                                               << anded << kOldEeprom;
        // avrdude 7.1 gives -c stk500v1 EEPROM byte addresses, which the
        // sketch takes as word addresses: every page lands at twice its
        // address, and reads back from there, so avrdude verifies it.
        QByteArray spread = kOldEeprom;
        for (int page = 0; page < 5; ++page)
            spread.replace(page * 8, 4, kMessage.mid(page * 4, 4));
        QTest::newRow("ArduinoISP, eeprom") << "arduinoisp" << isp << "eeprom" << "20 bytes of eeprom verified"
                                            << pageWrites("write eeprom %04X 4", 5, 8) << flash << spread;
        // A board at another rate than avrdude's hears only framing errors.
        QTest::newRow("optiboot 8, another baud rate")
            << "optiboot8" << (arduino + QStringList{"-b", "57600", "-x", "attempts=1"}) << "eeprom"
            << "programmer is not responding" << QStringList() << flash << kOldEeprom;
    }
    void eachProgrammerDoesWhatItsChipDoes()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, options);
        QFETCH(QString, memory);
        QFETCH(QString, avrdudeSays);
        QFETCH(QStringList, chipDid);
        QFETCH(QByteArray, flashAfter);
        QFETCH(QByteArray, eepromAfter);
        const bool isp = mode == "arduinoisp";
        Emulator chip({"--mode", mode, "--baud", isp ? "19200" : "115200"}, {{"flash", firmware()}, {"eeprom", kOldEeprom}});
        QVERIFY(chip.ready());
        QTemporaryDir folder;
        const QString file = folder.filePath("message.hex");
        hexfile::exportInRecords(kText, files::OutputTarget(file), 16);

        QProcess avrdude;
        avrdude.setProcessChannelMode(QProcess::MergedChannels);
        avrdude.start(findAvrdude(), options + QStringList{"-p", "m328p", "-P", chip.port(), "-U",
                                                           memory + ":w:" + file + ":i"});
        QVERIFY(avrdude.waitForFinished(kRunMilliseconds));
        const QString said = QString::fromLocal8Bit(avrdude.readAll());
        QVERIFY2(said.contains(avrdudeSays), qPrintable(said));
        QCOMPARE(avrdude.exitCode(), avrdudeSays.contains("verified") ? 0 : 1);

        QStringList did;
        for (const QByteArray &line : chip.record())
            if (!line.startsWith("read "))
                did << QString::fromLatin1(line);
        QCOMPARE(did, chipDid);
        QCOMPARE(chip.flash(), flashAfter);
        QCOMPARE(chip.eeprom(), eepromAfter);
    }

    // The chip's time is spent, and counted in the floor the benchmarks take:
    // five EEPROM pages of 4 bytes at 3.6 ms a byte at the least.
    void writesTakeTheChipsTime()
    {
        QTemporaryDir folder;
        const QString stats = folder.filePath("stats");
        Emulator chip({"--stats", stats});
        QVERIFY(chip.ready());
        const QString file = folder.filePath("message.hex");
        hexfile::exportInRecords(kText, files::OutputTarget(file), 16);
        QElapsedTimer elapsed;
        elapsed.start();
        QProcess avrdude;
        avrdude.start(findAvrdude(), {"-c", "arduino", "-p", "m328p", "-P", chip.port(), "-U", "eeprom:w:" + file + ":i"});
        QVERIFY(avrdude.waitForFinished(kRunMilliseconds));
        const qint64 tookUs = elapsed.nsecsElapsed() / 1000;
        QCOMPARE(avrdude.exitCode(), 0);
        QFile floor(stats);
        QVERIFY(floor.open(QIODevice::ReadOnly));
        const QList<QByteArray> words = floor.readAll().simplified().split(' ');
        QCOMPARE(words.value(0), QByteArray("floor-us"));
        const qint64 floorUs = words.value(1).toLongLong();
        QVERIFY2(floorUs >= 5 * 4 * 3600, words.value(1).constData());
        QVERIFY2(tookUs >= floorUs, qPrintable(QString("%1 us for a floor of %2 us").arg(tookUs).arg(floorUs)));
    }

    void avrdudeNotOnPath()
    {
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        qputenv("PATH", QFile::encodeName(empty.path()));
        const Outcome outcome = runToEnd({Settings(), Operation::Write, "HELLO "});
        qputenv("PATH", path);
        QCOMPARE(int(outcome.status), int(Outcome::Status::Refused));
        QCOMPARE(outcome.text, QString("avrdude is not installed. On Debian: apt-get install avrdude"));
    }

    // Another programmer: a stub that records its arguments and the file it got.
    void customCommandGetsTheFileAsOneArgument()
    {
        QTemporaryDir stubFolder;
        const QString stub = stubFolder.filePath("my flasher");
        const QString record = stubFolder.filePath("arguments");
        QFile script(stub);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "out=$1; shift\n"
                     "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >\"$out\"\n"
                     "cat \"$2\" >>\"$out\"\n"
                     "echo 'flashing...'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The temporary folder's name has spaces and quotes of both kinds.
        QTemporaryDir odd(temp_.path() + "/it's a \"sign\" XXXXXX");
        qputenv("TMPDIR", QFile::encodeName(odd.path()));
        Settings settings;
        settings.custom = true;
        settings.command = "'" + stub + "' '" + record + "' -w {file}";
        Run run({settings, Operation::Write, "HI"});
        QSignalSpy finished(&run, &Run::finished);
        QSignalSpy progressed(&run, &Run::progressed);
        run.start();
        QVERIFY(finished.wait(kRunMilliseconds));
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
        const Outcome &outcome = run.outcome();
        QCOMPARE(int(outcome.status), int(Outcome::Status::Done));
        QCOMPARE(outcome.text, handedOverText(3, stub));
        QCOMPARE(outcome.log, QString("flashing...\n"));
        QCOMPARE(progressed.first().first().toInt(), -1);
        QFile recorded(record);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = recorded.readAll().split('\n');
        QCOMPARE(lines[0], QByteArray("-w"));
        QVERIFY2(lines[1].startsWith(QFile::encodeName(odd.path() + "/scrollhex-")), lines[1].constData());
        QVERIFY(lines[1].endsWith("/message.hex"));
        QCOMPARE(lines.mid(2).join('\n'), QByteArray(":030000004849313B\r\n:00000001FF\r\n"));
        QCOMPARE(QDir(odd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestAvrdude)
#include "tst_avrdude.moc"
