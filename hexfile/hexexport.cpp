#include "hexexport.h"

#include "hexfile/hexrecord.h"
#include "message/message.h"

#include <cassert>

namespace hexfile {

namespace {

// The text is written as it stands, without a copy: a message's HEX text is
// up to a few hundred KiB, and copying it (and growing it piece by piece)
// cost more than everything else an export does.
void write(const QByteArray &hex, const files::OutputTarget &target)
{
    files::OutputFile out(target);
    out.write(hex);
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

    QByteArray hex;
    hex.reserve(qsizetype(hexSize));
    std::uint32_t address = 0;
    for (const QByteArray &row : rowsWithMarker) {
        hexfile::appendLineRecords(hex, address, row);
        address += std::uint32_t(row.size());
    }
    hex += QByteArrayView(hexfile::endRecord());
    write(hex, target);
}

void exportInRecords(const QByteArray &data, const files::OutputTarget &target, int recordBytes)
{
    const std::string hex = messageInRecords(data, recordBytes);
    // The text as it stands, without a copy.
    write(QByteArray::fromRawData(hex.data(), qsizetype(hex.size())), target);
}

QByteArray withMarker(const QByteArray &data)
{
    return data + message::kEndMarker;
}

std::string messageInRecords(const QByteArray &data, int recordBytes, std::uint32_t address)
{
    message::checkFitsHexFile(message::neededBytes(data.size()));
    const QByteArray bytes = withMarker(data);
    return hexfile::recordsAt(address, bytes, std::size_t(recordBytes))
         + hexfile::endRecord();
}

} // namespace hexfile
