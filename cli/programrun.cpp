#include "programrun.h"

#include "cli/exportrun.h"
#include "hexfile/hexexport.h"
#include "message/message.h"
#include "programmer/run.h"
#include "programmer/store.h"

#include <QCoreApplication>

#include <cstdio>

namespace cli {

namespace {

// The memory a message must fit when the programmer cannot say: the largest a
// HEX file holds.
constexpr qsizetype kUnknownMemoryBytes = message::kAddressSpace;

void say(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

programmer::Settings chosenProgrammer(const programmer::Settings &saved, const ProgrammerOptions &options)
{
    programmer::Settings settings = saved;
    const auto take = [](QString &value, const std::optional<QString> &given) {
        if (given)
            value = *given;
    };
    take(settings.programmer, options.programmer);
    take(settings.part, options.part);
    take(settings.port, options.port);
    take(settings.baud, options.baud);
    take(settings.memory, options.memory);
    // Any avrdude option given chooses avrdude over a saved command.
    if (options.programmer || options.part || options.port || options.baud || options.memory)
        settings.custom = false;
    return settings;
}

int runProgrammer(int argc, char *argv[], const CommandLine &command)
{
    QCoreApplication application(argc, argv);
    const std::unique_ptr<QSettings> saved = programmer::openUserSettings();
    const programmer::Settings settings = chosenProgrammer(programmer::loadSettings(*saved), command.programmerOptions);
    const bool write = command.run == CommandLine::Run::Program;

    programmer::Request request{settings, write ? programmer::Operation::Write : programmer::Operation::Read, {},
                                kUnknownMemoryBytes};
    if (write) {
        const int status = runReportingErrors(command, command.file, [&] {
            request.data = message::dataBytes(readMessageFile(command));
            message::checkFitsHexFile(message::neededBytes(request.data.size()));
        });
        if (status != 0)
            return status;
    }

    programmer::Run run(request);
    QObject::connect(&run, &programmer::Run::output, &run, say);
    QObject::connect(&run, &programmer::Run::finished, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    run.start();
    application.exec();

    const programmer::Outcome &outcome = run.outcome();
    const QByteArray name = settings.custom ? QByteArray("command") : programmer::portName(settings).toLocal8Bit();
    if (outcome.status != programmer::Outcome::Status::Done) {
        for (const QString &line : outcome.text.split(QLatin1Char('\n')))
            say(errorLine(command.program, name, line));
        return 1;
    }
    if (!write) {
        const int status = runReportingErrors(command, command.output, [&] {
            const files::OutputTarget target = files::OutputTarget::argument(command.output);
            hexfile::exportInRecords(outcome.message.bytes, target, programmer::kRecordBytes);
        });
        if (status != 0)
            return status;
    }
    say(outcome.text.toLocal8Bit() + '\n');
    return 0;
}

} // namespace cli
