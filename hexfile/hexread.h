#pragma once
// A message read back from the bytes of an Intel HEX file, pure, with no file I/O.
//
//   const std::string text = hexread::messageText(fileBytes);  // throws message::Error
//   LoadText(memo, AnsiString::fromStdString(text));
//
// What is read:
// - records of Intel HEX, upper or lower case digits, CR LF or LF line ends;
//   blank lines and trailing spaces do not count;
// - data records (00) and the end record (01); extended address records
//   (02, 04) only with the value 0; start address records (03, 05) are
//   passed over; nothing after the end record is looked at;
// - the data starts at address 0 and runs on without gaps or overlaps, within
//   the 16-bit address space (an extended address other than 0 is a record
//   type a message file does not use).
//
// The message is the data bytes without the erased memory after it (trailing
// 0xFF bytes) and without the end marker "1" before that.

#include <string>
#include <string_view>

namespace hexread {

// The message as editor text: one line per data record, each followed by
// CR LF (a record holding only the marker gives an empty last line, so the
// lines save back to the same records); records wholly past the marker give
// nothing, and a message of one empty line is the empty text.
//
// Throws message::Error with one of these texts, L the line
// counting from 1:
//   Line L is not an Intel HEX record
//   Line L has a bad checksum (is XX, should be YY)
//   Line L has record type TT, which a message file does not use
//   Line L starts at address AAAA, but the data so far ends at BBBB
//   Line L runs past address FFFF, the end of a message file
//   Line L has byte XX, which a message line cannot hold   (NUL, CR or LF)
//   The file has no end record
//   The message has no end marker "1"
std::string messageText(std::string_view file);

} // namespace hexread
