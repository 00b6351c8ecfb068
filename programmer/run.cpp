/*
 * Drives the programmer as a child process and turns what it prints and how it exits into one
 * Outcome. start() makes the checks and launches the first process; from there the QProcess
 * signals carry the run, with readOutput() collecting text and ended() choosing what follows from
 * step_. A write through avrdude passes through ended() twice: after the first read memoryRead()
 * compares the memory with the message and may launch a second process. Each path closes in
 * refuse() or finish(), which set outcome_, remove the temporary folder and announce finished().
 */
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

// Blocks the caller for up to 10 s, and for up to 10 s more after a kill. The exit code is not
// looked at: callers get the text, errors included, and leave it to the parsers to find an entry.
// A program that cannot start or is too slow gives an empty array.
QByteArray avrdudeSays(const QString &avrdude, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // With the null device as input, a program that asks a question reads end of file instead of
    // waiting for an answer.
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
    // A copy, so that the caller's choice of memory stays as it was; only the memory name differs
    // from the settings given.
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

// This Progress suits a single process. start() replaces it for a write through avrdude, whose
// percentage spans two processes.
Run::Run(Request request, QObject *parent)
    : QObject(parent), request_(std::move(request)), progress_(std::make_unique<Progress>(request_.operation))
{
}

Run::~Run()
{
    // Signals are cut first, as killing the process would otherwise call ended() on an object that
    // is being destroyed. The QProcess itself is a child and goes with the QObject base.
    if (process_) {
        process_->disconnect(this);
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(kKillMilliseconds);
        }
    }
}

bool Run::isRunning() const
{
    return process_ && process_->state() != QProcess::NotRunning;
}

QString Run::folder() const
{
    // Empty before the folder is made and again once the run has finished, since refuse() and
    // finish() drop it.
    return folder_ ? folder_->path() : QString();
}

void Run::start()
{
    const Settings &settings = request_.settings;
    const bool write = request_.operation == Operation::Write;
    const qsizetype needed = message::neededBytes(request_.data.size());
    // Another programmer's command runs once, so step_ stays Single and timeLimit_ stays 0, which
    // means no time limit.
    if (settings.custom) {
        if (!write)
            return refuse(QStringLiteral("Read sign... needs avrdude: another programmer's command is only given a file "
                                         "to write."));
        memoryBytes_ = request_.memoryBytes;
        // A size of 0 means unknown, and then the message's length is not checked.
        if (memoryBytes_ > 0 && needed > memoryBytes_)
            return refuse(tooBigText(needed, memoryName(partName_, settings.memory), memoryBytes_));
        if (!makeFolder())
            return;
        hexFile_ = folder_->filePath(QStringLiteral("message.hex"));
        std::string text;
        // Building the records may throw; nothing has started yet, so the error becomes a refusal.
        try {
            text = hexfile::messageInRecords(request_.data, kRecordBytes);
        } catch (...) {
            return refuse(message::currentErrorText());
        }
        if (!writeFile(hexFile_, text))
            return;
        const SplitCommand command = commandFor(settings.command, hexFile_);
        if (!command.error.isEmpty())
            return refuse(command.error);
        program_ = command.words.first();
        startProgram(program_, command.words.mid(1));
        // Output of such a command is not parsed for progress, so this is the one value the bar
        // gets.
        Q_EMIT progressed(-1);
        return;
    }

    avrdude_ = findAvrdude();
    if (avrdude_.isEmpty())
        return refuse(notInstalledText());
    program_ = QStringLiteral("avrdude");
    // The look-ups wait for avrdude to answer, so start() can hold up the event loop for some
    // seconds.
    const std::optional<PartMemory> part = lookUpPart(avrdude_, settings);
    if (!part)
        return refuse(unknownPartText(settings.part, settings.memory));
    part_ = *part;
    partName_ = part->partName;
    memoryBytes_ = part->bytes;
    pageBytes_ = part->pageBytes;
    // Checked before the port is opened, so the user gets the reason for the denied access rather
    // than avrdude's error.
    if (const std::optional<QString> problem = portPermissionProblem(settings.port)) {
        outcome_.aboutPort = true;
        return refuse(*problem);
    }
    if (write && needed > memoryBytes_)
        return refuse(tooBigText(needed, memoryName(partName_, settings.memory), memoryBytes_));
    // A read passes 0, as it has no message whose length could run past the area.
    const AreaCheck area = messageArea(settings, *part, write ? needed : 0);
    if (!area.problem.isEmpty())
        return refuse(area.problem);
    start_ = area.area.start;
    areaBytes_ = area.area.bytes;
    try {
        message::checkFitsHexFile(needed);
    } catch (...) {
        return refuse(message::currentErrorText());
    }
    // Only memoryRead() uses this entry, to decide whether the programmer can make the planned
    // change, so a read skips the look-up.
    if (write)
        programmerEntry_ = lookUpProgrammer(avrdude_, settings.programmer);
    // The limit holds for one process, not for the whole run: startProgram() starts the timer
    // afresh, so a write may take up to twice this time.
    timeLimit_ = request_.timeLimitMilliseconds > 0
                    ? request_.timeLimitMilliseconds
                    : timeLimitMilliseconds(memoryBytes_, settings.memory, settings.baud);
    if (!makeFolder())
        return;
    hexFile_ = folder_->filePath(QStringLiteral("memory.hex"));
    QStringList arguments = baseArguments();
    if (write) {
        // -v: avrdude tells its version, and an STK500 bootloader its own,
        // which say whether EEPROM can be written.
        arguments << QStringLiteral("-v");
        // Must be set before the process starts, because ended() uses it to tell this read from
        // the write that follows. The new Progress counts three bars, so that one percentage
        // covers both processes.
        step_ = Step::ReadFirst;
        progress_ = std::make_unique<Progress>(kWriteBars);
    }
    // The whole memory is read, not just the message's area; start_ is applied later, in
    // memoryRead() or readDone().
    arguments << QStringLiteral("-U") << QStringLiteral("%1:r:%2:i").arg(settings.memory, hexFile_);
    startPhase(Phase::Reading);
    startProgram(avrdude_, arguments);
    Q_EMIT progressed(0);
}

