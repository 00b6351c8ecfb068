#pragma once
// The message of a HEX file on disk as editor text (hexfile/hexread.h),
// read by the rules of files/textread.h.
//
//   if (isHexFileName(name)) message = readFile(name, files::FileKinds::Any);

#include "files/textread.h"
#include "hexfile/hexread.h"

#include <QByteArray>
#include <QString>

namespace hexfile {

// The most a HEX file may hold: room for the largest file scrollhex writes
// (an editor full of empty lines gives 524,288 records of 13 bytes, 6.5 MiB)
// with LF or CR LF, blank lines and trailing spaces to spare.
constexpr qsizetype kMaxFileBytes = 16 << 20;

// Whether a file named so is read as a HEX file rather than as text: its
// name ends in .hex, .ihx or .ihex, in any case.
bool isHexFileName(const QByteArray &localName);

// Throws as files::readTextFile does, "HEX file too large: more than 16777216 bytes"
// for a larger file, and the reader's errors, which name the line.
Message readFile(const QString &fileName);
Message readFile(const QByteArray &localName, files::FileKinds kinds = files::FileKinds::RegularOnly);

} // namespace hexfile
