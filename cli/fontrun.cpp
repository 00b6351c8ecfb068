#include "fontrun.h"

#include "cli/exportrun.h"
#include "files/outputfile.h"
#include "files/textread.h"
#include "message/error.h"
#include "sign/fontfile.h"
#include "sign/fontheader.h"

#include <csignal>

namespace cli {

namespace {

// Throws files::FileError for a file that cannot be read, message::Error
// with the reader's text for one that is no font.
sign::SignFont chosenFont(const CommandLine &command)
{
    if (command.fontFile.isEmpty())
        return sign::SignFont(sign::Font(), command.codePage);
    const QByteArray bytes = command.fontFile == "-"
        ? files::readStandardInputAtMost(sign::kMaxFontFileBytes)
        : files::readFileAtMost(command.fontFile, sign::kMaxFontFileBytes, files::FileKinds::Any);
    const sign::FontRead read = sign::readFontBytes(bytes, QString::fromLocal8Bit(command.fontFile));
    if (!read.ok())
        throw message::Error(read.error);
    return sign::SignFont(read.font, command.codePage);
}

} // namespace

int readChosenFont(const CommandLine &command, sign::SignFont &font)
{
    return runReportingErrors(command, command.fontFile, [&] { font = chosenFont(command); });
}

int runFontExport(const CommandLine &command)
{
    // Inherited as ignored or not, a broken pipe ends the run as it ends cat.
    std::signal(SIGPIPE, SIG_DFL);
    const QByteArray name = command.fontFile.isEmpty() ? command.output : command.fontFile;
    return runReportingErrors(command, name, [&] {
        // Read before OUT is touched.
        const QByteArray header = sign::fontHeader(chosenFont(command), command.prefix);
        files::OutputFile out(command.output == "-" ? files::OutputTarget::standardOutput() : files::OutputTarget::named(command.output));
        out.write(header);
        out.commit();
    });
}

} // namespace cli
