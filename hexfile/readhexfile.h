#pragma once
// The message of a HEX file on disk as editor text (hexfile/hexread.h),
// read by the rules of files/textread.h: a regular file only.

#include <QByteArray>
#include <QString>

// The most a HEX file may hold: room for the largest file scrollhex writes
// (an editor full of empty lines gives 524,288 records of 13 bytes, 6.5 MiB)
// with LF or CR LF, blank lines and trailing spaces to spare.
constexpr qsizetype kMaxHexFileBytes = 16 << 20;

// Throws as ReadTextFile does, "HEX file too large: more than 16777216 bytes"
// for a larger file, and the reader's errors, which name the line.
QByteArray ReadHexFile(const QString &fileName);
