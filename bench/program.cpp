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

    bool boxShown = false;
    SetMessageBoxHook([&](const MessageBoxRequest &box) {
        if (box.icon != QMessageBox::Information)
            bench::fail(qPrintable(box.text));
        boxShown = true;
    });
    const std::vector<double> ms = bench::mediansMs(
        {1, 9},
        {
            {[&](int) {
                 boxShown = false;
                 form.programSignItem->Action()->trigger();
                 const QDeadlineTimer deadline(120000);
                 while (!boxShown && !deadline.hasExpired())
                     QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                 if (!boxShown)
                     bench::fail("Program sign... did not end");
             }},
            {[&](int) {
                 QProcess process;
                 process.start(avrdude, arguments);
                 if (!process.waitForFinished(120000) || process.exitCode() != 0)
                     bench::fail("avrdude alone failed");
             }},
        });
    SetMessageBoxHook({});
    bench::ratioLine("10 Program sign..., 1 KiB of eeprom, click to box", ms[0], "avrdude alone", ms[1], 1.2);
}
