// The program run as a user runs it from a shell, without any display: exit
// status, standard error and the bytes written.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kEnd = ":00000001FF\r\n";
const QByteArray kOld = "OLD";

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// A program with no display of any kind to reach: scrollhex unless told.
Run runProgram(const QString &dir, const QStringList &arguments, const QByteArray &input = {},
               const QString &program = QStringLiteral(SCROLLHEX_PROGRAM))
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(20000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray firstLine(const QByteArray &text)
{
    return text.left(text.indexOf('\n'));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// 65,536 characters in lines of 64: with the marker one byte too many.
QByteArray oneByteTooLong()
{
    QByteArray text;
    for (int i = 0; i < 1024; ++i)
        text += QByteArray(64, 'A') + "\r\n";
    return text;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void runsWithoutADisplay_data();
    void runsWithoutADisplay();
    void namesAreTakenAsTheirBytes();
    void recordBytesStartNoWindowSystem();
    void unwritableOutputIsAnError_data();
    void unwritableOutputIsAnError();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

void TestCommandLine::init()
{
    // Every run finds the same folder: a message, an old HEX file, a message
    // too long for a HEX file and a FIFO that nobody writes.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    writeFile(dir->filePath("msg.txt"), "HELLO\nWORLD\n");
    writeFile(dir->filePath("old.hex"), kOld);
    writeFile(dir->filePath("long.txt"), oneByteTooLong());
    QCOMPARE(::mkfifo(QFile::encodeName(dir->filePath("fifo")).constData(), 0600), 0);
}

void TestCommandLine::runsWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("error");   // first line of standard error; {dir} the folder
    QTest::addColumn<QByteArray>("output");  // all of standard output; for help its first line
    QTest::addColumn<QByteArray>("oldHex");  // old.hex afterwards

    const QByteArray helloWorld = ":0500000048454C4C4F87\r\n:06000500574F524C44313C\r\n" + kEnd;
    const QByteArray none;
    QTest::newRow("--help") << QStringList{"--help"} << none << 0 << none
                            << QByteArray("Usage: scrollhex [FILE]") << kOld;
    QTest::newRow("--version") << QStringList{"--version"} << none << 0 << none
                               << QByteArray("scrollhex " SCROLLHEX_VERSION "\n") << kOld;
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "msg.txt"} << none << 2
                                    << QByteArray("Unknown option 'frobnicate'. Try 'scrollhex --help'.") << none << kOld;
    QTest::newRow("--export without FILE") << QStringList{"--export", "old.hex"} << none << 2
                                           << QByteArray("--export needs a FILE to read. Try 'scrollhex --help'.")
                                           << none << kOld;
    QTest::newRow("--width without --export") << QStringList{"--width", "100", "msg.txt"} << none << 2
                                              << QByteArray("--width goes with --export. Try 'scrollhex --help'.")
                                              << none << kOld;
    QTest::newRow("--width not a number") << QStringList{"--export", "-", "--width", "wide", "msg.txt"} << none << 2
                                          << QByteArray("--width takes a number of pixels from 1 to 100000. "
                                                        "Try 'scrollhex --help'.")
                                          << none << kOld;
    QTest::newRow("missing FILE") << QStringList{"--export", "old.hex", "missing.txt"} << none << 1
                                  << QByteArray("Cannot open file {dir}/missing.txt.") << none << kOld;
    QTest::newRow("FIFO as FILE") << QStringList{"--export", "old.hex", "fifo"} << none << 1
                                  << QByteArray("Cannot open file {dir}/fifo.") << none << kOld;
    QTest::newRow("too long") << QStringList{"--export", "old.hex", "long.txt"} << none << 1
                              << QByteArray("Message too long for a HEX file: 65537 bytes, at most 65536.") << none
                              << kOld;
    QTest::newRow("too long to standard output") << QStringList{"--export", "-", "-"} << oneByteTooLong() << 1
                                                 << QByteArray("Message too long for a HEX file: 65537 bytes, at most 65536.")
                                                 << none << kOld;
    QTest::newRow("file to file") << QStringList{"--export", "old.hex", "msg.txt"} << none << 0 << none << none
                                  << helloWorld;
    QTest::newRow("- to -") << QStringList{"--export", "-", "-"} << QByteArray("HELLO\r\nWORLD") << 0 << none
                            << helloWorld << kOld;
    // Narrow rows wrap at the space, and the marker no longer fits the last row.
    QTest::newRow("--width") << QStringList{"--export", "-", "--width", "40", "-"} << QByteArray("HI HELLO") << 0
                             << none
                             << QByteArray(":030000004849204C\r\n:0500030048454C4C4F84\r\n:0100080031C6\r\n" + kEnd)
                             << kOld;
    // The lines end to end, cut into records of four bytes.
    QTest::newRow("--record-bytes") << QStringList{"--export", "-", "--record-bytes", "4", "-"}
                                    << QByteArray("HELLO\r\nWORLD") << 0 << none
                                    << QByteArray(":0400000048454C4CD7\r\n:040004004F574F52B1\r\n:030008004C443134\r\n"
                                                  + kEnd)
                                    << kOld;
    QTest::newRow("--record-bytes too long") << QStringList{"--export", "old.hex", "--record-bytes", "16", "long.txt"}
                                             << none << 1
                                             << QByteArray("Message too long for a HEX file: 65537 bytes, at most 65536.")
                                             << none << kOld;
    QTest::newRow("--record-bytes 256") << QStringList{"--export", "-", "--record-bytes", "256", "msg.txt"} << none << 2
                                        << QByteArray("--record-bytes takes a number of bytes from 1 to 255. "
                                                      "Try 'scrollhex --help'.")
                                        << none << kOld;
    QTest::newRow("--record-bytes with --width")
        << QStringList{"--export", "-", "--width", "300", "--record-bytes", "16", "msg.txt"} << none << 2
        << QByteArray("--width and --record-bytes exclude each other. Try 'scrollhex --help'.") << none << kOld;
    QTest::newRow("--export twice") << QStringList{"--export", "old.hex", "--export", "new.hex", "msg.txt"} << none << 2
                                    << QByteArray("--export can be given once only. Try 'scrollhex --help'.")
                                    << none << kOld;
    QTest::newRow("--record-bytes without --export") << QStringList{"--record-bytes", "16", "msg.txt"} << none << 2
                                                     << QByteArray("--record-bytes goes with --export. "
                                                                   "Try 'scrollhex --help'.")
                                                     << none << kOld;
}

void TestCommandLine::runsWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QByteArray, error);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, oldHex);

    const QStringList before = QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    const Run run = runProgram(dir->path(), arguments, input);
    QCOMPARE(run.status, status);
    QCOMPARE(firstLine(run.err), QByteArray(error).replace("{dir}", QFile::encodeName(dir->path())));
    QCOMPARE(arguments.first() == "--help" ? firstLine(run.out) : run.out, output);
    QCOMPARE(readFile(dir->filePath("old.hex")), oldHex);
    // Nothing left behind, not even a temporary file.
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
}

