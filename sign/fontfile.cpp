#include "fontfile.h"

#include "bdf.h"
#include "fonttext.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace sign {

namespace {

// Every error of a font file is a sentence: the window shows it as it is,
// the command line after the file's name.
FontRead asSentence(FontRead read)
{
    if (!read.ok() && !read.error.endsWith(u'.'))
        read.error += u'.';
    return read;
}

FontRead failed(const QString &error)
{
    FontRead read;
    read.error = error;
    return asSentence(read);
}

QString tooLarge()
{
    return QStringLiteral("Font file too large: more than %1 bytes").arg(kMaxFontFileBytes);
}

} // namespace

FontRead readFontFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString name = info.absoluteFilePath();
    const auto cannotOpen = [&](const QString &reason) {
        return failed(QStringLiteral("Cannot open file %1: %2").arg(name, reason));
    };
    // Only a regular file: a FIFO would block the open, a device feed it forever.
    if (info.exists() && !info.isFile())
        return cannotOpen(info.isDir() ? QString::fromLocal8Bit(std::strerror(EISDIR))
                                       : QStringLiteral("Not a regular file"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return cannotOpen(file.errorString());
    if (file.size() > kMaxFontFileBytes)
        return failed(tooLarge());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("Cannot read file %1: %2").arg(name, file.errorString()));
    return readFontBytes(bytes, info.fileName());
}

FontRead readFontBytes(QByteArrayView bytes, const QString &name)
{
    if (bytes.size() > kMaxFontFileBytes)
        return failed(tooLarge());
    if (bytes.startsWith("\1fcp"))
        return failed(QStringLiteral("%1 is a PCF font: convert it to BDF with pcf2bdf").arg(name));
    if (bytes.startsWith("\x1f\x8b"))
        return failed(QStringLiteral("%1 is compressed: unpack it first (gunzip)").arg(name));
    if (bytes.startsWith("STARTFONT"))
        return asSentence(readBdf(bytes));
    // Text holds no NUL; nearly every binary file does. Its bytes quoted as a
    // line of a text font would say nothing.
    if (bytes.contains('\0'))
        return failed(QStringLiteral("%1 is not a font (neither BDF nor the program's own format).").arg(name));
    return asSentence(readFontText(bytes));
}

} // namespace sign
