/*
 * Turns a HEX file on disk into a message: a bounded read of its bytes, a size check, the parse,
 * then a check of the resulting text against the memo's capacity.
 */
#include "readhexfile.h"

#include "message/error.h"
#include "message/message.h"

#include <QFile>

namespace hexfile {

bool isHexFileName(const QByteArray &localName)
{
    for (const char *suffix : {".hex", ".ihx", ".ihex"})
        if (localName.toLower().endsWith(suffix))
            return true;
    return false;
}

Message readFile(const QString &fileName)
{
    return readFile(QFile::encodeName(fileName));
}

Message readFile(const QByteArray &localName, files::FileKinds kinds)
{
    const QByteArray bytes = files::readFileAtMost(localName, kMaxFileBytes, kinds);
    // A file of exactly 16777216 bytes still passes; the check comes before the parse.
    if (bytes.size() > kMaxFileBytes)
        throw message::Error(QStringLiteral("HEX file too large: more than %1 bytes").arg(kMaxFileBytes));
    Message read = readMessage(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    message::checkMemoCapacity(read.text.size());
    return read;
}

} // namespace hexfile
