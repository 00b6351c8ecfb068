#pragma once
// The emulated programmer (stk500emulator.cpp) as a test starts it: in a
// folder of its own, its port a link in that folder, its memories files there,
// and the record of what the chip did.
//
//   Emulator chip;                        // waits until the port answers
//   run avrdude with -P chip.port()
//   QCOMPARE(chip.eeprom().left(6), QByteArray("HELLO1"));
//   Emulator old({"--mode", "optiboot4"}, {{"flash", firmware}});  // memories held before

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

class Emulator {
public:
    // `arguments` go to the emulator as they are (--mode, --baud,
    // --signature, --page-delay-ms); `memories` ("flash", "eeprom") are what
    // the chip holds before it starts.
    explicit Emulator(const QStringList &arguments = {}, const QHash<QString, QByteArray> &memories = {})
    {
        for (auto memory = memories.begin(); memory != memories.end(); ++memory) {
            QFile file(folder_.filePath(memory.key() + QStringLiteral(".bin")));
            if (!file.open(QIODevice::WriteOnly) || file.write(memory.value()) != memory.value().size())
                qFatal("cannot write the emulator's %s", qPrintable(memory.key()));
        }
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QStringLiteral(STK500_EMULATOR),
                        QStringList{QStringLiteral("--link"), port(), QStringLiteral("--eeprom"),
                                    folder_.filePath(QStringLiteral("eeprom.bin")), QStringLiteral("--flash"),
                                    folder_.filePath(QStringLiteral("flash.bin")), QStringLiteral("--record"),
                                    folder_.filePath(QStringLiteral("record")), QStringLiteral("--lifetime-s"),
                                    QStringLiteral("300")}
                            + arguments);
        // The link comes once the terminal is there; a generous deadline.
        const QDeadlineTimer deadline(30000);
        while (!QFileInfo(port()).isSymLink() && !deadline.hasExpired()
               && process_.state() != QProcess::NotRunning)
            QThread::msleep(10);
    }
    ~Emulator()
    {
        process_.terminate();
        if (!process_.waitForFinished(10000))
            process_.kill();
        process_.waitForFinished(10000);
    }
    bool ready() const { return QFileInfo(port()).isSymLink(); }
    QString port() const { return folder_.filePath(QStringLiteral("tty")); }
    QByteArray eeprom() const { return read(QStringLiteral("eeprom.bin")); }
    QByteArray flash() const { return read(QStringLiteral("flash.bin")); }
    QByteArray memory(const QString &name) const { return read(name + QStringLiteral(".bin")); }
    // The chip's operations so far, one a line ("write eeprom 0000 4").
    QList<QByteArray> record() const
    {
        QList<QByteArray> lines = read(QStringLiteral("record")).split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }

private:
    QByteArray read(const QString &name) const
    {
        QFile file(folder_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder_;
    QProcess process_;
};
