#include "fontfile.h"

#include "bdf.h"
#include "freetype.h"
#include "fonttext.h"

#include <QFile>
#include <QFileInfo>

namespace sign {

namespace {

QString tooLarge()
{
    return QStringLiteral("Font file too large: more than %1 bytes").arg(kMaxFontFileBytes);
}

} // namespace

FontRead readFontFile(const QString &fileName, int pixelSize, CodePage page)
{
    FontRead read;
    const QFileInfo info(fileName);
    QFile file(fileName);
    // Only a regular file: a FIFO would block the open.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        read.error = QStringLiteral("Cannot open file %1").arg(info.absoluteFilePath());
        return read;
    }
    if (file.size() > kMaxFontFileBytes) {
        read.error = tooLarge();
        return read;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.error = QStringLiteral("Cannot read file %1: %2").arg(info.absoluteFilePath(), file.errorString());
        return read;
    }
    return readFontBytes(bytes, info.fileName(), pixelSize, page);
}

FontRead readFontBytes(QByteArrayView bytes, const QString &name, int pixelSize, CodePage page)
{
    FontRead read;
    if (bytes.size() > kMaxFontFileBytes) {
        read.error = tooLarge();
        return read;
    }
    if (isFreeTypeFont(bytes))
        return readFreeTypeFont(bytes, name, pixelSize, page);
    return bytes.startsWith("STARTFONT") ? readBdf(bytes) : readFontText(bytes);
}

} // namespace sign
