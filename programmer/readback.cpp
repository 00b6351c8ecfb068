/*
 * Cuts the message out of a memory read-back: the HEX text becomes plain bytes, the part from the
 * start address is searched for the end marker, and the bytes before it are checked and returned.
 */
#include "readback.h"

#include "hexfile/hexread.h"
#include "message/error.h"
#include "message/message.h"

#include <QString>

namespace programmer {

SignMessage signMessage(std::string_view hexFile, qsizetype memoryBytes, qsizetype start)
{
    const std::string whole = hexfile::readMemory(hexFile);
    // A start past the data gives an empty string, where substr() would throw. With memoryBytes 0
    // the count -1 becomes the largest size_t, so substr() takes the rest.
    const std::string data = std::size_t(start) < whole.size() ? whole.substr(std::size_t(start), std::size_t(memoryBytes > 0 ? memoryBytes : -1)) : std::string();
    const std::size_t marker = data.find(message::kEndMarker);
    const qsizetype held = std::max<qsizetype>(qsizetype(data.size()), memoryBytes);
    if (marker == std::string::npos)
        throw message::Error(
            QStringLiteral("The sign's memory holds no message: there is no end marker (a \"1\") in its %1 bytes")
                .arg(held));
    // The length 3 is given because the literal begins with NUL, which would otherwise end it.
    const std::size_t bad = std::string_view(data).substr(0, marker).find_first_of(std::string_view("\0\r\n", 3));
    if (bad != std::string::npos)
        throw message::Error(QStringLiteral("Byte %1 (address %2) is %3, which a message line cannot hold")
                                 .arg(bad + 1)
                                 .arg(message::hexNumber(qulonglong(start) + bad, 4))
                                 .arg(message::hexNumber(uchar(data[bad]), 2)));
    SignMessage message;
    message.bytes = QByteArray(data.data(), qsizetype(marker));
    // With 1024 bytes held and the marker at index 20, 1024 - 20 - 1 = 1003 bytes are left out.
    message.leftOut = held - qsizetype(marker) - 1;
    return message;
}

} // namespace programmer
