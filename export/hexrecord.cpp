/*
 * Builds Intel HEX text from raw bytes. lineRecords and fixedRecords cut their input into chunks
 * and hand each to dataRecord, which adds the checksum; the line break is theirs to add. Addresses
 * are counted in a wider type and narrowed to 16 bits per record, so the input must stay within
 * kAddressSpace.
 */
#include "hexrecord.h"

#include <cassert>

namespace hexrec {
namespace {

void appendByte(std::string &out, unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[(value >> 4) & 0xF];
    out += kDigits[value & 0xF];
}

} // namespace

std::uint8_t checksum(std::uint16_t address, std::string_view data)
{
    // The record type is left out of the sum because it is 0 for data. For address 0x0010 and the
    // bytes 'A' and '1': 2 + 0x10 + 0x41 + 0x31 = 0x84, giving 0x7C.
    unsigned sum = unsigned(data.size()) + (address >> 8) + (address & 0xFF);
    for (const char c : data)
        sum += static_cast<unsigned char>(c);
    return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

std::string dataRecord(std::uint16_t address, std::string_view data)
{
    assert(data.size() <= kMaxRecordBytes);
    std::string record;
    // 11 is the colon plus two digits each for length, type and checksum and four for the address.
    record.reserve(11 + 2 * data.size());
    record += ':';
    appendByte(record, unsigned(data.size()));  // length
    appendByte(record, address >> 8);           // address, high byte first
    appendByte(record, address & 0xFF);
    appendByte(record, 0x00);                   // record type: data
    for (const char c : data)                   // data
        appendByte(record, static_cast<unsigned char>(c));
    appendByte(record, checksum(address, data)); // checksum
    return record;
}

std::string lineRecords(std::uint32_t address, std::string_view line)
{
    assert(address + line.size() <= kAddressSpace);
    std::string out;
    // The body runs before the test, so an empty line still gives one record, of length 0.
    do {
        const std::string_view chunk = line.substr(0, kMaxRecordBytes);
        out += dataRecord(static_cast<std::uint16_t>(address), chunk);
        out += "\r\n";
        address += std::uint32_t(chunk.size());
        line.remove_prefix(chunk.size());
    } while (!line.empty());
    return out;
}

std::string fixedRecords(std::string_view data, std::size_t recordBytes)
{
    assert(recordBytes >= 1 && recordBytes <= kMaxRecordBytes);
    assert(data.size() <= kAddressSpace);
    std::string out;
    // 13 is the 11 fixed characters of a record plus CR LF.
    out.reserve((data.size() / recordBytes + 1) * (13 + 2 * recordBytes));
    // Empty data gives no record here, unlike in lineRecords; substr shortens the last chunk.
    for (std::size_t at = 0; at < data.size(); at += recordBytes) {
        out += dataRecord(static_cast<std::uint16_t>(at), data.substr(at, recordBytes));
        out += "\r\n";
    }
    return out;
}

std::string endRecord()
{
    return ":00000001FF\r\n";
}

} // namespace hexrec
