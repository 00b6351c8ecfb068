#include "hexread.h"

#include "hexfile/hexrecord.h"
#include "message/error.h"
#include "message/message.h"

#include <array>
#include <cstdint>
#include <vector>

namespace hexread {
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

// Digit values, -1 for anything that is not a hex digit.
constexpr std::array<signed char, 256> digitTable()
{
    std::array<signed char, 256> table{};
    for (auto &v : table)
        v = -1;
    for (int c = 0; c < 10; ++c)
        table['0' + c] = static_cast<signed char>(c);
    for (int c = 0; c < 6; ++c) {
        table['A' + c] = static_cast<signed char>(10 + c);
        table['a' + c] = static_cast<signed char>(10 + c);
    }
    return table;
}
constexpr std::array<signed char, 256> kDigit = digitTable();

QString hexNumber(unsigned value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

message::Error lineError(std::size_t line, const QString &what)
{
    return message::Error(QStringLiteral("Line %1 %2").arg(line).arg(what));
}

struct Record {
    unsigned type = 0;
    std::uint16_t address = 0;
    std::uint8_t checksum = 0;
    std::string_view data;  // into the caller's buffer
};

// Decodes ":LLAAAATT<data>CC" into `record`, its data kept in `buffer`;
// false when the text is not such a record.
bool decode(std::string_view text, std::array<char, 256> &buffer, Record &record)
{
    if (text.size() < 11 || text[0] != ':' || text.size() % 2 == 0)
        return false;
    const auto byteAt = [&](std::size_t i) {
        const int high = kDigit[static_cast<unsigned char>(text[1 + 2 * i])];
        const int low = kDigit[static_cast<unsigned char>(text[2 + 2 * i])];
        return (high | low) < 0 ? -1 : high << 4 | low;
    };
    const std::size_t bytes = (text.size() - 1) / 2;
    std::array<int, 4> head{};
    for (std::size_t i = 0; i < 4; ++i)
        head[i] = byteAt(i);
    const int checksum = byteAt(bytes - 1);
    if (head[0] < 0 || head[1] < 0 || head[2] < 0 || head[3] < 0 || checksum < 0)
        return false;
    if (std::size_t(head[0]) != bytes - 5)  // length
        return false;
    for (std::size_t i = 0; i < std::size_t(head[0]); ++i) {
        const int value = byteAt(4 + i);
        if (value < 0)
            return false;
        buffer[i] = static_cast<char>(value);
    }
    record.type = unsigned(head[3]);
    record.address = static_cast<std::uint16_t>(head[1] << 8 | head[2]);
    record.checksum = static_cast<std::uint8_t>(checksum);
    record.data = std::string_view(buffer.data(), std::size_t(head[0]));
    return true;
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

Records readRecords(std::string_view file)
{
    Records records;
    std::string &data = records.data;
    std::array<char, 256> buffer;
    bool ended = false;
    std::size_t lineNo = 0;
    for (std::size_t pos = 0; pos < file.size() && !ended;) {
        const std::size_t eol = std::min(file.find('\n', pos), file.size());
        const std::string_view text = trimmed(file.substr(pos, eol - pos));
        pos = eol + 1;
        ++lineNo;
        if (text.empty())
            continue;

        Record record;
        if (!decode(text, buffer, record))
            throw lineError(lineNo, QStringLiteral("is not an Intel HEX record"));
        // The data record's sum of length, address and data, less the type.
        const auto expected = static_cast<std::uint8_t>(hexrec::checksum(record.address, record.data) - record.type);
        if (record.checksum != expected)
            throw lineError(lineNo, QStringLiteral("has a bad checksum (is %1, should be %2)")
                                        .arg(hexNumber(record.checksum, 2), hexNumber(expected, 2)));
        switch (record.type) {
        case Data:
            // Past FFFF the addresses would wrap round to 0.
            if (record.address + record.data.size() > std::size_t(message::kAddressSpace))
                throw lineError(lineNo, QStringLiteral("runs past address FFFF, the end of a message file"));
            if (record.address != data.size())
                throw lineError(lineNo, QStringLiteral("starts at address %1, but the data so far ends at %2")
                                            .arg(hexNumber(record.address, 4), hexNumber(unsigned(data.size()), 4)));
            records.placed.push_back({record.address, std::uint32_t(lineNo)});
            data += record.data;
            break;
        case End:
            ended = true;
            break;
        case SegmentAddress:
        case LinearAddress:
            if (record.data != std::string_view("\0\0", 2))
                throw lineError(lineNo, QStringLiteral("has record type %1, which a message file does not use")
                                            .arg(hexNumber(record.type, 2)));
            break;
        case StartSegment:
        case StartLinear:
            break;
        default:
            throw lineError(lineNo, QStringLiteral("has record type %1, which a message file does not use")
                                        .arg(hexNumber(record.type, 2)));
        }
    }
    if (!ended)
        throw message::Error(QStringLiteral("The file has no end record"));
    return records;
}

// Where the marker stands: after the message, before any erased memory.
std::size_t markerOf(const std::string &data)
{
    std::size_t end = data.size();
    while (end > 0 && static_cast<unsigned char>(data[end - 1]) == kErased)
        --end;
    if (end == 0 || data[end - 1] != message::kEndMarker)
        throw message::Error(QStringLiteral("The message has no end marker \"1\""));
    return end - 1;
}

// One line per data record up to the marker, each with its CR LF.
std::string linesOf(const Records &records, std::size_t marker)
{
    const std::string &data = records.data;
    const std::vector<Placed> &placed = records.placed;
    std::string text;
    text.reserve(marker + 2 * placed.size());
    for (std::size_t i = 0; i < placed.size() && placed[i].start <= marker; ++i) {
        const std::size_t next = i + 1 < placed.size() ? placed[i + 1].start : data.size();
        const std::string_view line = std::string_view(data).substr(placed[i].start, std::min(next, marker) - placed[i].start);
        const std::size_t bad = line.find_first_of(std::string_view("\0\r\n", 3));
        if (bad != std::string_view::npos)
            throw lineError(placed[i].line, QStringLiteral("has byte %1, which a message line cannot hold")
                                                .arg(hexNumber(static_cast<unsigned char>(line[bad]), 2)));
        text += line;
        text += "\r\n";
    }
    // The marker alone, with nothing before it: the empty editor.
    if (text == "\r\n")
        text.clear();
    return text;
}

} // namespace

std::string messageText(std::string_view file)
{
    const Records records = readRecords(file);
    return linesOf(records, markerOf(records.data));
}

} // namespace hexread
