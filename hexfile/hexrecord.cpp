/*
 * Turns bytes into the text of Intel HEX records, in upper-case digits. The functions that emit
 * data build on one template, which grows the output once per record and fills it in place; they
 * differ in how they cut the data into records. One cuts a line at the maximum record size, one
 * cuts from address 0 in fixed steps, and one starts at any 32-bit address and adds extended
 * address records. The end record is separate, so the caller appends it last.
 */
#include "hexrecord.h"

#include <algorithm>
#include <cassert>

namespace hexfile {
namespace {

char *putByte(char *at, unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    at[0] = kDigits[(value >> 4) & 0xF];
    at[1] = kDigits[value & 0xF];
    return at + 2;
}

// Appends one data record, with `lineEnd` after it; written in place, as a
// file holds thousands of them. `Text` is QByteArray or std::string.
template <typename Text>
void appendRecord(Text &out, std::uint16_t address, QByteArrayView data, std::string_view lineEnd,
                  unsigned type = 0x00)
{
    assert(std::size_t(data.size()) <= kMaxRecordBytes);
    const auto start = out.size();
    out.resize(start + 11 + 2 * data.size() + qsizetype(lineEnd.size()));
    char *at = out.data() + start;
    *at++ = ':';
    at = putByte(at, unsigned(data.size()));  // length
    at = putByte(at, address >> 8);           // address, high byte first
    at = putByte(at, address & 0xFF);
    at = putByte(at, type);                   // record type
    for (const char c : data)                 // data
        at = putByte(at, static_cast<unsigned char>(c));
    // checksum() leaves the type out, so it is subtracted here; the mask brings a negative result
    // back to a byte, as 0 - 1 gives FF.
    at = putByte(at, (checksum(address, data) - type) & 0xFF); // checksum
    lineEnd.copy(at, lineEnd.size());
}

constexpr std::string_view kLineEnd = "\r\n";

} // namespace

std::uint8_t checksum(std::uint16_t address, QByteArrayView data)
{
    unsigned sum = unsigned(data.size()) + (address >> 8) + (address & 0xFF);
    for (const char c : data)
        sum += static_cast<unsigned char>(c);
    // A sum whose low byte is 0 gives 0x100, which the cast turns into 0.
    return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

QByteArray dataRecord(std::uint16_t address, QByteArrayView data)
{
    QByteArray record;
    appendRecord(record, address, data, {});
    return record;
}

void appendLineRecords(QByteArray &out, std::uint32_t address, QByteArrayView line)
{
    assert(address + line.size() <= message::kAddressSpace);
    // The test comes last so that an empty line still gives one record, without data.
    do {
        const QByteArrayView chunk = line.first(std::min(line.size(), qsizetype(kMaxRecordBytes)));
        appendRecord(out, static_cast<std::uint16_t>(address), chunk, kLineEnd);
        address += std::uint32_t(chunk.size());
        line = line.sliced(chunk.size());
    } while (!line.empty());
}

std::size_t lineRecordsSize(std::size_t lineBytes)
{
    // An empty line still gives one record.
    const std::size_t records = lineBytes == 0 ? 1 : (lineBytes + kMaxRecordBytes - 1) / kMaxRecordBytes;
    // Must agree with appendLineRecords: 13 characters around the data and two per byte, so a
    // 3-byte line takes 19.
    return records * (11 + kLineEnd.size()) + 2 * lineBytes;
}

std::string fixedRecords(QByteArrayView data, std::size_t recordBytes)
{
    assert(recordBytes >= 1 && recordBytes <= kMaxRecordBytes);
    assert(data.size() <= message::kAddressSpace);
    std::string out;
    const auto size = std::size_t(data.size());
    out.reserve((size / recordBytes + 1) * (13 + 2 * recordBytes));
    for (std::size_t at = 0; at < size; at += recordBytes)
        appendRecord(out, static_cast<std::uint16_t>(at),
                     data.sliced(qsizetype(at), qsizetype(std::min(recordBytes, size - at))), kLineEnd);
    return out;
}

std::string recordsAt(std::uint32_t address, QByteArrayView data, std::size_t recordBytes)
{
    assert(recordBytes >= 1 && recordBytes <= kMaxRecordBytes && 0x10000 % recordBytes == 0);
    std::string out;
    out.reserve((std::size_t(data.size()) / recordBytes + 2) * (13 + 2 * recordBytes) + 34);
    std::uint32_t segment = 0;  // the upper 16 bits in force
    const auto setSegment = [&](std::uint32_t upper) {
        const char value[] = {char(upper >> 8), char(upper & 0xFF)};
        appendRecord(out, 0, QByteArrayView(value, 2), kLineEnd, 0x04);  // extended linear address
        segment = upper;
    };
    while (!data.empty()) {
        // The first record only reaches the next multiple of recordBytes: from 0x1008 in records
        // of 16 it holds 8 bytes. As recordBytes divides 0x10000, no record crosses a 64 KiB
        // boundary.
        const auto room = qsizetype(recordBytes - address % recordBytes);
        const QByteArrayView chunk = data.first(std::min(room, data.size()));
        // Data below 0x10000 gets no extended address record, as segment starts at 0.
        if (address >> 16 != segment)
            setSegment(address >> 16);
        appendRecord(out, static_cast<std::uint16_t>(address & 0xFFFF), chunk, kLineEnd);
        address += std::uint32_t(chunk.size());
        data = data.sliced(chunk.size());
    }
    // Puts the upper address back to 0, so records appended after this text are not placed by the
    // last segment.
    if (segment != 0)
        setSegment(0);
    return out;
}

std::string endRecord()
{
    return ":00000001FF\r\n";
}

} // namespace hexfile
