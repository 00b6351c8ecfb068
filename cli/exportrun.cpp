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

namespace cli {

namespace {

void report(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
}

} // namespace

QByteArray readMessageFile(const CommandLine &command)
{
    const QByteArray &file = command.file;
    if (hexfile::isHexFileName(file))
        return hexfile::readFile(file, files::FileKinds::Any).text;
    files::NulEnd end;
    QByteArray text =
        file == "-" ? files::readStandardInput(&end) : files::readTextFile(file, files::FileKinds::Any, &end);
    // The run goes on with the text up to the NUL, as the window would load it.
    if (end.leftOut > 0)
        report(errorLine(command.program, file, files::nulEndText(end)));
    return text;
}

namespace {

void writeHex(const CommandLine &command, const QByteArray &text, const RowLayout &layOutRows)
{
    const files::OutputTarget target = command.output == "-" ? files::OutputTarget::standardOutput()
                                                      : files::OutputTarget::named(command.output);
    const QByteArray data = message::dataBytes(text);
    // Refused before any row is laid out.
    message::checkFitsHexFile(message::neededBytes(data.size()));
    if (command.recordBytes > 0)
        hexfile::exportInRecords(data, target, command.recordBytes);
    else
        hexfile::exportRows(layOutRows(text, command.textWidth), target);
}

} // namespace

int runExport(const CommandLine &command, const RowLayout &layOutRows)
{
    // Inherited as ignored or not, a broken pipe ends the run as it ends cat.
    std::signal(SIGPIPE, SIG_DFL);
    // The message's own faults (too long, a broken HEX file) name FILE.
    return runReportingErrors(command, command.file,
                              [&] { writeHex(command, readMessageFile(command), layOutRows); });
}

int runReportingErrors(const CommandLine &command, const QByteArray &name, const std::function<void()> &work)
{
    try {
        work();
        return 0;
    } catch (const files::FileError &e) {
        const QString reason = e.errorCode() != 0 ? QString::fromLocal8Bit(std::strerror(e.errorCode())) : e.text();
        report(errorLine(command.program, e.localName(), reason));
    } catch (...) {
        // The program's own words, or out of memory.
        report(errorLine(command.program, name, message::currentErrorText()));
    }
    return 1;
}

} // namespace cli
