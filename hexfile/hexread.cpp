#include "hexread.h"

#include "hexfile/hexrecord.h"
#include "message/error.h"
#include "message/message.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hexfile {
namespace {

constexpr unsigned char kErased = 0xFF;

enum RecordType : unsigned {
    Data = 0x00,
    End = 0x01,
    SegmentAddress = 0x02,
    StartSegment = 0x03,
    LinearAddress = 0x04,
    StartLinear = 0x05,
};

message::Error lineError(std::size_t line, const QString &what)
{
    return message::Error(QStringLiteral("Line %1 %2").arg(line).arg(what));
}

struct Record {
    unsigned type = 0;
    std::uint16_t address = 0;
    std::uint8_t checksum = 0;
    std::string_view data;  // into the caller's buffer
    unsigned lengthByte = 0;
    std::size_t heldBytes = 0;  // data bytes between the type and the checksum
};

enum class Decoded { Record, NotARecord, WrongLength };

// Decodes ":LLAAAATT<data>CC" into `record`, its data kept in `buffer`.
Decoded decode(std::string_view text, std::array<char, 256> &buffer, Record &record)
{
    // The colon, then whole bytes: length, address, type and checksum at the least.
    if (text.size() < 11 || text[0] != ':' || text.size() % 2 == 0)
        return Decoded::NotARecord;
    for (const char c : text.substr(1))
        if (message::hexDigitValue(c) < 0)
            return Decoded::NotARecord;
    const auto byteAt = [&](std::size_t i) {
        return message::hexDigitValue(text[1 + 2 * i]) << 4 | message::hexDigitValue(text[2 + 2 * i]);
    };
    const std::size_t bytes = (text.size() - 1) / 2;
    record.lengthByte = unsigned(byteAt(0));
    record.heldBytes = bytes - 5;
    if (record.lengthByte != record.heldBytes)
        return Decoded::WrongLength;
    for (std::size_t i = 0; i < record.heldBytes; ++i)
        buffer[i] = static_cast<char>(byteAt(4 + i));
    record.address = static_cast<std::uint16_t>(byteAt(1) << 8 | byteAt(2));
    record.type = unsigned(byteAt(3));
    record.checksum = static_cast<std::uint8_t>(byteAt(bytes - 1));
    record.data = std::string_view(buffer.data(), record.heldBytes);
    return Decoded::Record;
}

// The line without its CR and trailing spaces.
std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

struct Placed {
    std::uint32_t start;  // a data record's first address; it ends where the next one starts
    std::uint32_t line;
};

// The data bytes of a file's records, from address 0 on, and where each
// data record starts.
struct Records {
    std::string data;
    std::vector<Placed> placed;
};

// The value of an extended address record (02 or 04).
unsigned extendedAddress(std::size_t lineNo, const Record &record)
{
    if (record.data.size() != 2)
        throw lineError(lineNo, QStringLiteral("is not an Intel HEX record"));
    return static_cast<unsigned char>(record.data[0]) << 8 | static_cast<unsigned char>(record.data[1]);
}

// An extended address other than 0 that data records would be placed by.
// Only such data is refused: a programmer reading back a part larger than
// 64 KiB ends its file with the next address (avrdude: ":020000040001F9")
// and no data after it.
struct PendingAddress {
    std::size_t line = 0;  // 0: none
    unsigned type = 0;
    unsigned value = 0;

