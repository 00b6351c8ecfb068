#include "hexexport.h"

#include "hexfile/hexrecord.h"
#include "message/message.h"

namespace {

void write(const std::string &hex, const OutputTarget &target)
{
    OutputFile out(target);
    out.write(QByteArray::fromStdString(hex));
    out.commit();
}

} // namespace

void ExportHexRows(const QList<QByteArray> &rowsWithMarker, const OutputTarget &target)
{
    qsizetype bytes = 0;
    for (const QByteArray &row : rowsWithMarker)
        bytes += row.size();
    message::checkFitsHexFile(bytes);

    std::string hex;
    std::uint32_t address = 0;
    for (const QByteArray &row : rowsWithMarker) {
        hex += hexrec::lineRecords(address, std::string_view(row.constData(), std::size_t(row.size())));
        address += std::uint32_t(row.size());
    }
    write(hex + hexrec::endRecord(), target);
}

void ExportHexInRecords(const QByteArray &data, const OutputTarget &target, int recordBytes)
{
    const QByteArray bytes = data + message::kEndMarker;
    message::checkFitsHexFile(bytes.size());
    write(hexrec::fixedRecords(std::string_view(bytes.constData(), std::size_t(bytes.size())), std::size_t(recordBytes))
              + hexrec::endRecord(),
          target);
}
