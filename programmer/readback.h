#pragma once
// The message a sign will show, from a programmer's read-back of its memory:
// the bytes before the first end marker. What follows (an older message's
// rest, erased bytes) is left out and counted.

#include <QByteArray>

#include <string_view>

namespace programmer {

struct SignMessage {
    QByteArray bytes;        // the message, without its marker
    qsizetype leftOut = 0;   // the memory's bytes after the marker
};

// `hexFile` is avrdude's HEX file of the memory; the message is read from
// `start` (the flash message area's; 0 for EEPROM); `memoryBytes` is the
// memory's size from there, or 0 when unknown (then the file's data
// counts). Addresses in the errors are the chip's. Throws
// message::Error with the HEX reader's texts, and
//   The sign's memory holds no message: there is no end marker (a "1") in its N bytes
//   Byte B (address AAAA) is XX, which a message line cannot hold   (NUL, CR or LF)
SignMessage signMessage(std::string_view hexFile, qsizetype memoryBytes, qsizetype start = 0);

} // namespace programmer
