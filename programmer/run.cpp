#include "run.h"

#include "avrdudeoutput.h"
#include "command.h"
#include "ports.h"

#include "hexfile/hexrecord.h"
#include "message/error.h"
#include "message/message.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace programmer {
namespace {

// How long avrdude may take to print a part's entry.
constexpr int kLookUpMilliseconds = 10000;
// After the request to end, the time a programmer has before it is killed.
constexpr int kKillMilliseconds = 2000;
// The largest read-back taken: a 64 KiB memory as HEX is about 190 KiB.
constexpr qint64 kMaxReadBackBytes = 16 << 20;

} // namespace

QString findAvrdude()
{
    return QStandardPaths::findExecutable(QStringLiteral("avrdude"));
}

std::optional<PartMemory> lookUpPart(const QString &avrdude, const Settings &settings)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(avrdude, {QStringLiteral("-p"), settings.part + QStringLiteral("/St")});
    if (!process.waitForFinished(kLookUpMilliseconds)) {
        process.kill();
        process.waitForFinished(kLookUpMilliseconds);
        return std::nullopt;
    }
    return parsePartMemory(process.readAll(), settings.memory);
}

QList<Choice> listChoices(const QString &avrdude, const QString &option)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(avrdude, {option, QStringLiteral("?")});
    if (!process.waitForFinished(kLookUpMilliseconds)) {
        process.kill();
        process.waitForFinished(kLookUpMilliseconds);
        return {};
    }
    return parseChoices(process.readAll());
}

Run::Run(Request request, QObject *parent)
    : QObject(parent), m_request(std::move(request)), m_progress(std::make_unique<Progress>(m_request.operation))
{
}

Run::~Run()
{
    if (m_process) {
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(kKillMilliseconds);
        }
    }
}

bool Run::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

QString Run::folder() const
{
    return m_folder ? m_folder->path() : QString();
}

void Run::start()
{
    const Settings &settings = m_request.settings;
    const bool write = m_request.operation == Operation::Write;
    const qsizetype needed = message::neededBytes(m_request.data.size());
    QString avrdude;
    if (settings.custom) {
        if (!write)
            return refuse(QStringLiteral("Read sign... needs avrdude: another programmer's command is only given a file "
                                         "to write."));
        m_memoryBytes = m_request.memoryBytes;
    } else {
        avrdude = findAvrdude();
        if (avrdude.isEmpty())
            return refuse(notInstalledText());
        m_program = QStringLiteral("avrdude");
        // A part avrdude does not know is avrdude's to refuse, in its words.
        const std::optional<PartMemory> part = m_request.part ? m_request.part : lookUpPart(avrdude, settings);
        m_partName = part ? part->partName : settings.part;
        m_memoryBytes = part ? part->bytes : m_request.memoryBytes;
        if (const std::optional<QString> problem = portPermissionProblem(settings.port))
            return refuse(*problem);
    }
    if (write && m_memoryBytes > 0 && needed > m_memoryBytes)
        return refuse(tooBigText(needed, memoryName(m_partName, settings.memory), m_memoryBytes));
    if (!prepare())
        return;
    if (settings.custom) {
        const SplitCommand command = commandFor(settings.command, m_hexFile);
        if (!command.error.isEmpty())
            return refuse(command.error);
        m_program = command.words.first();
        startProgram(m_program, command.words.mid(1));
        Q_EMIT progressed(-1);
    } else {
        startProgram(avrdude, avrdudeArguments(settings, m_request.operation, m_hexFile));
        Q_EMIT progressed(0);
    }
}

// The private folder and, for a write, the HEX file in it.
bool Run::prepare()
{
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/scrollhex-XXXXXX"));
    if (!m_folder->isValid()) {
        refuse(QStringLiteral("Cannot make a temporary folder in %1: %2").arg(QDir::tempPath(), m_folder->errorString()));
        return false;
    }
    const bool write = m_request.operation == Operation::Write;
    m_hexFile = m_folder->filePath(write ? QStringLiteral("message.hex") : QStringLiteral("memory.hex"));
    if (!write)
        return true;
    // The file lives only as long as the run: written plainly, not flushed to
    // disk as a saved file is (a flush costs a loaded machine a good part of
    // a second).
    try {
        message::checkFitsHexFile(message::neededBytes(m_request.data.size()));
        const QByteArray data = m_request.data + message::kEndMarker;
        const std::string text = hexfile::fixedRecords(std::string_view(data.constData(), std::size_t(data.size())),
                                                       kRecordBytes)
                               + hexfile::endRecord();
        QFile file(m_hexFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
            || !file.flush()) {
            refuse(QStringLiteral("Cannot write %1: %2").arg(m_hexFile, file.errorString()));
            return false;
        }
    } catch (...) {
        refuse(message::currentErrorText());
        return false;
    }
    return true;
}

