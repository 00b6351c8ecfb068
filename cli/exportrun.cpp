#include "exportrun.h"

#include "files/fileerror.h"
#include "files/textread.h"
#include "hexfile/hexexport.h"
#include "hexfile/readhexfile.h"
#include "message/error.h"
#include "message/message.h"
#include "sign/conversion.h"

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// The editor text of FILE, whatever kind of file it is.
QByteArray readMessage(const QByteArray &file)
{
    if (file == "-")
        return ReadStandardInput();
    if (IsHexFileName(file))
        return ReadHexFile(file, FileKinds::Any).text;
    return ReadTextFile(file, FileKinds::Any);
}

void writeHex(const CommandLine &command, const QByteArray &text, const RowLayout &layOutRows)
{
    const OutputTarget target = command.output == "-" ? OutputTarget::standardOutput()
                                                      : OutputTarget::named(command.output);
    const QByteArray data = message::dataBytes(text);
    // Refused before any row is laid out.
    message::checkFitsHexFile(message::neededBytes(data.size()));
    if (command.recordBytes > 0)
        ExportHexInRecords(data, target, command.recordBytes);
    else
        ExportHexRows(layOutRows(text, command.textWidth, command.fromUtf8 ? command.codePage : sign::kDefaultCodePage),
                      target);
}

void report(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
}

// FILE's UTF-8 text in the code page, each replaced character told; false
// when --strict refuses the replacements.
bool fromUtf8(const CommandLine &command, QByteArray &text)
{
    const sign::Conversion conversion = sign::fromUtf8(text, command.codePage);
    if (conversion.invalidAt >= 0)
        throw message::Error(sign::notUtf8Text(conversion.invalidAt));
    for (const sign::Replacement &r : conversion.replacements)
        report(ErrorLine(command.program, command.file, sign::replacementWarning(r, command.codePage)));
    text = conversion.bytes;
    return !command.strict || conversion.replacements.empty();
}

} // namespace

int RunExport(const CommandLine &command, const RowLayout &layOutRows)
{
    // Inherited as ignored or not, a broken pipe ends the run as it ends cat.
    std::signal(SIGPIPE, SIG_DFL);
    // The message's own faults (too long, a broken HEX file) name FILE.
    bool refused = false;
    const int status = RunReportingErrors(command, command.file, [&] {
        QByteArray text = readMessage(command.file);
        refused = command.fromUtf8 && !fromUtf8(command, text);
        if (!refused)
            writeHex(command, text, layOutRows);
    });
    return refused ? 1 : status;
}

int RunReportingErrors(const CommandLine &command, const QByteArray &name, const std::function<void()> &work)
{
    try {
        work();
        return 0;
    } catch (const files::FileError &e) {
        const QString reason = e.errorCode() != 0 ? QString::fromLocal8Bit(std::strerror(e.errorCode())) : e.text();
        report(ErrorLine(command.program, e.localName(), reason));
    } catch (...) {
        // The program's own words, or out of memory.
        report(ErrorLine(command.program, name, message::currentErrorText()));
    }
    return 1;
}
