#include "run.h"

#include "avrdudeoutput.h"
#include "command.h"
#include "ports.h"

#include "files/textread.h"
#include "hexfile/hexexport.h"
#include "hexfile/hexread.h"
#include "hexfile/readhexfile.h"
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
// avrdude's bars over a write: reading the memory, writing the changes,
// reading the whole message back.
constexpr int kWriteBars = 3;

QByteArray avrdudeSays(const QString &avrdude, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(avrdude, arguments);
    if (!process.waitForFinished(kLookUpMilliseconds)) {
        process.kill();
        process.waitForFinished(kLookUpMilliseconds);
        return {};
    }
    return process.readAll();
}

} // namespace

QString findAvrdude()
{
    return QStandardPaths::findExecutable(QStringLiteral("avrdude"));
}

std::optional<PartMemory> lookUpPart(const QString &avrdude, const Settings &settings)
{
    return parsePartMemory(avrdudeSays(avrdude, {QStringLiteral("-p"), settings.part + QStringLiteral("/St")}),
                           settings.memory);
}

std::optional<PartMemory> lookUpFlash(const QString &avrdude, const Settings &settings)
{
    Settings flash = settings;
    flash.memory = QStringLiteral("flash");
    return lookUpPart(avrdude, flash);
}

ProgrammerEntry lookUpProgrammer(const QString &avrdude, const QString &programmer)
{
    return parseProgrammer(avrdudeSays(avrdude, {QStringLiteral("-c"), programmer + QStringLiteral("/St")}));
}

QList<Choice> listChoices(const QString &avrdude, const QString &option)
{
    return parseChoices(avrdudeSays(avrdude, {option, QStringLiteral("?")}));
}

QString phaseText(Phase phase, const QString &memoryName, qsizetype bytes)
{
    switch (phase) {
    case Phase::Reading:
        return QStringLiteral("Reading %1").arg(memoryName);
    case Phase::Writing:
        return QStringLiteral("Writing %1 that changed").arg(bytesText(bytes));
    case Phase::Verifying:
        return QStringLiteral("Verifying");
    }
    return {};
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
    if (settings.custom) {
        if (!write)
            return refuse(QStringLiteral("Read sign... needs avrdude: another programmer's command is only given a file "
                                         "to write."));
        m_memoryBytes = m_request.memoryBytes;
        if (m_memoryBytes > 0 && needed > m_memoryBytes)
            return refuse(tooBigText(needed, memoryName(m_partName, settings.memory), m_memoryBytes));
        if (!makeFolder())
            return;
        m_hexFile = m_folder->filePath(QStringLiteral("message.hex"));
        std::string text;
        try {
            text = hexfile::messageInRecords(m_request.data, kRecordBytes);
        } catch (...) {
            return refuse(message::currentErrorText());
        }
        if (!writeFile(m_hexFile, text))
            return;
        const SplitCommand command = commandFor(settings.command, m_hexFile);
        if (!command.error.isEmpty())
            return refuse(command.error);
        m_program = command.words.first();
        startProgram(m_program, command.words.mid(1));
        Q_EMIT progressed(-1);
        return;
    }

    m_avrdude = findAvrdude();
    if (m_avrdude.isEmpty())
        return refuse(notInstalledText());
    m_program = QStringLiteral("avrdude");
    const std::optional<PartMemory> part = lookUpPart(m_avrdude, settings);
    if (!part)
        return refuse(unknownPartText(settings.part, settings.memory));
    m_part = *part;
    m_partName = part->partName;
    m_memoryBytes = part->bytes;
    m_pageBytes = part->pageBytes;
    if (const std::optional<QString> problem = portPermissionProblem(settings.port)) {
        m_outcome.aboutPort = true;
        return refuse(*problem);
    }
    if (write && needed > m_memoryBytes)
        return refuse(tooBigText(needed, memoryName(m_partName, settings.memory), m_memoryBytes));
    const AreaCheck area = messageArea(settings, *part, write ? needed : 0);
    if (!area.problem.isEmpty())
        return refuse(area.problem);
    m_start = area.area.start;
    m_areaBytes = area.area.bytes;
    try {
        message::checkFitsHexFile(needed);
    } catch (...) {
        return refuse(message::currentErrorText());
    }
    if (write)
        m_programmerEntry = lookUpProgrammer(m_avrdude, settings.programmer);
    m_timeLimit = m_request.timeLimitMilliseconds > 0
                    ? m_request.timeLimitMilliseconds
                    : timeLimitMilliseconds(m_memoryBytes, settings.memory, settings.baud);
    if (!makeFolder())
        return;
    m_hexFile = m_folder->filePath(QStringLiteral("memory.hex"));
    QStringList arguments = baseArguments();
    if (write) {
        // -v: avrdude tells its version, and an STK500 bootloader its own,
        // which say whether EEPROM can be written.
        arguments << QStringLiteral("-v");
        m_step = Step::ReadFirst;
        m_progress = std::make_unique<Progress>(kWriteBars);
    }
    arguments << QStringLiteral("-U") << QStringLiteral("%1:r:%2:i").arg(settings.memory, m_hexFile);
    startPhase(Phase::Reading);
    startProgram(m_avrdude, arguments);
    Q_EMIT progressed(0);
}

