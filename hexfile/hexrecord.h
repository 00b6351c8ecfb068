#pragma once
// Intel HEX record text, pure formatting with no file I/O.
//
//   QByteArray text;
//   std::uint32_t address = 0;
//   for (line : lines) { hexfile::appendLineRecords(text, address, line); address += line.size(); }
//   text += hexfile::endRecord();
//
// or, for records of a fixed size whatever the lines:
//
//   std::string text = hexfile::fixedRecords(bytes, 16) + hexfile::endRecord();
//
// Every record comes with its CR LF. Hex digits are upper case.

#include "message/message.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <string>
#include <string_view>

namespace hexfile {

constexpr std::size_t kMaxRecordBytes = 255;      // the length field is one byte

// The fixed record sizes Save offers (in its menu's order) and reading a HEX
// file tells: short enough for any programmer.
constexpr int kFixedRecordSizes[] = {32, 16};

// Two's complement of the byte sum of length, address and data.
std::uint8_t checksum(std::uint16_t address, QByteArrayView data);

// One data record, without its line end. Requires data.size() <= kMaxRecordBytes.
QByteArray dataRecord(std::uint16_t address, QByteArrayView data);

// Appends the records of one message line starting at `address` to `out`,
// each followed by CR LF: one record, or consecutive records of at most 255
// bytes at contiguous addresses for a longer line. An empty line gives one
// record of length 00. Requires address + line.size() <= message::kAddressSpace.
void appendLineRecords(QByteArray &out, std::uint32_t address, QByteArrayView line);
// The size in characters of those records for a line of `lineBytes` bytes,
// so that a whole file's text is sized once.
std::size_t lineRecordsSize(std::size_t lineBytes);

// `data` from address 0 in records of `recordBytes` bytes each (the last one
// shorter when the size does not divide it), each followed by CR LF; empty
// data gives no record at all, so there is never a zero-length record.
// Requires 1 <= recordBytes <= kMaxRecordBytes and data.size() <= message::kAddressSpace.
std::string fixedRecords(QByteArrayView data, std::size_t recordBytes);

// `data` from `address` on in records of `recordBytes` bytes each, aligned
// to multiples of recordBytes from address 0 (as fixedRecords cuts from 0),
// never crossing a 64 KiB boundary; an extended linear address record (type
// 04) goes before the first record past the first 64 KiB and at each 64 KiB
// boundary after it, and one with the value 0 follows when the records end
// above it, so that a file's later records start from 0 again. Requires
// 1 <= recordBytes <= kMaxRecordBytes and a recordBytes that divides 0x10000.
std::string recordsAt(std::uint32_t address, QByteArrayView data, std::size_t recordBytes);

// The end-of-file record with its CR LF.
std::string endRecord();

} // namespace hexfile
