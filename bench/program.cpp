// 10: Program sign... on the emulated programmer, 1 KiB of EEPROM: from the
// menu's click to the box at the end, against avrdude alone writing and
// verifying the same HEX file on the same emulator. Both pay avrdude's own
// time (the bootloader's reset wait, the pages over the line); what Program
// sign... adds is its part's lookup, the file in its private folder and the
// window's side of the run.

#include "bench/benchlib.h"

#include "app/Unit1.h"
#include "hexfile/hexexport.h"
#include "programmer/run.h"
#include "vcl/dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>

namespace {

// The emulator in its own folder under `dir`; ends with the area.
class Emulator {
public:
    explicit Emulator(const QString &dir) : m_port(dir + QStringLiteral("/tty"))
    {
        m_process.start(QStringLiteral(STK500_EMULATOR),
                        {QStringLiteral("--link"), m_port, QStringLiteral("--lifetime-s"), QStringLiteral("600")});
        const QDeadlineTimer deadline(30000);
        while (!QFileInfo(m_port).isSymLink())
            if (deadline.hasExpired())
                bench::fail("the emulator did not start");
            else
                QThread::msleep(10);
    }
    ~Emulator()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    const QString &port() const { return m_port; }

private:
    QString m_port;
    QProcess m_process;
};

} // namespace

void benchProgram(bench::Env &env)
{
    const QString avrdude = programmer::findAvrdude();
    if (avrdude.isEmpty())
        bench::fail("needs avrdude");
    const QString dir = env.dir + QStringLiteral("/program");
    QDir().mkpath(dir);
    Emulator chip(dir);

    // 1023 letters and the marker: the whole EEPROM.
    const QByteArray message(1023, 'A');
    programmer::Settings settings;
    settings.port = chip.port();
    TForm1 form;
    form.setProgrammerSettings(settings, programmer::PartMemory{QStringLiteral("ATmega328P"), 1024});
    form.Memo1->Lines->Clear();
    form.Memo1->Lines->Add(message);

    const QString file = dir + QStringLiteral("/message.hex");
    hexfile::exportInRecords(message, files::OutputTarget(file), programmer::kRecordBytes);
    const QStringList arguments = programmer::avrdudeArguments(settings, programmer::Operation::Write, file);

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
    const std::vector<double> ms = bench::mediansMs(
        {2, 15},
        {
            {[&](int) {
                 boxShown = false;
                 form.programSignItem->Action()->trigger();
                 wait(boxShown, "Program sign... did not end");
             }},
            {[&](int) {
                 programmer::Run run({settings, programmer::Operation::Write, message, 1024,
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
            {[&](int) {
                 QProcess process;
                 process.start(avrdude, arguments);
                 if (!process.waitForFinished(120000) || process.exitCode() != 0)
                     bench::fail("avrdude alone failed");
             }},
        });
    SetMessageBoxHook({});
    bench::ratioLine("10 Program sign..., 1 KiB of eeprom, click to box", ms[0], "avrdude alone", ms[2], 1.2);
    bench::infoLine("10   programmer::Run alone, no window", ms[1]);
}
