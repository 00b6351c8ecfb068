#pragma once
// One run of the programmer: the checks before anything runs, the HEX file
// in a private temporary folder, avrdude (or another programmer's command)
// started without a shell, its progress, Cancel, and the outcome's texts.
// The window and the command line are two views of this one object.
//
//   programmer::Run run({settings, programmer::Operation::Write, dataBytes});
//   connect(&run, &programmer::Run::progressed, bar, &QProgressBar::setValue);
//   connect(&run, &programmer::Run::finished, ...);   // then run.outcome()
//   run.start();

#include "avrdudeoutput.h"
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

// One of avrdude's lists: `option` "-c" for the programmers, "-p" for the
// parts; empty when avrdude does not answer in time.
struct Choice;
QList<Choice> listChoices(const QString &avrdude, const QString &option);

struct Request {
    Settings settings;
    Operation operation = Operation::Write;
    QByteArray data;             // Write: the message's data bytes, without the marker
    qsizetype memoryBytes = 0;   // the memory size when avrdude cannot give the part's (another programmer)
    // The part's memory when the caller knows it already (the settings
    // dialog asked avrdude); otherwise avrdude is asked before the run.
    std::optional<PartMemory> part = std::nullopt;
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
    QString log;          // everything the programmer said
    int exitStatus = -1;  // the programmer's, when it ended by itself
    SignMessage message;  // Read: the message the sign shows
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
    const Outcome &outcome() const { return m_outcome; }
    // The HEX file's folder while the run lasts (tests see it removed after).
    QString folder() const;

Q_SIGNALS:
    // 0 to 100 as the programmer reports it; -1 when it reports nothing.
    void progressed(int percent);
    // What the programmer writes, as it comes.
    void output(const QByteArray &chunk);
    void finished();

private:
    void refuse(const QString &text);
    bool prepare();
    void startProgram(const QString &program, const QStringList &arguments);
    void readOutput();
    void ended(int exitCode, QProcess::ExitStatus exitStatus);
    void failedToStart();
    void finish(Outcome::Status status, const QString &text);

    Request m_request;
    Outcome m_outcome;
    QString m_program;     // what the texts call it
    QString m_partName;
    qsizetype m_memoryBytes = 0;
    QString m_hexFile;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Progress> m_progress;
    QProcess *m_process = nullptr;
    QTimer *m_killTimer = nullptr;
    bool m_cancelled = false;
    bool m_finished = false;
};

} // namespace programmer
