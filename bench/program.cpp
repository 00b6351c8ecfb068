// 10: programming 1 KiB of EEPROM on the emulated programmer of the tests,
// which takes the real chip's times (3.6 ms an EEPROM byte, the bytes on
// the line at 115200 baud), as the bootloader optiboot 8 does it.
//
//   10a  Program sign... in the whole window, from the menu's click to the
//        box at the end, against avrdude alone writing and verifying the
//        same HEX file on the same emulator. Both pay avrdude's own time
//        (the bootloader's reset wait, the pages over the line); what Program
//        sign... adds is its part's lookup, the file in its private folder
//        and the window's side of the run.
//   10b  scrollhex --program, from the command's start to its end, against
//        the chip's floor: what the emulator's commands would have taken
//        with a host that answers at once (--stats), i.e. the bytes on the
//        line and the chip's writes. avrdude alone against the same floor
//        shows avrdude's own share: its reset and its waits for the line to
//        be quiet.
//   10c  scrollhex --program of a message that differs in 10 bytes from
//        what the chip holds, against a full write of one that differs in
//        every byte.
//
// Every full write alternates between two messages of different letters, so
// that the chip's bytes always change, whatever a program skips.

#include "bench/benchlib.h"

#include "app/Unit1.h"
#include "hexfile/hexexport.h"
#include "programmer/run.h"
#include "vcl/dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// An emulator in a folder of its own under `dir`, its floor in a file;
// ends with the area.
class Emulator {
public:
    explicit Emulator(const QString &dir) : dir_(dir)
    {
        QDir().mkpath(dir);
        process_.start(QStringLiteral(STK500_EMULATOR),
                        {QStringLiteral("--link"), port(), QStringLiteral("--mode"), QStringLiteral("optiboot8"),
                         QStringLiteral("--stats"), dir_ + QStringLiteral("/stats"), QStringLiteral("--lifetime-s"),
                         QStringLiteral("1800")});
        const QDeadlineTimer deadline(30000);
        while (!QFileInfo(port()).isSymLink())
            if (deadline.hasExpired())
                bench::fail("the emulator did not start");
            else
                QThread::msleep(10);
    }
    ~Emulator()
    {
        process_.terminate();
        process_.waitForFinished(10000);
    }
    QString port() const { return dir_ + QStringLiteral("/tty"); }
    // The floor of all its commands so far, in milliseconds.
    double floorMs() const
    {
        QFile file(dir_ + QStringLiteral("/stats"));
        if (!file.open(QIODevice::ReadOnly))
            bench::fail("the emulator's stats are missing");
        const QList<QByteArray> words = file.readAll().simplified().split(' ');
        bool ok = false;
        const double us = words.size() == 2 ? words[1].toDouble(&ok) : 0;
        if (!ok)
            bench::fail("the emulator's stats are unreadable");
        return us / 1000;
    }

private:
    QString dir_;
    QProcess process_;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The built program's --program run to its end, with a configuration of its own.
void programSign(const QString &file, const QString &port, const QString &config)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(SCROLLHEX_PROGRAM),
                  {QStringLiteral("--program"), file, QStringLiteral("--port"), port});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        bench::fail(qPrintable(QStringLiteral("scrollhex --program failed: ")
                               + QString::fromLocal8Bit(process.readAllStandardError())));
}

} // namespace

