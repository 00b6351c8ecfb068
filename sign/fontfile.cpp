#include "fontfile.h"

#include "bdf.h"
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

FontRead readFontFile(const QString &fileName)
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
    return readFontBytes(bytes, info.fileName());
}

FontRead readFontBytes(QByteArrayView bytes, const QString &name)
{
    FontRead read;
    if (bytes.size() > kMaxFontFileBytes) {
        read.error = tooLarge();
        return read;
    }
    if (bytes.startsWith("\1fcp")) {
        read.error = QStringLiteral("%1 is a PCF font: convert it to BDF with pcf2bdf").arg(name);
        return read;
    }
    if (bytes.startsWith("\x1f\x8b")) {
        read.error = QStringLiteral("%1 is compressed: unpack it first (gunzip)").arg(name);
        return read;
    }
    return bytes.startsWith("STARTFONT") ? readBdf(bytes) : readFontText(bytes);
}

} // namespace sign
