#pragma once
// A message read back from the bytes of an Intel HEX file, pure, with no file I/O.
//
//   const hexfile::Message message = hexfile::readMessage(fileBytes);  // throws message::Error
//   loadText(memo, message.text);
//
// What is read:
// - records of Intel HEX, upper or lower case digits, CR LF or LF line ends;
//   blank lines and trailing spaces do not count;
// - data records (00) and the end record (01); extended address records
//   (02, 04) with the value 0, or with any value when no data record follows
//   them (a programmer's read-back of a larger part ends so); start address
//   records (03, 05) are passed over; nothing after the end record is looked at;
// - the data starts at address 0 and runs on without gaps or overlaps, within
//   the 16-bit address space.
//
// The message is the data bytes without the erased memory after it (trailing
// 0xFF bytes) and without the end marker "1" before that.

#include <QByteArray>

#include <string_view>

namespace hexfile {

struct Message {
    // The message as editor text, each line followed by CR LF; a message of
    // one empty line is the empty text.
    QByteArray text;
    // 16 or 32 when the file is in records of that size and its message
    // is one line; 0 when each data record is a line of its own.
    int recordBytes = 0;
};

// The message of a HEX file.
//
// A file in records of 16 or 32 bytes, as Save writes with a fixed record
// size, gives one line: its data records, all of them, hold that many bytes
// but the last, which holds 1 to that many (a single record says nothing of
// its size). Every other file gives one line per data record (a record
// holding only the marker gives an empty last line, so the lines save back
// to the same records), and records wholly past the marker give nothing.
//
// Throws message::Error with one of these texts, L the line counting from 1:
//   Line L is not an Intel HEX record
//   Line L holds N data bytes, but its length byte says M
//   Line L has a bad checksum (is XX, should be YY)
//   Line L has record type TT, which a message file does not use
//   Line L has an extended address (record type TT, value VVVV), but a message file holds only addresses 0000 to FFFF
//     (only when data records follow it)
//   Line L starts at address AAAA, but the data so far ends at BBBB
//   Line L runs past address FFFF, the end of a message file
//   Line L has byte XX, which a message line cannot hold   (NUL, CR or LF)
//   The file is empty   (nothing but blank lines)
//   The file has no end record
//   The message has no end marker (a "1" after its last character)
Message readMessage(std::string_view file);

// The data bytes of a programmer's read-back of a whole memory, from address
// 0, as the file holds them: no message is looked for. The records are read
// by the rules above, but data past the first 64 KiB (after an extended
// address other than 0, as a read-back of a larger memory has) is left out.
// Throws message::Error with the texts above, the end marker's aside.
std::string readMemory(std::string_view file);

} // namespace hexfile
