#include "hexrecord.h"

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
// file holds thousands of them.
void appendRecord(std::string &out, std::uint16_t address, std::string_view data, std::string_view lineEnd,
                  unsigned type = 0x00)
{
    assert(data.size() <= kMaxRecordBytes);
    const std::size_t start = out.size();
    out.resize(start + 11 + 2 * data.size() + lineEnd.size());
    char *at = out.data() + start;
    *at++ = ':';
    at = putByte(at, unsigned(data.size()));  // length
    at = putByte(at, address >> 8);           // address, high byte first
    at = putByte(at, address & 0xFF);
    at = putByte(at, type);                   // record type
    for (const char c : data)                 // data
        at = putByte(at, static_cast<unsigned char>(c));
    at = putByte(at, (checksum(address, data) - type) & 0xFF); // checksum
    lineEnd.copy(at, lineEnd.size());
}

constexpr std::string_view kLineEnd = "\r\n";

} // namespace

std::uint8_t checksum(std::uint16_t address, std::string_view data)
{
    unsigned sum = unsigned(data.size()) + (address >> 8) + (address & 0xFF);
    for (const char c : data)
        sum += static_cast<unsigned char>(c);
    return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

std::string dataRecord(std::uint16_t address, std::string_view data)
{
    std::string record;
    appendRecord(record, address, data, {});
    return record;
}

void appendLineRecords(std::string &out, std::uint32_t address, std::string_view line)
{
    assert(address + line.size() <= std::size_t(message::kAddressSpace));
    do {
        const std::string_view chunk = line.substr(0, kMaxRecordBytes);
        appendRecord(out, static_cast<std::uint16_t>(address), chunk, kLineEnd);
        address += std::uint32_t(chunk.size());
        line.remove_prefix(chunk.size());
    } while (!line.empty());
}

std::size_t lineRecordsSize(std::size_t lineBytes)
{
    // An empty line still gives one record.
    const std::size_t records = lineBytes == 0 ? 1 : (lineBytes + kMaxRecordBytes - 1) / kMaxRecordBytes;
    return records * (11 + kLineEnd.size()) + 2 * lineBytes;
}

std::string fixedRecords(std::string_view data, std::size_t recordBytes)
{
    assert(recordBytes >= 1 && recordBytes <= kMaxRecordBytes);
    assert(data.size() <= std::size_t(message::kAddressSpace));
    std::string out;
    out.reserve((data.size() / recordBytes + 1) * (13 + 2 * recordBytes));
    for (std::size_t at = 0; at < data.size(); at += recordBytes)
        appendRecord(out, static_cast<std::uint16_t>(at), data.substr(at, recordBytes), kLineEnd);
    return out;
}

std::string recordsAt(std::uint32_t address, std::string_view data, std::size_t recordBytes)
{
    assert(recordBytes >= 1 && recordBytes <= kMaxRecordBytes && 0x10000 % recordBytes == 0);
    std::string out;
    out.reserve((data.size() / recordBytes + 2) * (13 + 2 * recordBytes) + 34);
    std::uint32_t segment = 0;  // the upper 16 bits in force
    const auto setSegment = [&](std::uint32_t upper) {
        const char value[] = {char(upper >> 8), char(upper & 0xFF)};
        appendRecord(out, 0, std::string_view(value, 2), kLineEnd, 0x04);  // extended linear address
        segment = upper;
    };
    while (!data.empty()) {
        const std::size_t room = recordBytes - address % recordBytes;
        const std::string_view chunk = data.substr(0, room);
        if (address >> 16 != segment)
            setSegment(address >> 16);
        appendRecord(out, static_cast<std::uint16_t>(address & 0xFFFF), chunk, kLineEnd);
        address += std::uint32_t(chunk.size());
        data.remove_prefix(chunk.size());
    }
    if (segment != 0)
        setSegment(0);
    return out;
}

std::string endRecord()
{
    return ":00000001FF\r\n";
}

} // namespace hexfile
