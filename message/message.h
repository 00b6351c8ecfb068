#pragma once
// The message as the HEX file and the sign hold it: every line's characters
// end to end (line breaks add no byte), then the end marker. One place for
// the facts that the export, the reader, the preview and the command line
// share.

#include "message/endmarker.h"
#include "message/error.h"

#include <array>
#include <vector>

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

namespace detail {
constexpr std::array<signed char, 256> hexDigitTable()
{
    std::array<signed char, 256> table{};
    for (auto &v : table)
        v = -1;
    for (int c = 0; c < 10; ++c)
        table['0' + c] = static_cast<signed char>(c);
    for (int c = 0; c < 6; ++c) {
        table['A' + c] = static_cast<signed char>(10 + c);
        table['a' + c] = static_cast<signed char>(10 + c);
    }
    return table;
}
inline constexpr std::array<signed char, 256> kHexDigits = hexDigitTable();
} // namespace detail

// The value of hex digit `c` (0-9, A-F, a-f), -1 for any other byte: what
// reads a HEX file's records and a BDF font's bitmaps. A table, for the
// records' inner loop.
constexpr int hexDigitValue(char c)
{
    return detail::kHexDigits[static_cast<unsigned char>(c)];
}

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

// Memory sizes of the Options menu, in bytes, smallest first, with their captions
// ("256 B (24C02)", ..., "64 KiB (27512)"); the default is the last.
struct MemorySize {
    qsizetype bytes;
    const char *caption;
};
const std::vector<MemorySize> &memorySizes();

// "N / M bytes": the memory gauge.
QString gaugeText(qsizetype neededBytes, qsizetype memoryBytes);
// Whether a message of `neededBytes` is over the chosen memory: saved only
// when the user says so (saveQuestion), a HEX file being able to hold it.
bool overMemory(qsizetype neededBytes, qsizetype memoryBytes);
// "The message needs N bytes, but the chosen memory holds M."
QString memoryText(qsizetype neededBytes, qsizetype memoryBytes);
// "The message needs N bytes, but the chosen memory holds M. Save anyway?"
QString saveQuestion(qsizetype neededBytes, qsizetype memoryBytes);

} // namespace message
