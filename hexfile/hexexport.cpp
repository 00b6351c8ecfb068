#include "hexexport.h"

#include "hexfile/hexrecord.h"
#include "message/message.h"

#include <cassert>

namespace hexfile {

namespace {

// The text is written as it stands, without a copy: a message's HEX text is
// up to a few hundred KiB, and copying it (and growing it piece by piece)
// cost more than everything else an export does.
void write(const std::string &hex, const files::OutputTarget &target)
{
    files::OutputFile out(target);
    out.write(QByteArray::fromRawData(hex.data(), qsizetype(hex.size())));
    out.commit();
}

} // namespace

void exportRows(qsizetype dataBytes, const RowsWithMarker &rows, const files::OutputTarget &target)
{
    message::checkFitsHexFile(message::neededBytes(dataBytes));
    const QList<QByteArray> rowsWithMarker = rows();
    qsizetype bytes = 0;
    std::size_t hexSize = hexfile::endRecord().size();
    for (const QByteArray &row : rowsWithMarker) {
        bytes += row.size();
        hexSize += hexfile::lineRecordsSize(std::size_t(row.size()));
    }
    assert(bytes == message::neededBytes(dataBytes));

    std::string hex;
    hex.reserve(hexSize);
    std::uint32_t address = 0;
    for (const QByteArray &row : rowsWithMarker) {
        hexfile::appendLineRecords(hex, address, std::string_view(row.constData(), std::size_t(row.size())));
        address += std::uint32_t(row.size());
    }
    hex += hexfile::endRecord();
    write(hex, target);
}

void exportInRecords(const QByteArray &data, const files::OutputTarget &target, int recordBytes)
{
    write(messageInRecords(data, recordBytes), target);
}

QByteArray withMarker(const QByteArray &data)
{
    return data + message::kEndMarker;
}

std::string messageInRecords(const QByteArray &data, int recordBytes, std::uint32_t address)
{
    message::checkFitsHexFile(message::neededBytes(data.size()));
    const QByteArray bytes = withMarker(data);
    return hexfile::recordsAt(address, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                              std::size_t(recordBytes))
         + hexfile::endRecord();
}

} // namespace hexfile
