#include "message.h"

#include "error.h"

namespace message {

QByteArray dataBytes(const QByteArray &text)
{
    QByteArray data = text;
    data.replace("\r\n", QByteArray());
    return data;
}

QByteArray shownBytes(QByteArray dataBytes)
{
    const qsizetype marker = dataBytes.indexOf(kEndMarker);
    if (marker >= 0)
        dataBytes.truncate(marker);
    return dataBytes;
}

QString hexNumber(qulonglong value, int digits)
{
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
    if (neededBytes > kAddressSpace)
        throw Error(QStringLiteral("Message too long for a HEX file: %1 bytes, at most %2")
                        .arg(neededBytes)
                        .arg(kAddressSpace));
}

} // namespace message
