#pragma once
// The message as the HEX file and the sign hold it: every line's characters
// end to end (line breaks add no byte), then the end marker. One place for
// the facts that the export, the reader, the preview and the command line
// share.

#include "message/endmarker.h"
#include "message/error.h"

#include <QByteArray>

namespace message {

// Follows the last character; the sign stops reading at the first one.
constexpr char kEndMarker = SCROLLHEX_END_MARKER;

// Data bytes a HEX file can address with its 16-bit address field, the
// marker included.
constexpr qsizetype kAddressSpace = 0x10000;

// The data bytes of an editor text (hard line breaks as CR LF): the text
// without its line breaks.
QByteArray dataBytes(const QByteArray &text);

// The bytes a HEX file holds for a message of `dataBytes`: the message and its marker.
constexpr qsizetype neededBytes(qsizetype dataBytes)
{
    return dataBytes + 1;
}

// The bytes the sign reads: the data bytes up to, not including, the first
// marker. Cut in place: passed an rvalue, nothing is copied.
QByteArray shownBytes(QByteArray dataBytes);

// `value` in upper-case hex digits, at least `digits` of them: every address,
// byte and code the program's texts show.
QString hexNumber(qulonglong value, int digits);

// The most text the editor takes, line breaks counted as two characters: the
// memo's capacity, which reading a file and the command line hold to as well.
constexpr qsizetype kMemoCapacity = 1 << 20;

// The error for a text longer than kMemoCapacity: "Text exceeds memo capacity".
Error memoCapacityError();

// Throws memoCapacityError() for a text of `textLength` characters over kMemoCapacity.
void checkMemoCapacity(qsizetype textLength);

// Throws message::Error "Message too long for a HEX file: N bytes, at most
// 65536" when `neededBytes` do not fit the address space.
void checkFitsHexFile(qsizetype neededBytes);

} // namespace message
