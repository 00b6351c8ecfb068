#include "hexexport.h"

#include "export/hexrecord.h"
#include "export/outputfile.h"
#include "vcl/sysutils.h"

namespace {

constexpr char kMarker = '1';

void removeMarker(TStrings &lines)
{
    const int last = lines.Count() - 1;
    AnsiString line = lines.Get(last);
    line.chop(1);
    lines.Put(last, line);
}

} // namespace

void ExportHex(TStrings &lines, const OutputTarget &target, int recordBytes)
{
    // Refused before any file or the editor is touched.
    const qsizetype bytes = lines.CharCount() + 1;
    if (bytes > kMaxHexBytes)
        throw Exception(QStringLiteral("Message too long for a HEX file: %1 bytes, at most %2")
                            .arg(bytes)
                            .arg(kMaxHexBytes));

    OutputFile out(target);

    const int last = lines.Count() - 1;
    lines.Put(last, lines.Get(last) + kMarker);
    std::string hex;
    try {
        // Count afresh: the longer last line may wrap anew.
        std::uint32_t address = 0;
        std::string data;  // the rows end to end, for fixed-size records
        const int rows = lines.Count();
        for (int i = 0; i < rows; ++i) {
            const AnsiString line = lines.Get(i);
            if (address + line.size() > hexrec::kAddressSpace)
                throw Exception(QStringLiteral("Message too long for a HEX file"));
            const std::string_view rowBytes(line.constData(), line.size());
            if (recordBytes == kRecordPerRow)
                hex += hexrec::lineRecords(address, rowBytes);
            else
                data += rowBytes;
            address += std::uint32_t(line.size());
        }
        if (recordBytes != kRecordPerRow)
            hex = hexrec::fixedRecords(data, std::size_t(recordBytes));
    } catch (...) {
        removeMarker(lines);
        throw;
    }
    removeMarker(lines);
    hex += hexrec::endRecord();

    out.write(QByteArray::fromStdString(hex));
    out.commit();
}
