/*
 * Runs the message checks on a text and prints their findings to standard error for the commands
 * that open no window. checkWarnings filters and rewords the findings, warnOfChecks prints and
 * counts them, and runOnCheckedText reads FILE first and hands text and count to the caller's work
 * last. runCheck is the same path with work that merely keeps the count for the exit status.
 */
#include "checkrun.h"

#include "cli/exportrun.h"
#include "cli/fontrun.h"
#include "message/message.h"
#include "sign/checks.h"

#include <QRegularExpression>

#include <cstdio>

namespace cli {

QStringList checkWarnings(const QByteArray &text, qsizetype memoryBytes, const font::SignFont &font)
{
    QStringList warnings;
    for (const sign::MessageCheck &check : sign::messageChecks(text, memoryBytes, font)) {
        // Lines that run together are the window's hint while writing, not a fault of a file.
        if (check.place.kind == sign::CheckPlace::LineEnd)
            continue;
        QString line = check.text;
        // The window's question is an option here.
        if (check.place.kind == sign::CheckPlace::ConvertFromUtf8)
            line.replace(QRegularExpression(QStringLiteral(" Convert it to (.*)\\?$")),
                         QStringLiteral(" --from-utf8 converts it to \\1."));
        warnings << line;
    }
    return warnings;
}

qsizetype warnOfChecks(const CommandLine &command, const QByteArray &text, const font::SignFont &font,
                       qsizetype memoryBytes)
{
    const QStringList warnings = checkWarnings(text, memoryBytes, font);
    for (const QString &warning : warnings) {
        const QByteArray line = errorLine(command.program, command.file, QStringLiteral("warning: ") + warning);
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    }
    std::fflush(stderr);
    return warnings.size();
}

int runOnCheckedText(const CommandLine &command, const font::SignFont &font, qsizetype memoryBytes,
                     const std::function<void(const QByteArray &text, qsizetype warnings)> &work)
{
    // A refused FILE skips the work without an error of its own here, so the flag turns whatever
    // status comes back into 1.
    bool refused = false;
    const int status = runReportingErrors(command, command.file, [&] {
        const std::optional<QByteArray> text = readEditorText(command);
        refused = !text;
        if (text)
            work(*text, warnOfChecks(command, *text, font, memoryBytes));
    });
    return refused ? 1 : status;
}

int runCheck(const CommandLine &command)
{
    font::FontRead read;
    if (const int status = readChosenFont(command, read))
        return status;
    const font::SignFont font(read.font, command.codePage, command.firstRow);
    qsizetype warnings = 0;
    const int status = runOnCheckedText(command, font, message::kAddressSpace,
                                        [&](const QByteArray &, qsizetype found) { warnings = found; });
    // A warning decides the exit status even when the run itself reported success.
    return warnings > 0 ? 1 : status;
}

} // namespace cli
