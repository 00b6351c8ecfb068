#pragma once
// A chip that holds a sign's program, for the tests of what programming it
// leaves: the program's bytes, and the chip's record (stk500/emulator.h)
// without its reads.
//
//   Emulator chip({"--mode", "optiboot4"}, {{"flash", signProgram()}});
//   ... program ...
//   QCOMPARE(changesIn(chip.record()), (QStringList{"erase flash 7000 128", "write flash 7000 128"}));

#include <QByteArray>
#include <QList>
#include <QStringList>

// 32 KiB of a pattern no erased or empty flash has, as a sign program and its
// bootloader fill an ATmega328P.
inline QByteArray signProgram()
{
    QByteArray bytes(32 * 1024, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 256 + 3) & 0xFF);
    return bytes;
}

// The record's writes, erases and chip erases.
inline QStringList changesIn(const QList<QByteArray> &record)
{
    QStringList lines;
    for (const QByteArray &line : record)
        if (!line.startsWith("read "))
            lines << QString::fromLatin1(line);
    return lines;
}
