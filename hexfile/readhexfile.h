#pragma once
// The message of a HEX file on disk as editor text (hexfile/hexread.h),
// read by the rules of files/textread.h.
//
//   if (IsHexFileName(name)) message = ReadHexFile(name, FileKinds::Any);

#include "files/textread.h"

#include <QByteArray>
#include <QString>

// The most a HEX file may hold: room for the largest file scrollhex writes
// (an editor full of empty lines gives 524,288 records of 13 bytes, 6.5 MiB)
// with LF or CR LF, blank lines and trailing spaces to spare.
constexpr qsizetype kMaxHexFileBytes = 16 << 20;

struct HexMessage {
    QByteArray text;      // editor text
    int recordBytes = 0;  // 16 or 32: the file's records, its message one line; 0: a line per record
};

// Whether a file named so is read as a HEX file rather than as text: its
// name ends in .hex, .ihx or .ihex, in any case.
bool IsHexFileName(const QByteArray &localName);

// Throws as ReadTextFile does, "HEX file too large: more than 16777216 bytes"
// for a larger file, and the reader's errors, which name the line.
HexMessage ReadHexFile(const QString &fileName);
HexMessage ReadHexFile(const QByteArray &localName, FileKinds kinds = FileKinds::RegularOnly);
