#pragma once
// The emulated chip's memories set up before it starts and its record read
// after: a flash that holds a sign program, and the lines of --record.
//
//   ChipFiles files;
//   files.setFlash(ChipFiles::firmware());
//   Emulator chip(files.arguments("optiboot4"));
//   ... program ...
//   QVERIFY(!files.record().contains("chip-erase"));

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class ChipFiles {
public:
    // 32 KiB of a pattern no erased or empty flash has, as a sign program and
    // its bootloader fill it.
    static QByteArray firmware()
    {
        QByteArray bytes(32 * 1024, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7 + i / 256 + 3) & 0xFF);
        return bytes;
    }
    void setFlash(const QByteArray &bytes) { write(QStringLiteral("flash.bin"), bytes); }
    void setEeprom(const QByteArray &bytes) { write(QStringLiteral("eeprom.bin"), bytes); }
    // The emulator's arguments: its mode, and these files over its own.
    QStringList arguments(const QString &mode, const QStringList &more = {}) const
    {
        return QStringList{QStringLiteral("--mode"), mode, QStringLiteral("--flash"), path(QStringLiteral("flash.bin")),
                           QStringLiteral("--eeprom"), path(QStringLiteral("eeprom.bin")), QStringLiteral("--record"),
                           path(QStringLiteral("record.txt"))}
             + more;
    }
    QByteArray flash() const { return read(QStringLiteral("flash.bin")); }
    QByteArray eeprom() const { return read(QStringLiteral("eeprom.bin")); }
    QStringList record() const
    {
        return QString::fromLatin1(read(QStringLiteral("record.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The record's writes and erases ("write flash 7000 128"), and chip erases.
    QStringList changes() const
    {
        QStringList lines = record();
        lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("read ")); });
        return lines;
    }

private:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path(name)));
    }
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
};