void Run::startProgram(const QString &program, const QStringList &arguments)
{
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyRead, this, &Run::readOutput);
    connect(m_process, &QProcess::finished, this, &Run::ended);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failedToStart();
    });
    m_killTimer = new QTimer(this);
    m_killTimer->setSingleShot(true);
    connect(m_killTimer, &QTimer::timeout, m_process, &QProcess::kill);
    m_process->start(program, arguments);
}

void Run::cancel()
{
    if (!isRunning() || m_cancelled)
        return;
    m_cancelled = true;
    m_process->terminate();
    m_killTimer->start(kKillMilliseconds);
}

void Run::readOutput()
{
    const QByteArray chunk = m_process->readAll();
    m_outcome.log += QString::fromLocal8Bit(chunk);
    Q_EMIT output(chunk);
    if (m_request.settings.custom)
        return;
    const int before = m_progress->percent();
    m_progress->feed(chunk);
    if (m_progress->percent() != before)
        Q_EMIT progressed(m_progress->percent());
}

void Run::ended(int exitCode, QProcess::ExitStatus exitStatus)
{
    m_killTimer->stop();
    readOutput();
    const Settings &settings = m_request.settings;
    if (m_cancelled)
        return finish(Outcome::Status::Cancelled, cancelledText(m_request.operation));
    if (exitStatus != QProcess::NormalExit) {
        const QStringList lines = errorLines(m_outcome.log);
        return finish(Outcome::Status::Failed,
                      QStringLiteral("%1 ended abnormally").arg(m_program)
                          + (lines.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\n") + lines.join(QLatin1Char('\n'))));
    }
    m_outcome.exitStatus = exitCode;
    if (exitCode != 0)
        return finish(Outcome::Status::Failed, failedText(m_program, exitCode, errorLines(m_outcome.log)));
    const qsizetype needed = message::neededBytes(m_request.data.size());
    if (m_request.operation == Operation::Write)
        return finish(Outcome::Status::Done, settings.custom ? handedOverText(needed, m_program)
                                                             : writtenText(needed, m_partName, settings.memory));
    QFile file(m_hexFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxReadBackBytes)
        return finish(Outcome::Status::Failed,
                      QStringLiteral("avrdude wrote no readable file: %1").arg(file.errorString()));
    try {
        const QByteArray bytes = file.readAll();
        m_outcome.message = signMessage(std::string_view(bytes.constData(), std::size_t(bytes.size())), m_memoryBytes);
    } catch (...) {
        return finish(Outcome::Status::Failed, message::currentErrorText());
    }
    const qsizetype held = m_outcome.message.bytes.size() + 1 + m_outcome.message.leftOut;
    QString text = readText(held, m_partName, settings.memory, m_outcome.message.bytes.size());
    if (m_outcome.message.leftOut > 0)
        text += QLatin1Char('\n') + leftOutText(m_outcome.message.leftOut);
    finish(Outcome::Status::Done, text);
}

void Run::failedToStart()
{
    if (m_finished)
        return;
    finish(Outcome::Status::Failed,
           QStringLiteral("Cannot start %1: %2").arg(m_program, m_process ? m_process->errorString() : QString()));
}

void Run::refuse(const QString &text)
{
    m_outcome.status = Outcome::Status::Refused;
    m_outcome.text = text;
    m_folder.reset();
    m_finished = true;
    QMetaObject::invokeMethod(this, &Run::finished, Qt::QueuedConnection);
}

void Run::finish(Outcome::Status status, const QString &text)
{
    if (m_finished)
        return;
    m_outcome.status = status;
    m_outcome.text = text;
    // The HEX file and its folder go now, whatever happened.
    m_folder.reset();
    m_finished = true;
    Q_EMIT finished();
}

} // namespace programmer

// Run's meta-object code, compiled with the code it belongs to rather than
// as a unit of its own.
#include "moc_run.cpp"
