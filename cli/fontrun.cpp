#include "fontrun.h"

#include "cli/exportrun.h"
#include "files/outputfile.h"
#include "message/error.h"
#include "font/fontfile.h"
#include "font/fontheader.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>

namespace cli {

namespace {

// Throws files::FileError for a file that cannot be read, message::Error
// with the reader's text for one that is no font or has no row `firstRow`.
font::FontRead chosenFontRead(const CommandLine &command)
{
    font::FontRead read;
    if (!command.fontFile.isEmpty()) {
        read = font::readFontFile(command.fontFile, QString::fromLocal8Bit(command.fontFile), command.fontSize,
                                  command.codePage);
        if (!read.ok())
            throw message::Error(read.error);
    }
    if (command.firstRow > read.font.height())
        throw message::Error(QStringLiteral("the font is %1 dots tall: --first-row takes a row from 1 to %1.")
                                 .arg(read.font.height()));
    return read;
}

} // namespace

QString headerFileName(const QByteArray &output)
{
    if (output == "-" || output.startsWith("/dev/") || output.startsWith("/proc/"))
        return {};
    return QFileInfo(QFile::decodeName(output)).fileName();
}

int readChosenFont(const CommandLine &command, font::FontRead &font)
{
    return runReportingErrors(command, command.fontFile, [&] { font = chosenFontRead(command); });
}

int runFontExport(const CommandLine &command)
{
    // Inherited as ignored or not, a broken pipe ends the run as it ends cat.
    std::signal(SIGPIPE, SIG_DFL);
    const QByteArray name = command.fontFile.isEmpty() ? command.output : command.fontFile;
    return runReportingErrors(command, name, [&] {
        // Read before OUT is touched.
        const font::SignFont font(chosenFontRead(command).font, command.codePage, command.firstRow);
        const QByteArray header = font::fontHeader(font, command.prefix, headerFileName(command.output));
        files::OutputFile out(files::OutputTarget::argument(command.output));
        out.write(header);
        out.commit();
    });
}

} // namespace cli