QString Run::memoryTitle() const
{
    return memoryName(m_partName, m_request.settings.memory);
}

// avrdude's -c, -p, -P and -b as chosen.
QStringList Run::baseArguments() const
{
    QStringList arguments = avrdudeArguments(m_request.settings, Operation::Read, QString());
    arguments.resize(arguments.size() - 2);  // without its -U
    return arguments;
}

void Run::startPhase(Phase phase, qsizetype bytes)
{
    Q_EMIT phaseStarted(phaseText(phase, memoryTitle(), bytes));
}

// The private folder for the run's files.
bool Run::makeFolder()
{
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/scrollhex-XXXXXX"));
    if (!m_folder->isValid()) {
        refuse(QStringLiteral("Cannot make a temporary folder in %1: %2").arg(QDir::tempPath(), m_folder->errorString()));
        return false;
    }
    return true;
}

// The file lives only as long as the run: written plainly, not flushed to
// disk as a saved file is (a flush costs a loaded machine a good part of a
// second).
bool Run::writeFile(const QString &name, const std::string &text)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.flush()) {
        const QString reason = file.errorString();
        if (m_process)
            finish(Outcome::Status::Failed, QStringLiteral("Cannot write %1: %2; nothing was written to the chip.")
                                                .arg(name, reason));
        else
            refuse(QStringLiteral("Cannot write %1: %2").arg(name, reason));
        return false;
    }
    return true;
}

void Run::startProgram(const QString &program, const QStringList &arguments)
{
    if (m_process)
        m_process->deleteLater();
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyRead, this, &Run::readOutput);
    connect(m_process, &QProcess::finished, this, &Run::ended);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failedToStart();
    });
    if (!m_killTimer) {
        m_killTimer = new QTimer(this);
        m_killTimer->setSingleShot(true);
        m_limitTimer = new QTimer(this);
        m_limitTimer->setSingleShot(true);
        connect(m_limitTimer, &QTimer::timeout, this, &Run::timedOut);
    }
    m_killTimer->disconnect();
    connect(m_killTimer, &QTimer::timeout, m_process, &QProcess::kill);
    if (m_timeLimit > 0)
        m_limitTimer->start(m_timeLimit);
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

void Run::timedOut()
{
    if (!isRunning() || m_cancelled)
        return;
    m_timedOut = true;
    m_process->terminate();
    m_killTimer->start(kKillMilliseconds);
}

void Run::readOutput()
{
    const QByteArray chunk = m_process->readAll();
    if (chunk.isEmpty())
        return;
    // Only the end is kept: a program that writes without end costs no more
    // than kLogTailBytes.
    m_log += chunk;
    if (m_log.size() > kLogTailBytes)
        m_log.remove(0, m_log.size() - kLogTailBytes);
    Q_EMIT output(chunk);
    if (m_request.settings.custom)
        return;
    const int before = m_progress->percent();
    const int barsBefore = m_progress->bars();
    m_progress->feed(chunk);
    if (m_step == Step::WriteChanges && barsBefore < kWriteBars && m_progress->bars() >= kWriteBars)
        startPhase(Phase::Verifying);
    if (m_progress->percent() != before)
        Q_EMIT progressed(m_progress->percent());
}

