#include "readhexfile.h"

#include "files/textread.h"
#include "hexfile/hexread.h"
#include "message/error.h"

#include <QFile>

QByteArray ReadHexFile(const QString &fileName)
{
    const QByteArray bytes = ReadRegularFile(QFile::encodeName(fileName), kMaxHexFileBytes);
    if (bytes.size() > kMaxHexFileBytes)
        throw message::Error(QStringLiteral("HEX file too large: more than %1 bytes").arg(kMaxHexFileBytes));
    QByteArray text = QByteArray::fromStdString(
        hexread::messageText(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
    CheckMemoCapacity(text.size());
    return text;
}
