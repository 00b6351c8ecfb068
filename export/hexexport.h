#pragma once
// Writes the message to an Intel HEX file: one data record per line of the
// list, the bytes of all lines end to end from address 0, the marker "1" after
// the last character, and the end record. With a fixed record size the same
// bytes go into records of that size instead (hexrec::fixedRecords), whatever
// the lines.
//
// The marker follows the last line (a final empty line does not count) as if
// put into it: should the longer line wrap, its rows are the records. The
// text is never changed; the caret ends after the last line, as putting the
// marker in and out would leave it. The file is replaced only once all of it
// has been written (export/outputfile.h). Failures throw.

#include "export/outputfile.h"
#include "vcl/classes.h"

// Data bytes with the marker that the 16-bit address field can hold.
constexpr qsizetype kMaxHexBytes = 0x10000;

// Record sizes: kRecordPerRow, or a fixed size of 1..hexrec::kMaxRecordBytes.
constexpr int kRecordPerRow = 0;

void ExportHex(TStrings &lines, const OutputTarget &target, int recordBytes = kRecordPerRow);
