#include "fontfile.h"

#include "bdf.h"
#include "freetype.h"
#include "fonttext.h"

#include "files/fileerror.h"
#include "files/textread.h"

#include <QFile>
#include <QFileInfo>

namespace font {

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

FontRead readFontFile(const QByteArray &localName, const QString &name, int pixelSize, message::CodePage page)
{
    const QByteArray bytes = localName == "-" ? files::readStandardInputAtMost(kMaxFontFileBytes)
                                              : files::readFileAtMost(localName, kMaxFontFileBytes,
                                                                      files::FileKinds::RegularOnly);
    FontRead read = readFontBytes(bytes, name, pixelSize, page);
    if (localName == "-" && (!read.pixelSizes.empty() || read.pageMeasured))
        read.standardInput = bytes;
    return read;
}

FontRead readFontFile(const QString &fileName, int pixelSize, message::CodePage page)
{
    const QByteArray localName = QFile::encodeName(fileName);
    try {
        return readFontFile(localName, QFileInfo(fileName).fileName(), pixelSize, page);
    } catch (const files::FileError &e) {
        // An open names the file in its text; a failed read names the condition.
        const bool opening = e.text() == files::openError(0, localName).text();
        const QString what = opening ? e.text()
                                     : QStringLiteral("Cannot read file %1").arg(QFileInfo(fileName).absoluteFilePath());
        return failed(QStringLiteral("%1: %2").arg(what, e.reason()));
    }
}

FontRead readFontBytes(QByteArrayView bytes, const QString &name, int pixelSize, message::CodePage page)
{
    if (bytes.size() > kMaxFontFileBytes)
        return failed(tooLarge());
    // FreeType's errors are sentences of their own.
    if (isFreeTypeFont(bytes))
        return readFreeTypeFont(bytes, name, pixelSize, page);
    if (bytes.startsWith("STARTFONT"))
        return asSentence(readBdf(bytes, page));
    // Text holds no NUL; nearly every binary file does. Its bytes quoted as a
    // line of a text font would say nothing.
    if (bytes.contains('\0'))
        return failed(QStringLiteral("%1 is not a font (neither BDF nor the program's own format).").arg(name));
    return asSentence(readFontText(bytes));
}

} // namespace font
