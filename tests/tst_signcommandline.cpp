// scrollhex --program and --read-sign, run as a user runs them, through the
// real avrdude onto the emulated chip: exit status, standard error, the
// chip's bytes and OUT.
#include "signprogram.h"
#include "stk500/emulator.h"

#include "programmer/plan.h"
#include "programmer/settings.h"
#include "programmer/store.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

// Standard output and standard error are kept apart, because OUT may be standard output and must
// then hold nothing but the HEX text.
struct Result {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The program without a display, its configuration in `config`.
Result run(const QString &dir, const QStringList &arguments, const QString &config,
           const QByteArray &path = qgetenv("PATH"))
{
    // The child gets its own environment and folder, while the test's own stay as they are.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With neither display variable set, a run that tried to open a window would fail here even on
    // a desktop.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // Keeps the settings of whoever runs the tests out of the results, and lets a test put saved
    // settings in place.
    env.insert("XDG_CONFIG_HOME", config);
    // Given by the caller, so that a test can hide avrdude or put a script in front of it.
    env.insert("PATH", QString::fromLocal8Bit(path));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral(SCROLLHEX_PROGRAM), arguments);
    // Two minutes, as avrdude talks to the emulated chip at serial speed. A run that hangs ends
    // the whole test program, not just one test.
    if (!process.waitForFinished(120000))
        qFatal("scrollhex did not end");
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Replaces what the file held. A failure ends the test program, since the tests would otherwise
// run on wrong input.
void write(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

// A file that is not there reads as empty, so a missing OUT shows up as a difference in the
// comparison.
QByteArray read(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// HELLO, WORLD in records of 16, as --read-sign writes it.
const QByteArray kHelloWorld16 = ":0B00000048454C4C4F574F524C4431C8\r\n:00000001FF\r\n";

} // namespace

// The tests share one temporary folder, which is the working folder of each run, so relative names
// such as msg.txt lead into it. The tests that need a chip start an emulator of their own, so
// nothing written to one chip reaches another test.
class TestSignCommandLine : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString config_;

private Q_SLOTS:
    // QTest calls this before each test and before each row of a table.
    void init()
    {
        config_ = dir_.filePath("config");
        // Settings saved by an earlier test would otherwise become the defaults of the next one.
        QDir(config_).removeRecursively();
        // Ten characters without the line breaks; with the end marker the message is 11 bytes, the
        // number met throughout the tests.
        write(dir_.filePath("msg.txt"), "HELLO\r\nWORLD\r\n");
    }

    // Written, verified and read back, to a file and to standard output.
    void programAndReadBack_data()
    {
        QTest::addColumn<QString>("memory");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("out");
        QTest::newRow("eeprom, a text file, OUT a file") << "eeprom" << "msg.txt" << "back.hex";
        QTest::newRow("flash, a HEX file, OUT standard output") << "flash" << "msg.hex" << "-";
    }
    void programAndReadBack()
    {
        QFETCH(QString, memory);
        QFETCH(QString, file);
        QFETCH(QString, out);
        // The message split into records of 5 and 6 bytes. Reading back must give one record of
        // 11, so the result cannot be a mere copy of this file.
        write(dir_.filePath("msg.hex"), ":0500000048454C4C4F87\r\n:06000500574F524C44313C\r\n:00000001FF\r\n");
        Emulator chip;
        QVERIFY(chip.ready());
        // Both runs get the same port and memory, so the second reads what the first wrote.
        const QStringList where{"--port", chip.port(), "--memory", memory};
        const Result program = run(dir_.path(), QStringList{"--program", file} + where, config_);
        QVERIFY2(program.status == 0, program.err.constData());
        QCOMPARE(program.out, QByteArray());
        // The full bar shows that avrdude's own progress is passed on to standard error.
        QVERIFY(program.err.contains("Writing | ##################################################"));
        // Without an address given, the message goes to 0x7000 in flash and to 0 in the EEPROM.
        const qsizetype start = memory == "flash" ? 0x7000 : 0;
        QVERIFY2(program.err.endsWith(programmer::writtenText(11, "ATmega328P", memory, start, 11).toUtf8() + '\n'),
                 program.err.constData());
        // Takes one byte more than the message: it must still be FF, so the write did not run past
        // the marker.
        QCOMPARE(chip.memory(memory).mid(start, 12), QByteArray("HELLOWORLD1\xFF"));

        const Result back = run(dir_.path(), QStringList{"--read-sign", out} + where, config_);
        QVERIFY2(back.status == 0, back.err.constData());
        QCOMPARE(out == "-" ? back.out : read(dir_.filePath(out)), kHelloWorld16);
        // What was read but is not part of the message: 1024 - 11 = 1013 bytes of EEPROM, or 3584
        // - 11 = 3573 of flash, whose area runs from 0x7000 to the boot section at 0x7E00.
        const qsizetype leftOut = (memory == "eeprom" ? 1024 : 0xE00) - 11;
        QVERIFY(back.err.endsWith(programmer::leftOutText(leftOut).toUtf8() + '\n'));
    }

    // What a write leaves on a chip whose flash holds a sign program, by the
    // board's bootloader or programmer and the memory: the message where it
    // belongs, every byte outside the blocks it touches as it was, never a
    // chip erase; and what is refused before anything is written.
    void programKeepsTheSignsProgram_data()
    {
        // The columns are the kind of bootloader or programmer the emulator plays, the options
        // added to the run, the closing line of a refusal and the writes and erases the chip must
        // have seen.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("lastLine");   // PORT for the port; empty: written
        QTest::addColumn<QStringList>("changes");   // the record's writes and erases
        const QString eeprom = "eeprom", flash = "flash";
        // The 11 bytes lie in one page of 128, which is erased and written by itself.
        const QStringList flashPage{"erase flash 7000 128", "write flash 7000 128"};
        // Sixteen bytes in steps of 4: the message ends at address 000A, and the rest of its block
        // of 16 is written along with it.
        const QStringList eepromRecord{"write eeprom 0000 4", "write eeprom 0004 4", "write eeprom 0008 4",
                                       "write eeprom 000C 4"};
        QTest::newRow("stock Uno bootloader, flash area") << "optiboot4" << QStringList{"--memory", "flash"}
                                                          << QByteArray() << flashPage;
        QTest::newRow("optiboot 8, flash area") << "optiboot8" << QStringList{"--memory", "flash"} << QByteArray()
                                                << flashPage;
        QTest::newRow("optiboot 8, eeprom") << "optiboot8" << QStringList{"--memory", "eeprom"} << QByteArray()
                                            << eepromRecord;
        // avrdude 7.1 sends it EEPROM addresses the sketch doubles.
        QTest::newRow("Arduino as ISP, eeprom: refused")
            << "arduinoisp" << QStringList{"--programmer", "stk500v1", "--baud", "19200"}
            << ("scrollhex: " + programmer::eepromAddressProblem("stk500", 0x701)->toUtf8()) << QStringList{};
        // Over ISP a page can only be written erased; a chip erase would wipe the program.
        QTest::newRow("Arduino as ISP, flash over the program: refused")
            << "arduinoisp" << QStringList{"--programmer", "stk500v1", "--baud", "19200", "--memory", "flash"}
            << QByteArray("scrollhex: An ISP programmer cannot rewrite the flash message area without erasing the "
                          "whole chip, which would wipe the sign's program (byte 0x7000 holds 73 and would need 48): "
                          "nothing was written. Write it through the board's bootloader (programmer arduino), which "
                          "rewrites pages alone.")
            << QStringList{};
        QTest::newRow("stock Uno bootloader, eeprom: refused")
            << "optiboot4" << QStringList{"--memory", "eeprom"}
            << ("scrollhex: " + programmer::eepromBootloaderProblem(0x404)->toUtf8()) << QStringList{};
        // The address is given in decimal here: 64 is 0x0040, inside the first page of 128 bytes.
        QTest::newRow("flash area over the reset vector's page: refused")
            << "optiboot8" << QStringList{"--memory", "flash", "--flash-address", "64"}
            << QByteArray("scrollhex: The flash message area at 0x0040 would overlap flash's first page (0x0000 to "
                          "0x007F), which holds the sign program's reset vector: choose an address of 0x0080 or "
                          "above; nothing was done.")
            << QStringList{};
        // From 0x7DF8 to 0x7E00 there are 8 bytes, 3 fewer than the message needs.
        QTest::newRow("flash area into the boot section: refused")
            << "optiboot8" << QStringList{"--memory", "flash", "--flash-address", "0x7DF8"}
            << QByteArray("scrollhex: The message needs 11 bytes from 0x7DF8, but the flash message area ends at the "
                          "boot section at 0x7E00, after 8 bytes: nothing was written.")
            << QStringList{};
        // The part has 32768 bytes of flash, so a boot section of 4096 starts at 0x7000, just
        // where the message area starts by default. An equal address is refused too.
        QTest::newRow("a boot section over the flash area: refused")
            << "optiboot8" << QStringList{"--memory", "flash", "--boot-section", "4096"}
            << QByteArray("scrollhex: The flash message area at 0x7000 starts at or past the boot section, which "
                          "starts at 0x7000 (the ATmega328P's last 4096 bytes): choose an address below it; nothing "
                          "was done.")
            << QStringList{};
    }
    // One test for writes and refusals: the chip starts with known contents, the run is made, and
    // then the record of changes, the output and both memories are compared.
    void programKeepsTheSignsProgram()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, lastLine);
        QFETCH(QStringList, changes);
        const QByteArray firmware = signProgram();
        // A value that is neither the erased FF nor a byte of the message, so a stray erase or
        // write would show.
        const QByteArray oldEeprom = QByteArray(1024, '\x5A');
        // The emulator has to listen at the speed the program will use: the one in the options, or
        // else 115200.
        const QString baud = arguments.contains("--baud") ? arguments.at(arguments.indexOf("--baud") + 1) : "115200";
        Emulator chip({"--mode", mode, "--baud", baud}, {{"flash", firmware}, {"eeprom", oldEeprom}});
        QVERIFY(chip.ready());
        const Result result = run(dir_.path(), QStringList{"--program", "msg.txt", "--port", chip.port()} + arguments,
                                  config_);
        // Looks for an argument that is exactly "flash", so --flash-address does not count.
        // Without --memory the EEPROM is meant.
        const bool toFlash = arguments.contains("flash");
        const qsizetype start = toFlash ? 0x7000 : 0;
        // Compared first and for refusals too: there the list is empty, so not one write or erase
        // may have reached the chip.
        QCOMPARE(changesIn(chip.record()), changes);
        if (lastLine.isEmpty()) {
            QVERIFY2(result.status == 0, result.err.constData());
            QVERIFY2(result.err.endsWith(programmer::writtenText(11, "ATmega328P", toFlash ? "flash" : "eeprom", start,
                                                                 11).toUtf8()
                                         + '\n'),
                     result.err.constData());
            const QByteArray memory = toFlash ? chip.flash() : chip.eeprom();
            QCOMPARE(memory.mid(start, 11), QByteArray("HELLOWORLD1"));
            // The rest of the block as it was.
            const QByteArray before = toFlash ? firmware : oldEeprom;
            // The message ends at offset 10, and these 5 bytes fill its block up to 16. They were
            // written again and must have kept their values.
            QCOMPARE(memory.mid(start + 11, 5), before.mid(start + 11, 5));
        } else {
            QCOMPARE(result.status, 1);
            // Begins at the last "scrollhex: ", so whatever avrdude printed before the refusal
            // does not matter.
            QCOMPARE(result.err.mid(result.err.lastIndexOf("scrollhex: ")),
                     lastLine.replace("PORT", QFile::encodeName(chip.port())) + '\n');
            QCOMPARE(chip.eeprom(), oldEeprom);
        }
        // Flash outside the message's page is the sign program's, byte for byte.
        const QByteArray after = chip.flash();
        // The size comes first, so that the slices below compare the same stretches of flash.
        QCOMPARE(after.size(), firmware.size());
        QCOMPARE(after.left(0x7000), firmware.left(0x7000));
        QCOMPARE(after.mid(0x7080), firmware.mid(0x7080));
        // The page at 0x7000 may differ only after a successful write to flash; a refusal or an
        // EEPROM write must leave it alone as well.
        if (!toFlash || !lastLine.isEmpty())
            QCOMPARE(after.mid(0x7000, 0x80), firmware.mid(0x7000, 0x80));
    }

    // Each failure: status 1, its lines, and the chip and OUT as they were.
    void failures_data()
    {
        // The false in the second column runs the program with a PATH on which no avrdude can be
        // found. PORT in the lines stands for the emulator's port, known only at run time.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withAvrdude");
        QTest::addColumn<QByteArray>("lines");
        // The file holds 1100 characters, and the end marker makes it 1101.
        QTest::newRow("too big for the part")
            << QStringList{"--program", "big.txt"} << true
            << QByteArray("scrollhex: The message needs 1101 bytes, but the ATmega328P's eeprom holds 1024: "
                          "nothing was written.\n");
        QTest::newRow("a wrong part")
            << QStringList{"--program", "msg.txt", "--part", "m168"} << true
            << QByteArray("scrollhex: PORT: avrdude failed with exit status 1:\n"
                          "scrollhex: PORT: avrdude error: expected signature for ATmega168 is 1E 94 06\n"
                          "scrollhex: PORT: The chip's signature is not the chosen part's: choose the part the chip "
                          "is (scrollhex does not override the check).\n");
        QTest::newRow("avrdude not installed")
            << QStringList{"--read-sign", "back.hex"} << false
            << QByteArray("scrollhex: avrdude is not installed. On Debian: apt-get install avrdude\n");
        // Found out before the port comes into play, so the line does not name it, unlike the
        // lines for the wrong part.
        QTest::newRow("a part avrdude does not know: one line")
            << QStringList{"--program", "msg.txt", "--part", "m999"} << true
            << QByteArray("scrollhex: avrdude knows no part m999 with a memory eeprom: see `avrdude -p ?` for the "
                          "parts it knows.\n");
        QTest::newRow("FILE missing") << QStringList{"--program", "none.txt"} << true
                                      << QByteArray("scrollhex: none.txt: No such file or directory\n");
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withAvrdude);
        QFETCH(QByteArray, lines);
        write(dir_.filePath("big.txt"), QByteArray(1100, 'A'));
        // OUT exists beforehand with known contents, so a failed read that emptied or replaced it
        // would be noticed.
        write(dir_.filePath("back.hex"), "OLD");
        Emulator chip;
        QVERIFY(chip.ready());
        QTemporaryDir empty;
        const Result result = run(dir_.path(), arguments + QStringList{"--port", chip.port()}, config_,
                                  withAvrdude ? qgetenv("PATH") : QFile::encodeName(empty.path()));
        QCOMPARE(result.status, 1);
        // Skips what avrdude itself printed before the program's first line, then compares
        // everything that follows.
        const QByteArray err = result.err.mid(result.err.indexOf("scrollhex: "));
        QCOMPARE(err, QByteArray(lines).replace("PORT", QFile::encodeName(chip.port())));
        // The emulator was started without contents, so an untouched EEPROM reads FF throughout.
        QCOMPARE(chip.eeprom(), QByteArray(1024, '\xFF'));
        QCOMPARE(read(dir_.filePath("back.hex")), QByteArray("OLD"));
    }

    // The window's check of an early end marker, as a warning; the run goes on.
    void earlyMarkerIsWarned()
    {
        // The first 1 stands at address 5, and 13 characters with the marker make 14 bytes.
        write(dir_.filePath("room.txt"), "ROOM 101 OPEN\r\n");
        Emulator chip;
        QVERIFY(chip.ready());
        const Result result = run(dir_.path(), {"--program", "room.txt", "--port", chip.port()}, config_);
        QVERIFY2(result.status == 0, result.err.constData());
        // The warning has to be the very first output, ahead of anything avrdude prints.
        QVERIFY2(result.err.startsWith("scrollhex: room.txt: warning: Byte 6 (address 0005) is a \"1\": the sign stops "
                                       "there.\n"),
                 result.err.constData());
        // The text behind the early 1 is written in full, and the marker is still added at the
        // end.
        QCOMPARE(chip.eeprom().left(14), QByteArray("ROOM 101 OPEN1"));
    }

    // SIGINT, SIGTERM and SIGHUP in the middle of a write: avrdude stopped,
    // the temporary folder gone, the program ended by the same signal.
    void signalStopsTheRun_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    // The run is started here without the helper, because the signal has to be sent while the
    // program is still working.
    void signalStopsTheRun()
    {
        QFETCH(int, signal);
        write(dir_.filePath("long.txt"), QByteArray(900, 'A'));
        // Slows each page down, so that the write of 901 bytes lasts long enough for the signal to
        // arrive in the middle of it.
        Emulator chip({"--page-delay-ms", "40"});
        QVERIFY(chip.ready());
        QTemporaryDir temp;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.insert("XDG_CONFIG_HOME", config_);
        // A temporary folder of its own for this run, so anything left in it must come from the
        // program.
        env.insert("TMPDIR", temp.path());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir_.path());
        process.start(SCROLLHEX_PROGRAM, {"--program", "long.txt", "--port", chip.port()});
        QByteArray err;
        QVERIFY(QTest::qWaitFor([&] {
            // Each read empties the process's buffer, so the pieces are added up; the text waited
            // for may arrive in two parts.
            err += process.readAllStandardError();
            // The first mark of the bar shows that the write has begun.
            return err.contains("Writing | #");
        }, 120000));
        // Makes sure there is something to remove; otherwise the empty folder found at the end
        // would prove nothing.
        QVERIFY(!QDir(temp.path()).isEmpty());
        ::kill(pid_t(process.processId()), signal);
        QVERIFY(process.waitForFinished(60000));
        // QProcess reports a process ended by a signal as crashed and gives the signal's number as
        // its exit code. A program that caught the signal and then exited normally would fail
        // here.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(process.exitCode(), signal);
        QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        // No avrdude runs on with the folder's files in its arguments.
        for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
            // Folders in /proc that are not processes have no such file, and a process may end
            // meanwhile; both are passed over when the file does not open.
            QFile cmdline("/proc/" + pid + "/cmdline");
            if (cmdline.open(QIODevice::ReadOnly))
                QVERIFY2(!cmdline.readAll().contains(QFile::encodeName(temp.path())), qPrintable(pid));
        }
        QVERIFY(chip.eeprom().endsWith(QByteArray(100, '\xFF')));
    }

    // avrdude's last line without a newline: the program's own line still
    // starts a line of its own.
    void ownLinesStartTheirOwnLine()
    {
        QTemporaryDir bin;
        // A script in avrdude's place. When its second argument ends in /St it describes the part
        // and its 1024 bytes of EEPROM, so the program goes on to the read; any other call fails
        // with a line that lacks its newline.
        write(bin.filePath("avrdude"), "#!/bin/sh\n"
                                       "case \"$2\" in */St)\n"
                                       "  printf '.pt\\tATmega328P\\tdesc\\t\"ATmega328P\"\\n"
                                       ".ptmm\\tATmega328P\\teeprom\\tsize\\t1024\\n'; exit 0;;\n"
                                       "esac\n"
                                       "printf 'avrdude error: gone'; exit 1\n");
        QFile::setPermissions(bin.filePath("avrdude"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The script's folder comes first, so it is found ahead of a real avrdude.
        const Result result = run(dir_.path(), {"--read-sign", "back.hex"}, config_,
                                  QFile::encodeName(bin.path()) + ':' + qgetenv("PATH"));
        QCOMPARE(result.status, 1);
        // The script's line appears twice: passed on as avrdude printed it, then quoted behind the
        // program's prefix. No port was given, so the text speaks of avrdude's default port.
        QCOMPARE(result.err, QByteArray("Reading the ATmega328P's eeprom...\n"
                                        "avrdude error: gone\n"
                                        "scrollhex: avrdude's default port: avrdude failed with exit status 1:\n"
                                        "scrollhex: avrdude's default port: avrdude error: gone\n"));
    }

    // Mistakes in the arguments alone, found without a chip, so no emulator is started.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("a memory that is none") << QStringList{"--program", "msg.txt", "--memory", "rom"}
                                               << QByteArray("scrollhex: --memory takes eeprom or flash.");
        QTest::newRow("a port without a run") << QStringList{"--port", "/dev/ttyUSB0", "msg.txt"}
                                              << QByteArray("scrollhex: --port goes with --program or --read-sign.");
        QTest::newRow("both runs") << QStringList{"--program", "msg.txt", "--read-sign", "b.hex"}
                                   << QByteArray("scrollhex: --export, --export-font, --program and --read-sign "
                                                 "exclude each other.");
        QTest::newRow("a flash address that is no address")
            << QStringList{"--program", "msg.txt", "--flash-address", "7000h"}
            << QByteArray("scrollhex: --flash-address takes an address in hex with 0x (0x7000) or decimal.");
        QTest::newRow("a boot section without a run") << QStringList{"--boot-section", "512", "msg.txt"}
                                                      << QByteArray("scrollhex: --boot-section goes with --program or "
                                                                    "--read-sign.");
        QTest::newRow("a baud rate that is no number") << QStringList{"--read-sign", "b.hex", "--baud", "fast"}
                                                       << QByteArray("scrollhex: --baud takes a number of bits a second.");
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, line);
        const Result result = run(dir_.path(), arguments, config_);
        // Status 2 sets a wrong command line apart from a run that failed, which ends with 1.
        QCOMPARE(result.status, 2);
        QCOMPARE(result.err, line + " Try 'scrollhex --help'.\n");
    }

    // What is not given comes from the saved settings.
    void savedSettingsAreTheDefaults()
    {
        Emulator chip;
        QVERIFY(chip.ready());
        // Set in the test's own process, so that the settings are saved in the folder the program
        // will read. It stays set, but each program start names its configuration folder itself.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_));
        programmer::Settings saved;
        saved.port = chip.port();
        saved.memory = "flash";
        programmer::saveSettings(*programmer::openUserSettings(), saved);
        // Neither port nor memory is given: reaching this chip proves the first was taken from the
        // settings, and the bytes in flash prove the second.
        const Result result = run(dir_.path(), {"--program", "msg.txt"}, config_);
        QVERIFY2(result.status == 0, result.err.constData());
        QCOMPARE(chip.flash().mid(0x7000, 11), QByteArray("HELLOWORLD1"));
        // Without the saved memory the message would have gone here.
        QCOMPARE(chip.eeprom(), QByteArray(1024, '\xFF'));
    }

    // A port this user may not open: said before avrdude runs, with advice
    // that follows the port's mode: a group only where it may read and write.
    void portWithoutPermission_data()
    {
        QTest::addColumn<bool>("groupMayUse");
        QTest::addColumn<QString>("advice");
        QTest::newRow("mode 0660, group dialout") << true
                                                  << ": add it to the group dialout (the port's group) and log in again.";
        QTest::newRow("mode 0600") << false
                                   << ": no group may read and write it, only root (mode 0600). A udev rule that gives "
                                      "a group read and write access to it, with your user in that group, would let "
                                      "you use it.";
    }
    void portWithoutPermission()
    {
        QFETCH(bool, groupMayUse);
        QFETCH(QString, advice);
        // Giving the file to another group and starting a program as another user both take root.
        if (::geteuid() != 0)
            QSKIP("needs root, to run the program as nobody");
        // A plain file stands in for the port: the run ends at the permission check, so just its
        // owner, group and mode matter.
        const QString port = dir_.filePath("ttyUSB7");
        write(port, "");
        QVERIFY(::chown(QFile::encodeName(port).constData(), 0, 20) == 0);  // group dialout
        // Mode 0660 lets the group in and 0600 does not, and the advice must follow that
        // difference even though the group is the same.
        QVERIFY(QFile::setPermissions(port, QFile::ReadOwner | QFile::WriteOwner
                                                | (groupMayUse ? QFile::ReadGroup | QFile::WriteGroup
                                                               : QFile::Permissions())));
        // QTemporaryDir makes a folder that only its owner can enter, so nobody needs to be let
        // in. Otherwise the run would fail on the message file and not on the port.
        QFile::setPermissions(dir_.path(), QFile::permissions(dir_.path()) | QFile::ExeOther | QFile::ReadOther);
        QFile::setPermissions(dir_.filePath("msg.txt"), QFile::permissions(dir_.filePath("msg.txt")) | QFile::ReadOther);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.insert("XDG_CONFIG_HOME", dir_.filePath("nobody-config"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir_.path());
        // Dropping the extra groups matters: if the process kept a membership in dialout from its
        // parent, the port with mode 0660 would open.
        process.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", SCROLLHEX_PROGRAM, "--program",
                                  "msg.txt", "--port", port});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 1);
        // The whole of standard error is compared, so no output of avrdude may come before or
        // after this line.
        QCOMPARE(process.readAllStandardError(),
                 ("scrollhex: " + port + ": Your user may not use " + port + advice + "\n").toUtf8());
    }
};

QTEST_GUILESS_MAIN(TestSignCommandLine)
#include "tst_signcommandline.moc"
