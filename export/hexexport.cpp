#include "hexexport.h"

#include "export/hexrecord.h"
#include "export/outputfile.h"
#include "vcl/sysutils.h"

namespace {

constexpr char kMarker = '1';

// Refused before any file or the editor is touched.
void checkSize(qsizetype bytes)
{
    if (bytes > kMaxHexBytes)
        throw Exception(QStringLiteral("Message too long for a HEX file: %1 bytes, at most %2")
                            .arg(bytes)
                            .arg(kMaxHexBytes));
}

// The data bytes and the marker in records of `recordBytes`, and the end record.
std::string fixedSizeHex(const AnsiString &data, int recordBytes)
{
    const AnsiString bytes = data + kMarker;
    return hexrec::fixedRecords(std::string_view(bytes.constData(), size_t(bytes.size())),
                                std::size_t(recordBytes))
        + hexrec::endRecord();
}

// One record per row: the rows, the last one with the marker after it.
std::string rowHex(const QList<AnsiString> &rows)
{
    std::string hex;
    std::uint32_t address = 0;
    for (const AnsiString &line : rows) {
        if (address + line.size() > hexrec::kAddressSpace)
            throw Exception(QStringLiteral("Message too long for a HEX file"));
        hex += hexrec::lineRecords(address, std::string_view(line.constData(), line.size()));
        address += std::uint32_t(line.size());
    }
    return hex + hexrec::endRecord();
}

} // namespace

void ExportHexInRecords(const AnsiString &data, const OutputTarget &target, int recordBytes)
{
    checkSize(data.size() + 1);
    OutputFile out(target);
    out.write(QByteArray::fromStdString(fixedSizeHex(data, recordBytes)));
    out.commit();
}

void ExportHex(TStrings &lines, const OutputTarget &target, int recordBytes)
{
    checkSize(lines.CharCount() + 1);

    OutputFile out(target);

    const int last = lines.Count() - 1;
    std::string hex;
    if (recordBytes == kRecordPerRow) {
        // The marker goes after the last line, which may then wrap onto a new
        // one. The lines it makes are worked out rather than put into the
        // editor: putting it in and out would lay a long paragraph out twice.
        QList<AnsiString> rows;
        for (int i = 0; i < last; ++i)
            rows << lines.Get(i);
        rows << lines.LinesWithAppended(last, AnsiString(1, kMarker));
        hex = rowHex(rows);
    } else {
        // The same bytes whatever the rows: no need to know where the marker wraps.
        AnsiString data;
        for (int i = 0; i <= last; ++i)
            data += lines.Get(i);
        hex = fixedSizeHex(data, recordBytes);
    }
    // Where putting the marker in and taking it out again left the editor.
    lines.CaretAfter(last);

    out.write(QByteArray::fromStdString(hex));
    out.commit();
}
