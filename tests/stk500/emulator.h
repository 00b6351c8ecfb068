#pragma once
// The emulated programmer (stk500emulator.cpp) as a test starts it: in a
// folder of its own, its port a link in that folder, its memories files there.
//
//   Emulator chip;                        // waits until the port answers
//   run avrdude with -P chip.port()
//   QCOMPARE(chip.eeprom().left(6), QByteArray("HELLO1"));

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

class Emulator {
public:
    // `arguments` go to the emulator as they are (--signature, --page-delay-ms).
    explicit Emulator(const QStringList &arguments = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral(STK500_EMULATOR),
                        QStringList{QStringLiteral("--link"), port(), QStringLiteral("--eeprom"),
                                    m_folder.filePath(QStringLiteral("eeprom.bin")), QStringLiteral("--flash"),
                                    m_folder.filePath(QStringLiteral("flash.bin")), QStringLiteral("--lifetime-s"),
                                    QStringLiteral("300")}
                            + arguments);
        // The link comes once the terminal is there; a generous deadline.
        const QDeadlineTimer deadline(30000);
        while (!QFileInfo(port()).isSymLink() && !deadline.hasExpired()
               && m_process.state() != QProcess::NotRunning)
            QThread::msleep(10);
    }
    ~Emulator()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }
    bool ready() const { return QFileInfo(port()).isSymLink(); }
    QString port() const { return m_folder.filePath(QStringLiteral("tty")); }
    QByteArray eeprom() const { return read(QStringLiteral("eeprom.bin")); }
    QByteArray flash() const { return read(QStringLiteral("flash.bin")); }
    QByteArray memory(const QString &name) const { return read(name + QStringLiteral(".bin")); }

private:
    QByteArray read(const QString &name) const
    {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
    QProcess m_process;
};
