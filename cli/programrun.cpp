#include "programrun.h"

#include "cli/exportrun.h"
#include "hexfile/hexexport.h"
#include "message/message.h"
#include "programmer/run.h"
#include "programmer/store.h"

#include "sign/checks.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace cli {

namespace {

// The memory a message must fit when the programmer cannot say: the largest a
// HEX file holds.
constexpr qsizetype kUnknownMemoryBytes = message::kAddressSpace;

// Whether the last byte on standard error ended a line: the programmer's
// last line may not, and the program's own lines start on a line of their own.
bool atLineStart = true;

void say(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
    atLineStart = bytes.endsWith('\n');
}

// A line of the program's own.
void sayLine(const QByteArray &line)
{
    if (!atLineStart)
        say("\n");
    say(line);
}

// SIGINT, SIGTERM and SIGHUP end the run as Cancel does (the programmer is
// stopped, the temporary folder removed), then the program ends by the same
// signal. The handler only writes the signal's number into a pipe.
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t caughtSignal = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void caught(int signal)
{
    caughtSignal = signal;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// While it lives, the ending signals cancel `run`.
class SignalsCancel {
public:
    explicit SignalsCancel(programmer::Run &run)
    {
        if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, &run, [&run] {
            char byte;
            while (::read(signalPipe[0], &byte, 1) == 1) {
            }
            run.cancel();
        });
        struct sigaction action = {};
        action.sa_handler = caught;
        sigemptyset(&action.sa_mask);
        for (const int signal : kEndingSignals)
            ::sigaction(signal, &action, nullptr);
    }
    ~SignalsCancel()
    {
        for (const int signal : kEndingSignals)
            std::signal(signal, SIG_DFL);
        notifier_.reset();
        for (int &fd : signalPipe)
            if (fd >= 0)
                ::close(std::exchange(fd, -1));
    }

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

// The early end marker the window's checks tell, as a warning; nothing when
// the message has none.
void warnOfEarlyMarker(const CommandLine &command, const QByteArray &text)
{
    const qsizetype firstOne = message::dataBytes(text).indexOf(message::kEndMarker);
    if (firstOne < 0)
        return;
    for (const sign::MessageCheck &check : sign::messageChecks(text, message::kAddressSpace))
        if (check.place == sign::CheckPlace{sign::CheckPlace::Byte, firstOne})
            sayLine(errorLine(command.program, command.file, QStringLiteral("warning: ") + check.text));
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
    if (options.flashAddress)
        settings.flashAddress = programmer::parseNumber(*options.flashAddress).value_or(settings.flashAddress);
    if (options.bootSection)
        settings.bootBytes = programmer::parseNumber(*options.bootSection).value_or(settings.bootBytes);
    // Any avrdude option given chooses avrdude over a saved command.
    if (options.programmer || options.part || options.port || options.baud || options.memory || options.flashAddress
        || options.bootSection)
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
        QByteArray text;
        const int status = runReportingErrors(command, command.file, [&] {
            text = readMessageFile(command);
            request.data = message::dataBytes(text);
            message::checkFitsHexFile(message::neededBytes(request.data.size()));
        });
        if (status != 0)
            return status;
        warnOfEarlyMarker(command, text);
    }

    programmer::Run run(request);
    QObject::connect(&run, &programmer::Run::output, &run, say);
    QObject::connect(&run, &programmer::Run::phaseStarted, &run,
                     [](const QString &phase) { sayLine(phase.toLocal8Bit() + "...\n"); });
    QObject::connect(&run, &programmer::Run::finished, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    {
        const SignalsCancel signalsCancel(run);
        run.start();
        application.exec();
    }
    const programmer::Outcome &outcome = run.outcome();
    if (caughtSignal != 0) {
        // Ended as the signal would have ended it, the folder already gone.
        sayLine(errorLine(command.program, programmer::portName(settings).toLocal8Bit(), outcome.text));
        std::signal(caughtSignal, SIG_DFL);
        std::raise(caughtSignal);
    }
    // The port is named where it is what failed.
    const QByteArray name = settings.custom            ? QByteArray("command")
                          : outcome.aboutPort           ? programmer::portName(settings).toLocal8Bit()
                                                        : QByteArray();
    if (outcome.status != programmer::Outcome::Status::Done) {
        for (const QString &line : outcome.text.split(QLatin1Char('\n')))
            sayLine(name.isEmpty() ? command.program.toLocal8Bit() + ": " + line.toLocal8Bit() + '\n'
                                   : errorLine(command.program, name, line));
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
    sayLine(outcome.text.toLocal8Bit() + '\n');
    return 0;
}

} // namespace cli