void TestCommandLine::namesAreTakenAsTheirBytes()
{
    // Neither name is valid UTF-8; a shell hands them over byte for byte.
    const QByteArray in = QFile::encodeName(dir->path()) + "/\xff\xfe.txt";
    const QByteArray out = QFile::encodeName(dir->path()) + "/\xfe.hex";
    const int fd = ::open(in.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "AB", 2), 2);
    ::close(fd);

    const QString script = QStringLiteral(
        "exec \"$0\" --export \"$(printf '\\376.hex')\" \"$(printf '\\377\\376.txt')\"");
    const Run run = runProgram(dir->path(), {"-c", script, QStringLiteral(SCROLLHEX_PROGRAM)}, {},
                               QStringLiteral("/bin/sh"));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.status, 0);
    const int hex = ::open(out.constData(), O_RDONLY);
    QVERIFY(hex >= 0);
    char bytes[64] = {};
    const ssize_t n = ::read(hex, bytes, sizeof bytes);
    ::close(hex);
    // QTemporaryDir cannot name them to remove them.
    ::unlink(in.constData());
    ::unlink(out.constData());
    QCOMPARE(QByteArray(bytes, int(n)), QByteArray(":0300000041423149\r\n" + kEnd));
}

// Fixed-size records need no rows, so no part of Qt's GUI may start: the
// dynamic linker's log (on standard error) shows no platform plugin loaded.
void TestCommandLine::recordBytesStartNoWindowSystem()
{
    qputenv("LD_DEBUG", "files");
    const Run fixed = runProgram(dir->path(), {"--export", "-", "--record-bytes", "16", "msg.txt"});
    const Run rows = runProgram(dir->path(), {"--export", "-", "msg.txt"});
    qunsetenv("LD_DEBUG");
    QCOMPARE(fixed.status, 0);
    QCOMPARE(fixed.out, QByteArray(":0B00000048454C4C4F574F524C4431C8\r\n" + kEnd));
    QVERIFY(!fixed.err.contains("/platforms/"));
    QVERIFY(rows.err.contains("/platforms/")); // the check itself: laying out rows loads one
}

void TestCommandLine::unwritableOutputIsAnError_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::newRow("--version") << "--version";
    QTest::newRow("--help") << "--help";
    QTest::newRow("--export -") << "--export - --record-bytes 16 msg.txt";
}

// Standard output on a full disk: the run fails instead of reporting success.
void TestCommandLine::unwritableOutputIsAnError()
{
    QFETCH(QString, arguments);
    const Run run = runProgram(dir->path(), {"-c", "exec \"$0\" " + arguments + " >/dev/full",
                                             QStringLiteral(SCROLLHEX_PROGRAM)},
                               {}, QStringLiteral("/bin/sh"));
    QCOMPARE(run.status, 1);
    QVERIFY(!run.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