    void set(std::size_t lineNo, const Record &record)
    {
        const unsigned v = extendedAddress(lineNo, record);
        *this = v == 0 ? PendingAddress{} : PendingAddress{lineNo, record.type, v};
    }
    void checkNoData() const
    {
        if (line != 0)
            throw lineError(line, QStringLiteral("has an extended address (record type %1, value %2), but a message "
                                                 "file holds only addresses 0000 to FFFF")
                                      .arg(message::hexNumber(type, 2), message::hexNumber(value, 4)));
    }
};

// Refuses data while an extended address other than 0 is pending; the
// earlier of the two is the one the data first went astray by.
void checkNoData(const PendingAddress &segment, const PendingAddress &linear)
{
    (segment.line != 0 && (linear.line == 0 || segment.line < linear.line) ? segment : linear).checkNoData();
}

// The record of line `lineNo` (`text`, trimmed), decoded into `buffer` and
// its checksum checked.
Record checkedRecord(std::string_view text, std::size_t lineNo, std::array<char, 256> &buffer)
{
    Record record;
    switch (decode(text, buffer, record)) {
    case Decoded::Record:
        break;
    case Decoded::NotARecord:
        throw lineError(lineNo, QStringLiteral("is not an Intel HEX record"));
    case Decoded::WrongLength:
        throw lineError(lineNo, QStringLiteral("holds %1 data bytes, but its length byte says %2")
                                    .arg(record.heldBytes)
                                    .arg(record.lengthByte));
    }
    // The data record's sum of length, address and data, less the type.
    const auto expected = static_cast<std::uint8_t>(hexfile::checksum(record.address, record.data) - record.type);
    if (record.checksum != expected)
        throw lineError(lineNo, QStringLiteral("has a bad checksum (is %1, should be %2)")
                                    .arg(message::hexNumber(record.checksum, 2), message::hexNumber(expected, 2)));
    return record;
}

// A data record's bytes after the data so far: they must start where it
// ends and end by FFFF.
void addData(Records &records, const Record &record, std::size_t lineNo)
{
    std::string &data = records.data;
    // Past FFFF the addresses would wrap round to 0.
    if (record.address + record.data.size() > std::size_t(message::kAddressSpace))
        throw lineError(lineNo, QStringLiteral("runs past address FFFF, the end of a message file"));
    if (record.address != data.size())
        throw lineError(lineNo, QStringLiteral("starts at address %1, but the data so far ends at %2")
                                    .arg(message::hexNumber(record.address, 4), message::hexNumber(unsigned(data.size()), 4)));
    records.placed.push_back({record.address, std::uint32_t(lineNo)});
    data += record.data;
}

// What reading the records keeps from one record to the next.
struct RecordsRead {
    Records records;
    PendingAddress segment, linear;
    bool wholeMemory = false;
};

// Takes the record of line `lineNo`; false when the records end there: at
// the end record, and for a whole memory at the first extended address other
// than 0.
bool takeRecord(RecordsRead &read, std::size_t lineNo, const Record &record)
{
    switch (record.type) {
    case Data:
        checkNoData(read.segment, read.linear);
        addData(read.records, record, lineNo);
        return true;
    case End:
        return false;
    case SegmentAddress:
    case LinearAddress:
        if (read.wholeMemory && extendedAddress(lineNo, record) != 0)
            return false;
        (record.type == SegmentAddress ? read.segment : read.linear).set(lineNo, record);
        return true;
    case StartSegment:
    case StartLinear:
        return true;
    default:
        throw lineError(lineNo, QStringLiteral("has record type %1, which a message file does not use")
                                    .arg(message::hexNumber(record.type, 2)));
    }
}

// With `wholeMemory`, a programmer's read-back of a memory larger than
// 64 KiB: its data from the first extended address other than 0 on is
// left out instead of refused.
Records readRecords(std::string_view file, bool wholeMemory = false)
{
    RecordsRead read;
    read.wholeMemory = wholeMemory;
    std::array<char, 256> buffer;
    bool ended = false;
    bool anyRecord = false;
    std::size_t lineNo = 0;
    for (std::size_t pos = 0; pos < file.size() && !ended;) {
        const std::size_t eol = std::min(file.find('\n', pos), file.size());
        const std::string_view text = trimmed(file.substr(pos, eol - pos));
        pos = eol + 1;
        ++lineNo;
        if (text.empty())
            continue;
        anyRecord = true;
        ended = !takeRecord(read, lineNo, checkedRecord(text, lineNo, buffer));
    }
    if (!anyRecord)
        throw message::Error(QStringLiteral("The file is empty"));
    if (!ended)
        throw message::Error(QStringLiteral("The file has no end record"));
    return std::move(read.records);
}

// Where the marker stands: after the message, before any erased memory.
std::size_t markerOf(const std::string &data)
{
    std::size_t end = data.size();
    while (end > 0 && static_cast<unsigned char>(data[end - 1]) == kErased)
        --end;
    if (end == 0 || data[end - 1] != message::kEndMarker)
        throw message::Error(QStringLiteral("The message has no end marker (a \"1\" after its last character)"));
    return end - 1;
}

// Where data record `i` ends: where the next one starts.
std::size_t endOf(const Records &records, std::size_t i)
{
    return i + 1 < records.placed.size() ? records.placed[i + 1].start : records.data.size();
}

// The size of the records of a file saved in records of 16 or 32 bytes:
// every data record holds that many bytes but the last, which holds 1 to
// that many; 0 for any other file, a single record included.
int fixedRecordBytes(const Records &records)
{
    const std::vector<Placed> &placed = records.placed;
    if (placed.size() < 2)
        return 0;
    const std::size_t size = endOf(records, 0);
    if (std::find(std::begin(kFixedRecordSizes), std::end(kFixedRecordSizes), int(size)) == std::end(kFixedRecordSizes))
        return 0;
    for (std::size_t i = 1; i + 1 < placed.size(); ++i)
        if (endOf(records, i) - placed[i].start != size)
            return 0;
    const std::size_t last = records.data.size() - placed.back().start;
    return last >= 1 && last <= size ? int(size) : 0;
}

// Refuses a byte before the marker that no line of the editor can hold,
// naming the line of its record.
void checkLineBytes(const Records &records, std::size_t marker)
{
    const std::vector<Placed> &placed = records.placed;
    for (std::size_t i = 0; i < placed.size() && placed[i].start < marker; ++i) {
        const std::string_view bytes =
            std::string_view(records.data).substr(placed[i].start, std::min(endOf(records, i), marker) - placed[i].start);
        const std::size_t bad = bytes.find_first_of(std::string_view("\0\r\n", 3));
        if (bad != std::string_view::npos)
            throw lineError(placed[i].line, QStringLiteral("has byte %1, which a message line cannot hold")
                                                .arg(message::hexNumber(static_cast<unsigned char>(bytes[bad]), 2)));
    }
}

// One line per data record up to the marker, each with its CR LF.
std::string linesOf(const Records &records, std::size_t marker)
{
    const std::vector<Placed> &placed = records.placed;
    std::string text;
    text.reserve(marker + 2 * placed.size());
    for (std::size_t i = 0; i < placed.size() && placed[i].start <= marker; ++i) {
        text.append(records.data, placed[i].start, std::min(endOf(records, i), marker) - placed[i].start);
        text += "\r\n";
    }
    return text;
}

} // namespace

Message readMessage(std::string_view file)
{
    const Records records = readRecords(file);
    const std::size_t marker = markerOf(records.data);
    checkLineBytes(records, marker);
    Message message;
    message.recordBytes = fixedRecordBytes(records);
    message.text = QByteArray::fromStdString(message.recordBytes != 0 ? records.data.substr(0, marker) + "\r\n"
                                                                      : linesOf(records, marker));
    // The marker alone, with nothing before it: the empty editor.
    if (message.text == "\r\n")
        message.text.clear();
    return message;
}

std::string readMemory(std::string_view file)
{
    return readRecords(file, true).data;
}

} // namespace hexfile