void benchProgram(bench::Env &env)
{
    const QString avrdude = programmer::findAvrdude();
    if (avrdude.isEmpty())
        bench::fail("needs avrdude");
    const QString dir = env.dir + QStringLiteral("/program");
    QDir().mkpath(dir);
    const QString config = dir + QStringLiteral("/config");
    Emulator chip(dir + QStringLiteral("/window")), programmed(dir + QStringLiteral("/full")),
        changed(dir + QStringLiteral("/change"));

    // 1023 letters and the marker: the whole EEPROM; two of them, and one
    // that differs from the first in 10 bytes.
    const QByteArray messages[2] = {QByteArray(1023, 'A'), QByteArray(1023, 'B')};
    const QByteArray tenChanged = QByteArray(messages[0]).replace(500, 10, QByteArray(10, 'C'));
    const auto hexFile = [&dir](const QByteArray &message, const char *name) {
        const QString file = dir + QStringLiteral("/") + QLatin1String(name);
        hexfile::exportInRecords(message, files::OutputTarget(file), programmer::kRecordBytes);
        return file;
    };
    const QString files[2] = {hexFile(messages[0], "a.hex"), hexFile(messages[1], "b.hex")};
    const QString tenChangedFile = hexFile(tenChanged, "c.hex");

    programmer::Settings settings;
    settings.port = chip.port();
    TForm1 form;
    form.setProgrammerSettings(settings, programmer::PartMemory{QStringLiteral("ATmega328P"), 1024});

    // Waiting blocks in the event loop: a loop that polls would take the
    // processor from avrdude and the emulator.
    QEventLoop waiting;
    bool boxShown = false;
    SetMessageBoxHook([&](const MessageBoxRequest &box) {
        if (box.icon != QMessageBox::Information)
            bench::fail(qPrintable(box.text));
        boxShown = true;
        waiting.quit();
    });
    const auto wait = [&waiting](bool &done, const char *what) {
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &waiting, &QEventLoop::quit);
        deadline.start(120000);
        if (!done)
            waiting.exec();
        if (!done)
            bench::fail(what);
    };
    std::vector<double> fullFloors;
    double floorBefore = 0;
    const bench::Timing timing{1, 5};
    const std::vector<double> ms = bench::mediansMs(
        timing,
        {
            {[&](int) {
                 boxShown = false;
                 form.programSignItem->Action()->trigger();
                 wait(boxShown, "Program sign... did not end");
             },
             [&](int i) {
                 form.Memo1->Lines->Clear();
                 form.Memo1->Lines->Add(messages[i % 2]);
             }},
            // The other message than the window's, which the chip now holds.
            {[&](int i) {
                 programmer::Run run({settings, programmer::Operation::Write, messages[(i + 1) % 2], 1024,
                                      programmer::PartMemory{QStringLiteral("ATmega328P"), 1024}});
                 bool ended = false;
                 QObject::connect(&run, &programmer::Run::finished, [&] {
                     ended = true;
                     waiting.quit();
                 });
                 run.start();
                 wait(ended, "the run without the window did not end");
                 if (run.outcome().status != programmer::Outcome::Status::Done)
                     bench::fail("the run without the window failed");
             }},
            {[&](int i) {
                 QProcess process;
                 process.start(avrdude, programmer::avrdudeArguments(settings, programmer::Operation::Write,
                                                                     files[i % 2]));
                 if (!process.waitForFinished(120000) || process.exitCode() != 0)
                     bench::fail("avrdude alone failed");
             }},
            {[&](int i) { programSign(files[i % 2], programmed.port(), config); },
             [&](int) { floorBefore = programmed.floorMs(); },
             [&](int i) {
                 if (i >= timing.warmups)
                     fullFloors.push_back(programmed.floorMs() - floorBefore);
             }},
            {[&](int i) { programSign(i % 2 ? tenChangedFile : files[0], changed.port(), config); },
             [&](int i) {
                 // The chip holds the other one of the pair.
                 if (i == 0)
                     programSign(tenChangedFile, changed.port(), config);
             }},
        });
    SetMessageBoxHook({});
    const double floorMs = median(fullFloors);
    bench::ratioLine("10a Program sign..., 1 KiB of eeprom, click to box", ms[0], "avrdude alone", ms[2], 1.2);
    bench::infoLine("10a   programmer::Run alone, no window", ms[1]);
    bench::ratioLine("10b scrollhex --program, 1 KiB of eeprom", ms[3], "the chip's floor", floorMs, 1.15);
    bench::ratioLine("10b avrdude alone, 1 KiB of eeprom", ms[2], "the chip's floor", floorMs, 0);
    bench::ratioLine("10c scrollhex --program, 10 of 1024 bytes changed", ms[4], "a full write", ms[3], 0.2);
}
