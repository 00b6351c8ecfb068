#pragma once
// Writes a message to an Intel HEX file: the message's data bytes end to end
// from address 0, the marker "1" after the last character, and the end
// record; either one record per row (as the editor shows them) or records of
// a fixed size whatever the rows. The file is replaced only once all of it
// has been written (files/outputfile.h). Nothing but the file is touched.
// Failures throw: message::Error for a message too long for a HEX file
// (before any file is touched), files::FileError for the file.

#include "files/outputfile.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <functional>
#include <string>

namespace hexfile {

// Record sizes: kRecordPerRow, or a fixed size of 1..hexfile::kMaxRecordBytes.
constexpr int kRecordPerRow = 0;

// The rows of a message, each row's bytes; the last ends with the marker,
// which may have wrapped onto a row of its own.
using RowsWithMarker = std::function<QList<QByteArray>()>;

// One record per row, for a message of `dataBytes` data bytes. The rows are
// asked for only once the message is known to fit: laying out a megabyte of
// text only to refuse it would keep the user waiting.
void exportRows(qsizetype dataBytes, const RowsWithMarker &rows, const files::OutputTarget &target);

// The message's data bytes (its lines end to end, line breaks left out) and
// the marker, in records of `recordBytes` (1..hexfile::kMaxRecordBytes).
void exportInRecords(const QByteArray &data, const files::OutputTarget &target, int recordBytes);

// The message's data bytes and the marker, the bytes a memory holds.
QByteArray withMarker(const QByteArray &data);

// The text of a whole HEX file of the message's data bytes and the marker in
// records of `recordBytes` (a divisor of 0x10000) from `address` on, and the
// end record: what exportInRecords saves (address 0) and what a programmer
// writes (address 0, or the flash message area's start). Throws message::Error
// when the message does not fit a HEX file.
std::string messageInRecords(const QByteArray &data, int recordBytes, std::uint32_t address = 0);

} // namespace hexfile
