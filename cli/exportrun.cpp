#include "exportrun.h"

#include "files/fileerror.h"
#include "files/textread.h"
#include "hexfile/hexexport.h"
#include "hexfile/readhexfile.h"
#include "message/error.h"
#include "message/message.h"

#include <csignal>
#include <cstdio>
#include <cstring>

QByteArray ReadMessageFile(const QByteArray &file)
{
    if (file == "-")
        return ReadStandardInput();
    if (IsHexFileName(file))
        return ReadHexFile(file, FileKinds::Any).text;
    return ReadTextFile(file, FileKinds::Any);
}

namespace {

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
        ExportHexRows(layOutRows(text, command.textWidth), target);
}

void report(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
}

} // namespace

int RunExport(const CommandLine &command, const RowLayout &layOutRows)
{
    // Inherited as ignored or not, a broken pipe ends the run as it ends cat.
    std::signal(SIGPIPE, SIG_DFL);
    // The message's own faults (too long, a broken HEX file) name FILE.
    return RunReportingErrors(command, command.file,
                              [&] { writeHex(command, ReadMessageFile(command.file), layOutRows); });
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
