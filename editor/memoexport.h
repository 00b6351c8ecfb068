#pragma once
// Saving the editor's lines as a HEX file (hexfile/hexexport.h): one record
// per line as the editor shows them, or records of a fixed size.
//
// The marker follows the last line (a final empty line does not count) as if
// put into it: should the longer line wrap, its rows are the records. The
// text is never changed; once the file is written the caret stands after the
// last line, as putting the marker in and out would leave it.

#include "editor/memostrings.h"
#include "files/outputfile.h"
#include "hexfile/hexexport.h"

// The rows of a file of one record per row: the lines, the last one with the
// marker after it, laid out on its own.
QList<AnsiString> rowsWithEndMarker(const TMemoStrings &lines);

void exportHex(TMemoStrings &lines, const files::OutputTarget &target, int recordBytes = hexfile::kRecordPerRow);