void Run::ended(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (m_finished)
        return;
    m_killTimer->stop();
    m_limitTimer->stop();
    readOutput();
    m_outcome.log = QString::fromLocal8Bit(m_log);
    const bool writing = m_step == Step::WriteChanges || (m_step == Step::Single && m_request.operation == Operation::Write);
    if (m_cancelled)
        return finish(Outcome::Status::Cancelled,
                      cancelledText(m_request.operation, m_step != Step::ReadFirst));
    if (m_timedOut) {
        m_outcome.aboutPort = true;
        return finish(Outcome::Status::Failed,
                      timedOutText(m_program, m_timeLimit, writing));
    }
    m_outcome.aboutPort = true;
    if (exitStatus != QProcess::NormalExit) {
        const QStringList lines = errorLines(m_outcome.log);
        return finish(Outcome::Status::Failed,
                      QStringLiteral("%1 ended abnormally").arg(m_program)
                          + (lines.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\n") + lines.join(QLatin1Char('\n'))));
    }
    m_outcome.exitStatus = exitCode;
    if (exitCode != 0)
        return finish(Outcome::Status::Failed, failedText(m_program, exitCode, errorLines(m_outcome.log)));
    m_outcome.aboutPort = false;
    const Settings &settings = m_request.settings;
    const qsizetype needed = message::neededBytes(m_request.data.size());
    switch (m_step) {
    case Step::ReadFirst:
        return memoryRead();
    case Step::WriteChanges:
        return finish(Outcome::Status::Done,
                      writtenText(needed, m_partName, settings.memory, m_start, m_outcome.changedBytes));
    case Step::Single:
        if (m_request.operation == Operation::Write)
            return finish(Outcome::Status::Done, handedOverText(needed, m_program));
        return readDone();
    }
}

namespace {

// avrdude's read-back, read as any HEX file is: through files:: with its limit.
std::string readBack(const QString &name)
{
    const QByteArray bytes = files::readFileAtMost(QFile::encodeName(name), hexfile::kMaxFileBytes,
                                                   files::FileKinds::RegularOnly);
    if (bytes.size() > hexfile::kMaxFileBytes)
        throw message::Error(QStringLiteral("avrdude's read-back is larger than a HEX file may be (%1 bytes)")
                                 .arg(hexfile::kMaxFileBytes));
    return bytes.toStdString();
}

} // namespace

// The chip's memory is read before a write: the bootloader's say, then the
// blocks that differ.
void Run::memoryRead()
{
    const Settings &settings = m_request.settings;
    if (settings.memory == QLatin1String("eeprom")) {
        if (isStk500v1Bootloader(m_programmerEntry.type))
            if (const std::optional<QString> problem = eepromBootloaderProblem(firmwareVersion(m_outcome.log)))
                return finish(Outcome::Status::Refused, *problem);
        if (const std::optional<QString> problem =
                eepromAddressProblem(m_programmerEntry.type, avrdudeVersion(m_outcome.log)))
            return finish(Outcome::Status::Refused, *problem);
    }
    QByteArray current;
    try {
        const std::string memory = hexfile::readMemory(readBack(m_hexFile));
        current = QByteArray(memory.data(), qsizetype(memory.size()));
    } catch (...) {
        return finish(Outcome::Status::Failed,
                      QStringLiteral("Cannot read what the chip holds: %1; nothing was written.")
                          .arg(message::currentErrorText()));
    }
    const qsizetype needed = message::neededBytes(m_request.data.size());
    const Changes changes = changedBlocks(current, hexfile::withMarker(m_request.data), m_start,
                                          blockBytes(settings.memory, m_pageBytes));
    if (settings.memory == QLatin1String("flash"))
        if (const std::optional<QString> problem =
                flashRewriteProblem(m_programmerEntry, m_part, current, changes.blocks))
            return finish(Outcome::Status::Refused, *problem);
    m_outcome.changedBytes = changes.changedBytes;
    if (changes.blocks.isEmpty())
        return finish(Outcome::Status::Done, unchangedText(needed, m_partName, settings.memory, m_start));
    const QString changesFile = m_folder->filePath(QStringLiteral("changes.hex"));
    const QString messageFile = m_folder->filePath(QStringLiteral("message.hex"));
    if (!writeFile(changesFile, blocksHex(changes.blocks))
        || !writeFile(messageFile, hexfile::messageInRecords(m_request.data, kRecordBytes, std::uint32_t(m_start))))
        return;
    m_step = Step::WriteChanges;
    // -D: no chip erase; only the blocks in the file are written. -V: the
    // second -U verifies the whole message, the blocks written with it, so
    // they are not read back twice.
    const QStringList arguments = baseArguments()
                                + QStringList{QStringLiteral("-D"), QStringLiteral("-V"), QStringLiteral("-U"),
                                              QStringLiteral("%1:w:%2:i").arg(settings.memory, changesFile),
                                              QStringLiteral("-U"),
                                              QStringLiteral("%1:v:%2:i").arg(settings.memory, messageFile)};
    startPhase(Phase::Writing, changes.changedBytes);
    startProgram(m_avrdude, arguments);
}

void Run::readDone()
{
    const Settings &settings = m_request.settings;
    try {
        m_outcome.message = signMessage(readBack(m_hexFile), m_areaBytes, m_start);
    } catch (...) {
        // A sentence of its own in the box, as the other outcomes are.
        return finish(Outcome::Status::Failed, message::withFullStop(message::currentErrorText()));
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
    m_outcome.log = QString::fromLocal8Bit(m_log);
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
    // The HEX files and their folder go now, whatever happened.
    m_folder.reset();
    m_finished = true;
    Q_EMIT finished();
}

} // namespace programmer

// Run's meta-object code, compiled with the code it belongs to rather than
// as a unit of its own.
#include "moc_run.cpp"
