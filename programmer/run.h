#pragma once
// One run of the programmer: the checks before anything runs, the HEX files
// in a private temporary folder, avrdude (or another programmer's command)
// started without a shell, its progress, Cancel, a time limit, and the
// outcome's texts. The window and the command line are two views of this one
// object.
//
// A write through avrdude runs it twice: it reads the memory first (with -v,
// which tells a bootloader's version), then writes only the blocks that
// differ, without a chip erase, and verifies the whole message; nothing is
// written when nothing differs, or when a bootloader cannot write EEPROM.
// Flash holds the message in its message area (Settings::flashAddress).
//
//   programmer::Run run({settings, programmer::Operation::Write, dataBytes});
//   connect(&run, &programmer::Run::progressed, bar, &QProgressBar::setValue);
//   connect(&run, &programmer::Run::finished, ...);   // then run.outcome()
//   run.start();

#include "avrdudeoutput.h"
#include "plan.h"
#include "readback.h"
#include "settings.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

#include <memory>
#include <optional>

class QTemporaryDir;
class QTimer;

namespace programmer {

class Progress;

// avrdude's path when it is on PATH; empty when it is not.
QString findAvrdude();

// The part's name and the size of `settings.memory`, from `avrdude -p
// PART/St` (avrdude's own configuration file, the one it reports using);
// nullopt when avrdude does not know the part or does not answer in time.
std::optional<PartMemory> lookUpPart(const QString &avrdude, const Settings &settings);

// The part's flash, as lookUpPart gives the chosen memory.
std::optional<PartMemory> lookUpFlash(const QString &avrdude, const Settings &settings);

// The programmer's entry in avrdude's configuration; empty when avrdude
// does not know it.
ProgrammerEntry lookUpProgrammer(const QString &avrdude, const QString &programmer);

// One of avrdude's lists: `option` "-c" for the programmers, "-p" for the
// parts, sorted by id; empty when avrdude does not answer in time.
struct Choice;
QList<Choice> listChoices(const QString &avrdude, const QString &option);

// What a run is doing.
enum class Phase {
    Reading,    // the chip's memory, before a write or for Read sign...
    Writing,
    Verifying,
};
// "Reading the ATmega328P's eeprom", "Writing 14 changed bytes", "Verifying".
QString phaseText(Phase phase, const QString &memoryName, qsizetype bytes = 0);

// The most of a programmer's output a run keeps: its end, where the errors are.
constexpr qsizetype kLogTailBytes = 256 * 1024;

struct Request {
    Settings settings;
    Operation operation = Operation::Write;
    QByteArray data;             // Write: the message's data bytes, without the marker
    qsizetype memoryBytes = 0;   // the memory size when avrdude cannot give the part's (another programmer)
    // The part's memory as the caller knows it (the settings dialog asked
    // avrdude), for the caller's gauge; a run asks avrdude itself, for the
    // page size and the flash area's checks as well.
    std::optional<PartMemory> part = std::nullopt;
    // The most each avrdude run may take; 0: timeLimitMilliseconds().
    int timeLimitMilliseconds = 0;
};

struct Outcome {
    enum class Status {
        Done,       // written and verified, or read
        Refused,    // stopped by a check before anything ran
        Failed,     // the programmer ran and failed
        Cancelled,  // stopped by cancel()
    };
    Status status = Status::Refused;
    QString text;         // what the user is told, one or more lines
    QString log;          // what the programmer said, its last kLogTailBytes
    int exitStatus = -1;  // the programmer's, when it ended by itself
    SignMessage message;  // Read: the message the sign shows
    // Whether the text is about the port (the programmer ran, or the port
    // cannot be used), so that the command line names it.
    bool aboutPort = false;
    // Write: the bytes that differed and were written; -1 for another programmer.
    qsizetype changedBytes = -1;
};

class Run : public QObject {
    Q_OBJECT
public:
    explicit Run(Request request, QObject *parent = nullptr);
    ~Run() override;

    // Checks, then starts the programmer; a check that fails finishes the
    // run from the event loop, with nothing started.
    void start();
    // Stops the programmer: asks it to end, and kills it after 2 s.
    void cancel();
    bool isRunning() const;
    bool isCancelling() const { return cancelled_; }
    const Outcome &outcome() const { return outcome_; }
    // The HEX file's folder while the run lasts (tests see it removed after).
    QString folder() const;

Q_SIGNALS:
    // 0 to 100 as the programmer reports it; -1 when it reports nothing.
    void progressed(int percent);
    // What the programmer writes, as it comes.
    void output(const QByteArray &chunk);
    // A new phase begins: its text (phaseText).
    void phaseStarted(const QString &text);
    void finished();

private:
    enum class Step { Single, ReadFirst, WriteChanges };

    void refuse(const QString &text);
    bool makeFolder();
    bool writeFile(const QString &name, const std::string &text);
    void startProgram(const QString &program, const QStringList &arguments);
    void readOutput();
    void ended(int exitCode, QProcess::ExitStatus exitStatus);
    void timedOut();
    void failedToStart();
    void finish(Outcome::Status status, const QString &text);
    void readDone();
    void memoryRead();
    void startPhase(Phase phase, qsizetype bytes = 0);
    QString memoryTitle() const;
    QStringList baseArguments() const;

    Request request_;
    Outcome outcome_;
    QByteArray log_;      // the output's tail
    QString avrdude_;
    QString program_;     // what the texts call it
    QString partName_;
    ProgrammerEntry programmerEntry_;
    PartMemory part_;
    qsizetype memoryBytes_ = 0;
    qsizetype pageBytes_ = 0;
    qsizetype start_ = 0;       // the message's first address
    qsizetype areaBytes_ = 0;   // the room from there
    QString hexFile_;
    Step step_ = Step::Single;
    int timeLimit_ = 0;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Progress> progress_;
    QProcess *process_ = nullptr;
    QTimer *killTimer_ = nullptr;
    QTimer *limitTimer_ = nullptr;
    bool cancelled_ = false;
    bool timedOut_ = false;
    bool finished_ = false;
};

} // namespace programmer