QString Run::memoryTitle() const
{
    return memoryName(partName_, request_.settings.memory);
}

// avrdude's -c, -p, -P and -b as chosen.
QStringList Run::baseArguments() const
{
    // Asking for a read with an empty file name is only a way to get the common options; the last
    // two entries, -U and its value, are cut off and each caller adds its own.
    QStringList arguments = avrdudeArguments(request_.settings, Operation::Read, QString());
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
    // The six X are replaced to make a unique name, and the folder is removed with its files when
    // folder_ is reset.
    folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/scrollhex-XXXXXX"));
    if (!folder_->isValid()) {
        refuse(QStringLiteral("Cannot make a temporary folder in %1: %2").arg(QDir::tempPath(), folder_->errorString()));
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
    // The write is buffered, so a full disk may show only at flush(). Without that check avrdude
    // could be handed a file cut short.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.flush()) {
        const QString reason = file.errorString();
        // A process_ already set means the chip's memory has been read, so the run ends as Failed;
        // before that it is a refusal. Either way the outcome is settled here, and callers just
        // return.
        if (process_)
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
    // The second start of a write comes from within ended(), a slot called by the old process's
    // own signal, so the old object must not be deleted on the spot.
    if (process_)
        process_->deleteLater();
    process_ = new QProcess(this);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardInputFile(QProcess::nullDevice());
    connect(process_, &QProcess::readyRead, this, &Run::readOutput);
    connect(process_, &QProcess::finished, this, &Run::ended);
    // QProcess sends no finished() when the program cannot start, so this is the only notice. A
    // crash also sends finished() and is left to ended().
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failedToStart();
    });
    if (!killTimer_) {
        killTimer_ = new QTimer(this);
        killTimer_->setSingleShot(true);
        limitTimer_ = new QTimer(this);
        limitTimer_->setSingleShot(true);
        connect(limitTimer_, &QTimer::timeout, this, &Run::timedOut);
    }
    // The timers outlive a process. The old connection is dropped so that the timeout kills the
    // current process only.
    killTimer_->disconnect();
    connect(killTimer_, &QTimer::timeout, process_, &QProcess::kill);
    if (timeLimit_ > 0)
        limitTimer_->start(timeLimit_);
    process_->start(program, arguments);
}

void Run::cancel()
{
    // A second call does nothing, so repeated clicks do not put off the kill. The outcome is not
    // set here but in ended(), once the process is gone.
    if (!isRunning() || cancelled_)
        return;
    cancelled_ = true;
    process_->terminate();
    killTimer_->start(kKillMilliseconds);
}

void Run::timedOut()
{
    // A cancel already under way has its own kill timer and keeps its outcome, so the limit is
    // ignored.
    if (!isRunning() || cancelled_)
        return;
    timedOut_ = true;
    process_->terminate();
    killTimer_->start(kKillMilliseconds);
}

