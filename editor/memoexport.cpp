#include "memoexport.h"

#include "message/message.h"

QList<AnsiString> rowsWithEndMarker(const TMemoStrings &lines)
{
    // Worked out rather than put into the editor: putting the marker in and
    // out would lay a long paragraph out twice.
    const int last = lines.Count() - 1;
    QList<AnsiString> rows;
    for (int i = 0; i < last; ++i)
        rows << lines.Get(i);
    rows << lines.LinesWithAppended(last, AnsiString(1, message::kEndMarker));
    return rows;
}

void exportHex(TMemoStrings &lines, const files::OutputTarget &target, int recordBytes)
{
    if (recordBytes == hexfile::kRecordPerRow) {
        hexfile::exportRows(lines.CharCount(), [&] { return rowsWithEndMarker(lines); }, target);
    } else {
        // The same bytes whatever the rows: no need to know where the marker wraps.
        AnsiString data;
        for (int i = 0, count = lines.Count(); i < count; ++i)
            data += lines.Get(i);
        hexfile::exportInRecords(data, target, recordBytes);
    }
    lines.CaretAfter(lines.Count() - 1);
}
