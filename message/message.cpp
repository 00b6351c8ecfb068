/*
 * Holds the message's arithmetic and wording: stripping line breaks, cutting at the marker,
 * checking lengths and phrasing the results. The functions share no changing state, and the checks
 * report failure by throwing Error. Counts named neededBytes include the marker, while dataBytes()
 * and shownBytes() return bytes without adding one.
 */
#include "message.h"

#include "error.h"

namespace message {

QByteArray dataBytes(const QByteArray &text)
{
    QByteArray data = text;
    // Removes the pair alone, so a lone CR or LF stays in the data and takes a byte.
    data.replace("\r\n", QByteArray());
    return data;
}

QByteArray shownBytes(QByteArray dataBytes)
{
    const qsizetype marker = dataBytes.indexOf(kEndMarker);
    // Without a marker indexOf() gives -1 and the bytes stay whole.
    if (marker >= 0)
        dataBytes.truncate(marker);
    return dataBytes;
}

QString hexNumber(qulonglong value, int digits)
{
    // The field width is a minimum, so 0x12345 with 4 digits gives 12345 uncut.
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

Error memoCapacityError()
{
    return Error(QStringLiteral("Text exceeds memo capacity"));
}

void checkMemoCapacity(qsizetype textLength)
{
    if (textLength > kMemoCapacity)
        throw memoCapacityError();
}

void checkFitsHexFile(qsizetype neededBytes)
{
    // The marker counts here: 65535 data bytes need 65536 and pass, one more throws.
    if (neededBytes > kAddressSpace)
        throw Error(QStringLiteral("Message too long for a HEX file: %1 bytes, at most %2")
                        .arg(neededBytes)
                        .arg(kAddressSpace));
}

const std::vector<MemorySize> &memorySizes()
{
    static const std::vector<MemorySize> sizes{
        {256, "256 B (24C02)"},
        {512, "512 B (24C04)"},
        {1024, "1 KiB (24C08)"},
        {2048, "2 KiB (24C16, 2716)"},
        {4096, "4 KiB (24C32, 2732)"},
        {8192, "8 KiB (24C64, 2764)"},
        {16384, "16 KiB (24C128, 27128)"},
        {32768, "32 KiB (24C256, 27256)"},
        {65536, "64 KiB (27512)"},
    };
    return sizes;
}

QString gaugeText(qsizetype neededBytes, qsizetype memoryBytes)
{
    return QStringLiteral("%1 / %2 bytes").arg(neededBytes).arg(memoryBytes);
}

bool overMemory(qsizetype neededBytes, qsizetype memoryBytes)
{
    return neededBytes > memoryBytes;
}

QString saveQuestion(qsizetype neededBytes, qsizetype memoryBytes)
{
    return memoryText(neededBytes, memoryBytes) + QStringLiteral(" Save anyway?");
}

QString memoryText(qsizetype neededBytes, qsizetype memoryBytes)
{
    return QStringLiteral("The message needs %1 bytes, but the chosen memory holds %2.")
        .arg(neededBytes)
        .arg(memoryBytes);
}

} // namespace message
