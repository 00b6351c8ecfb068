#include "exportrun.h"

#include "cli/checkrun.h"
#include "files/fileerror.h"
#include "files/textread.h"
#include "hexfile/hexexport.h"
#include "hexfile/readhexfile.h"
#include "message/error.h"
#include "message/message.h"
#include "message/conversion.h"

#include <csignal>
#include <limits>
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
    const QByteArray bytes = readMessageBytes(command);
    return hexfile::isHexFileName(command.file) ? bytes : files::editorText(bytes);
}

QByteArray readMessageBytes(const CommandLine &command)
{
    const QByteArray &file = command.file;
    if (hexfile::isHexFileName(file))
        return hexfile::readFile(file, files::FileKinds::Any).text;
    files::NulEnd end;
    QByteArray text =
        file == "-" ? files::readStandardInputBytes(&end) : files::readTextBytes(file, files::FileKinds::Any, &end);
    // The run goes on with the text up to the NUL, as the window would load it.
    if (end.leftOut > 0)
        report(errorLine(command.program, file, files::nulEndText(end)));
    return text;
}

namespace {

void writeHex(const CommandLine &command, const QByteArray &text, const RowLayout &layOutRows)
{
    const files::OutputTarget target = files::OutputTarget::argument(command.output);
    const QByteArray data = message::dataBytes(text);
    if (command.recordBytes > 0)
        hexfile::exportInRecords(data, target, command.recordBytes);
    else
        hexfile::exportRows(data.size(), [&] {
            return layOutRows(text, command.textWidth, command.fromUtf8 ? command.codePage : message::kDefaultCodePage);
        }, target);
}

// FILE's UTF-8 bytes as editor text in the code page, each replaced
// character told; false when --strict refuses the replacements. Converted
// before the line breaks become the editor's, so that a byte that is not
// UTF-8 is named by its place in FILE, and a line or paragraph separator
// becomes a line break as any other does.
bool fromUtf8(const CommandLine &command, QByteArray &text)
{
    const message::Conversion conversion = message::fromUtf8(text, command.codePage);
    if (conversion.invalidAt >= 0)
        throw message::Error(message::notUtf8Text(conversion.invalidAt));
    for (const message::Replacement &r : conversion.replacements)
        report(errorLine(command.program, command.file, message::replacementWarning(r, command.codePage)));
    text = files::editorText(conversion.bytes);
    return !command.strict || conversion.replacements.empty();
}

} // namespace

int runExport(const CommandLine &command, const RowLayout &layOutRows)
{
    // Inherited as ignored or not, a broken pipe ends the run as it ends cat.
    std::signal(SIGPIPE, SIG_DFL);
    // The message's own faults (too long, a broken HEX file) name FILE.
    // The HEX file does not depend on the font: the glyphs are the built-in font's.
    return runOnCheckedText(command, font::SignFont(), std::numeric_limits<qsizetype>::max(),
                            [&](const QByteArray &text, qsizetype) { writeHex(command, text, layOutRows); });
}

std::optional<QByteArray> readEditorText(const CommandLine &command)
{
    if (!command.fromUtf8)
        return readMessageFile(command);
    QByteArray text = readMessageBytes(command);
    if (!fromUtf8(command, text))
        return std::nullopt;
    return text;
}

int runReportingErrors(const CommandLine &command, const QByteArray &name, const std::function<void()> &work)
{
    try {
        work();
        return 0;
    } catch (const files::FileError &e) {
        report(errorLine(command.program, e.localName(), e.reason()));
    } catch (...) {
        // The program's own words, or out of memory.
        report(errorLine(command.program, name, message::currentErrorText()));
    }
    return 1;
}

} // namespace cli
