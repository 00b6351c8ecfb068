#include "readhexfile.h"

#include "hexfile/hexread.h"
#include "message/error.h"

#include <QFile>

bool IsHexFileName(const QByteArray &localName)
{
    for (const char *suffix : {".hex", ".ihx", ".ihex"})
        if (localName.toLower().endsWith(suffix))
            return true;
    return false;
}

HexMessage ReadHexFile(const QString &fileName)
{
    return ReadHexFile(QFile::encodeName(fileName));
}

HexMessage ReadHexFile(const QByteArray &localName, FileKinds kinds)
{
    const QByteArray bytes = ReadFileAtMost(localName, kMaxHexFileBytes, kinds);
    if (bytes.size() > kMaxHexFileBytes)
        throw message::Error(QStringLiteral("HEX file too large: more than %1 bytes").arg(kMaxHexFileBytes));
    const hexread::Message message =
        hexread::readMessage(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    HexMessage read{QByteArray::fromStdString(message.text), message.recordBytes};
    CheckMemoCapacity(read.text.size());
    return read;
}