void Run::readOutput()
{
    const QByteArray chunk = process_->readAll();
    if (chunk.isEmpty())
        return;
    // Only the end is kept: a program that writes without end costs no more
    // than kLogTailBytes.
    log_ += chunk;
    // If the log holds 262000 bytes and a chunk brings 400, the sum 262400 is 256 over the limit
    // of 262144, and the oldest 256 bytes go.
    if (log_.size() > kLogTailBytes)
        log_.remove(0, log_.size() - kLogTailBytes);
    Q_EMIT output(chunk);
    if (request_.settings.custom)
        return;
    const int before = progress_->percent();
    const int barsBefore = progress_->bars();
    progress_->feed(chunk);
    // The write and the verification share one process, so the change of phase is seen only in
    // avrdude's output: the third bar is the read-back. Comparing with the count before the chunk
    // announces it once.
    if (step_ == Step::WriteChanges && barsBefore < kWriteBars && progress_->bars() >= kWriteBars)
        startPhase(Phase::Verifying);
    if (progress_->percent() != before)
        Q_EMIT progressed(progress_->percent());
}

void Run::ended(int exitCode, QProcess::ExitStatus exitStatus)
{
    // The outcome may already be settled, and then a late signal must not replace it.
    if (finished_)
        return;
    killTimer_->stop();
    limitTimer_->stop();
    // Takes what is still in the pipe before the log is judged, as avrdude's last lines often hold
    // the error.
    readOutput();
    outcome_.log = QString::fromLocal8Bit(log_);
    const bool writing = step_ == Step::WriteChanges || (step_ == Step::Single && request_.operation == Operation::Write);
    // Tested before the exit status, because a process told to end exits abnormally or with an
    // error of its own. It also wins over a time limit that ran out first.
    if (cancelled_)
        return finish(Outcome::Status::Cancelled,
                      cancelledText(request_.operation, step_ != Step::ReadFirst));
    if (timedOut_) {
        outcome_.aboutPort = true;
        return finish(Outcome::Status::Failed,
                      timedOutText(program_, timeLimit_, writing));
    }
    // Set for the two failures below and cleared again once the exit code is 0.
    outcome_.aboutPort = true;
    if (exitStatus != QProcess::NormalExit) {
        const QStringList lines = errorLines(outcome_.log);
        return finish(Outcome::Status::Failed,
                      QStringLiteral("%1 ended abnormally").arg(program_)
                          + (lines.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\n") + lines.join(QLatin1Char('\n'))));
    }
    outcome_.exitStatus = exitCode;
    if (exitCode != 0)
        return finish(Outcome::Status::Failed, failedText(program_, exitCode, errorLines(outcome_.log)));
    outcome_.aboutPort = false;
    const Settings &settings = request_.settings;
    const qsizetype needed = message::neededBytes(request_.data.size());
    // Only exit code 0 gets here. After ReadFirst the run goes on, unless memoryRead() finds a
    // reason to stop; the other steps end it.
    switch (step_) {
    case Step::ReadFirst:
        return memoryRead();
    case Step::WriteChanges:
        return finish(Outcome::Status::Done,
                      writtenText(needed, partName_, settings.memory, start_, outcome_.changedBytes));
    case Step::Single:
        if (request_.operation == Operation::Write)
            return finish(Outcome::Status::Done, handedOverText(needed, program_));
        return readDone();
    }
}

namespace {

// avrdude's read-back, read as any HEX file is: through files:: with its limit.
std::string readBack(const QString &name)
{
    // Both callers are inside a try block, so an error thrown here becomes the run's outcome text.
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
    const Settings &settings = request_.settings;
    // These checks need the -v output of the read just made, which is why they cannot come before
    // the first process.
    if (settings.memory == QLatin1String("eeprom")) {
        if (isStk500v1Bootloader(programmerEntry_.type))
            if (const std::optional<QString> problem = eepromBootloaderProblem(firmwareVersion(outcome_.log)))
                return finish(Outcome::Status::Refused, *problem);
        if (const std::optional<QString> problem =
                eepromAddressProblem(programmerEntry_.type, avrdudeVersion(outcome_.log)))
            return finish(Outcome::Status::Refused, *problem);
    }
    QByteArray current;
    try {
        // The bytes count from address 0, as changedBlocks() expects, while the message begins at
        // start_.
        const std::string memory = hexfile::readMemory(readBack(hexFile_));
        current = QByteArray(memory.data(), qsizetype(memory.size()));
    } catch (...) {
        return finish(Outcome::Status::Failed,
                      QStringLiteral("Cannot read what the chip holds: %1; nothing was written.")
                          .arg(message::currentErrorText()));
    }
    const qsizetype needed = message::neededBytes(request_.data.size());
    // The marker is added because request_.data comes without it, and the sign's message ends
    // there. An old marker further on would otherwise let old text show.
    const Changes changes = changedBlocks(current, hexfile::withMarker(request_.data), start_,
                                          blockBytes(settings.memory, pageBytes_));
    // The write goes without a chip erase, so it must be known beforehand whether the programmer
    // can set the bits these blocks need. A refusal here leaves changedBytes at -1.
    if (settings.memory == QLatin1String("flash"))
        if (const std::optional<QString> problem =
                flashRewriteProblem(programmerEntry_, part_, current, changes.blocks))
            return finish(Outcome::Status::Refused, *problem);
    outcome_.changedBytes = changes.changedBytes;
    // The chip already holds the message: the run is Done with changedBytes 0, and no second
    // process starts.
    if (changes.blocks.isEmpty())
        return finish(Outcome::Status::Done, unchangedText(needed, partName_, settings.memory, start_));
    const QString changesFile = folder_->filePath(QStringLiteral("changes.hex"));
    const QString messageFile = folder_->filePath(QStringLiteral("message.hex"));
    if (!writeFile(changesFile, blocksHex(changes.blocks))
        || !writeFile(messageFile, hexfile::messageInRecords(request_.data, kRecordBytes, std::uint32_t(start_))))
        return;
    // Set before the start, so that readOutput() watches for the verification and ended() treats
    // the next exit as the end of the write.
    step_ = Step::WriteChanges;
    // -D: no chip erase; only the blocks in the file are written. -V: the
    // second -U verifies the whole message, the blocks written with it, so
    // they are not read back twice.
    const QStringList arguments = baseArguments()
                                + QStringList{QStringLiteral("-D"), QStringLiteral("-V"), QStringLiteral("-U"),
                                              QStringLiteral("%1:w:%2:i").arg(settings.memory, changesFile),
                                              QStringLiteral("-U"),
                                              QStringLiteral("%1:v:%2:i").arg(settings.memory, messageFile)};
    startPhase(Phase::Writing, changes.changedBytes);
    startProgram(avrdude_, arguments);
}

void Run::readDone()
{
    const Settings &settings = request_.settings;
    try {
        // The search is limited to the message's area, so a marker in the program before start_ or
        // in the boot section after it is not taken for the message's end.
        outcome_.message = signMessage(readBack(hexFile_), areaBytes_, start_);
    } catch (...) {
        // A sentence of its own in the box, as the other outcomes are.
        return finish(Outcome::Status::Failed, message::withFullStop(message::currentErrorText()));
    }
    // Message, marker and rest add up to the bytes looked at: 20 + 1 + 1003 = 1024.
    const qsizetype held = outcome_.message.bytes.size() + 1 + outcome_.message.leftOut;
    QString text = readText(held, partName_, settings.memory, outcome_.message.bytes.size());
    if (outcome_.message.leftOut > 0)
        text += QLatin1Char('\n') + leftOutText(outcome_.message.leftOut);
    finish(Outcome::Status::Done, text);
}

void Run::failedToStart()
{
    if (finished_)
        return;
    // ended() does not run in this case, so the log is copied here; for the second process of a
    // write it still holds the first one's output.
    outcome_.log = QString::fromLocal8Bit(log_);
    finish(Outcome::Status::Failed,
           QStringLiteral("Cannot start %1: %2").arg(program_, process_ ? process_->errorString() : QString()));
}

void Run::refuse(const QString &text)
{
    // Used while start() is still on the stack. The signal is queued so that finished() arrives
    // after start() has returned, while outcome() is valid at once.
    outcome_.status = Outcome::Status::Refused;
    outcome_.text = text;
    folder_.reset();
    finished_ = true;
    QMetaObject::invokeMethod(this, &Run::finished, Qt::QueuedConnection);
}

void Run::finish(Outcome::Status status, const QString &text)
{
    // The first outcome stands; later calls change nothing and send no second signal.
    if (finished_)
        return;
    outcome_.status = status;
    outcome_.text = text;
    // The HEX files and their folder go now, whatever happened.
    folder_.reset();
    // Set before the signal, so that a slot which leads back into this object finds the run
    // closed.
    finished_ = true;
    Q_EMIT finished();
}

} // namespace programmer

// Run's meta-object code, compiled with the code it belongs to rather than
// as a unit of its own.
#include "moc_run.cpp"
