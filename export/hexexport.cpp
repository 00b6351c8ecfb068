#include "hexexport.h"

#include "export/hexrecord.h"
#include "export/outputfile.h"
#include "vcl/sysutils.h"

namespace {

constexpr char kMarker = '1';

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

    // The marker goes after the last line, which may then wrap onto a new
    // one. The lines it makes are worked out rather than put into the
    // editor: putting it in and out would lay a long paragraph out twice.
    const int last = lines.Count() - 1;
    QList<AnsiString> rows;
    for (int i = 0; i < last; ++i)
        rows << lines.Get(i);
    rows << lines.LinesWithAppended(last, AnsiString(1, kMarker));

    std::string hex;
    std::string data;  // the rows end to end, for fixed-size records
    std::uint32_t address = 0;
    for (const AnsiString &line : rows) {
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
    hex += hexrec::endRecord();
    // Where putting the marker in and taking it out again left the editor.
    lines.CaretAfter(last);

    out.write(QByteArray::fromStdString(hex));
    out.commit();
}
