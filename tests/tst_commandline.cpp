// The program run as a user runs it from a shell, without any display: exit
// status, standard error and the bytes written.
#include "cli/commandline.h"
#include "font/fontfile.h"
#include "font/fontheader.h"
#include "sign/signheader.h"
#include "hexfile/hexrecord.h"
#include "files/outputfile.h"
#include "render/gif.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The end record of Intel HEX: no data, address 0000, type 01. The checksum brings the sum of the
// bytes to 0 modulo 256, and 01 + FF does that.
const QByteArray kEnd = ":00000001FF\r\n";
// What old.hex holds before each run. A row that expects it afterwards says that the run must not
// have touched the file.
const QByteArray kOld = "OLD";
// msg.txt's HEX file: in rows, and in records of 16.
const QByteArray kHelloWorld = ":0500000048454C4C4F87\r\n:06000500574F524C44313C\r\n" + kEnd;
// 0B is 11 bytes: the ten letters and the end marker "1" (31) behind them. The line break in
// msg.txt has no byte in the data.
const QByteArray kHelloWorld16 = ":0B00000048454C4C4F574F524C4431C8\r\n" + kEnd;

// Fonts of three dots in each format: A and e acute in the text format (in
// Unicode), A and the euro sign in BDF; and a text font broken in line 4.
const QByteArray kTextFont = "height 3\nchar 0x41\n.#.\n###\n#.#\nchar 0xE9\n#\n#\n.\n";
const QByteArray kBdfFont = "STARTFONT 2.1\nFONT -Test-Tiny-Medium-R-Normal--3-30-75-75-P-20-ISO10646-1\n"
                            "FONTBOUNDINGBOX 3 3 0 0\n"
                            "STARTPROPERTIES 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n"
                            "STARTCHAR A\nENCODING 65\nDWIDTH 3 0\nBBX 3 3 0 0\nBITMAP\n40\nE0\nA0\nENDCHAR\n"
                            "STARTCHAR euro\nENCODING 8364\nDWIDTH 2 0\nBBX 2 3 0 0\nBITMAP\nC0\n80\nC0\nENDCHAR\n"
                            "ENDFONT\n";
const QByteArray kBadFont = "height 2\nchar 0x41\n#\n##\n";

// What --export-font writes for a font file's bytes (empty: the built-in font).
// `saved`: the file's name when it is saved as one.
QByteArray fontHeader(const QByteArray &fontFile, message::CodePage page, const QByteArray &prefix = "font",
                      int firstRow = 1, const QString &saved = {})
{
    // Without a file the default-constructed Font is used, the built-in one, just as the program
    // does when no --font is given.
    if (fontFile.isEmpty())
        return font::fontHeader(font::SignFont(font::Font(), page, firstRow), prefix, saved);
    // The expected header is made by the same library functions that the program uses. The rows
    // built on it check that the options reach those functions, not what a header looks like.
    const font::FontRead read = font::readFontBytes(fontFile, QStringLiteral("fixture"));
    // A fixture that cannot be read makes the expectations themselves meaningless, so the whole
    // test program stops instead of failing one row.
    if (!read.ok())
        qFatal("fixture: %s", qPrintable(read.error));
    return font::fontHeader(font::SignFont(read.font, page, firstRow), prefix, saved);
}

const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// The header of a font file read through FreeType at `size`, named as given.
QByteArray fileFontHeader(const QString &path, int size)
{
    // The size goes to the reader as it is; the PCF row passes 0, because a bitmap font has its
    // size already.
    const font::FontRead read = font::readFontFile(path, size, message::CodePage::Windows1252);
    if (!read.ok())
        qFatal("%s: %s", qPrintable(path), qPrintable(read.error));
    return font::fontHeader(font::SignFont(read.font, message::CodePage::Windows1252));
}

// What --render writes for the shown bytes in `font` on the sign `look`.
QByteArray signGif(const QByteArray &shown, const font::SignFont &font, const render::SignLook &look)
{
    // The GIF is written through an output target, which needs a real path. The folder goes away
    // at the end of this function, after the bytes have been read back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sign.gif"));
    render::writeSignGif(sign::ShownText(shown, font), look, files::OutputTarget(path));
    QFile file(path);
    // An unreadable file gives an empty array. No GIF is empty, so the row that expects one then
    // fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Run {
    // Stays -1 for a run that did not end by itself: not started, not finished in time, or killed
    // by a signal. No row expects that status, so such a run cannot pass for a good one.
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
    // QT_QPA_PLATFORM goes along with the display variables: set to something like offscreen by
    // whoever runs the tests, it would let the window open and hide the error that is expected.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    // The names in the rows are relative and have to mean the files that init() has just made.
    process.setWorkingDirectory(dir);
    process.start(program, arguments);
    process.write(input);
    // Gives the program the end of its standard input. A run that reads "-" would otherwise wait
    // for more until the time limit below.
    process.closeWriteChannel();
    // After 20 seconds the run counts as failed; the QProcess kills what still runs when it is
    // destroyed.
    if (!process.waitForFinished(20000))
        return {};
    // exitCode() says nothing about a process that crashed, so that case is turned into -1.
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
    // The marker tells a file that is not there from one that is empty; a row can also expect it,
    // to say that no file was created.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check returns from this helper only. The caller goes on to its next line, but the
    // failure is recorded against the running test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// 65,536 characters in lines of 64: with the marker one byte too many.
QByteArray oneByteTooLong()
{
    QByteArray text;
    // 1024 lines of 64 are the 65,536 characters. The CR LF pairs make the file longer but are not
    // part of the message, so the errors speak of 65537 bytes: the characters and the marker.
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
    void helpFitsA79ColumnTerminal();
    void namesAreTakenAsTheirBytes();
    void recordBytesStartNoWindowSystem();
    void fontRunsStartNoWindowSystem_data();
    void fontRunsStartNoWindowSystem();
    void unwritableOutputIsAnError_data();
    void unwritableOutputIsAnError();
    void shellRedirectionsAndNames_data();
    void shellRedirectionsAndNames();
    void brokenPipeEndsTheRunAsCat();

private:
    // Replaced before each test function and each row. The old folder is removed with all that the
    // last run left in it.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestCommandLine::init()
{
    // Every run finds the same folder: a message, an old HEX file, a message
    // too long for a HEX file, a FIFO that nobody writes, HEX files to
    // read, one good and one with a bad checksum, and fonts, two good and
    // one bad.
    dir = std::make_unique<QTemporaryDir>();
    // Checked before the first file is written, since the paths of a folder that could not be made
    // lead nowhere useful.
    QVERIFY(dir->isValid());
    writeFile(dir->filePath("msg.txt"), "HELLO\nWORLD\n");
    writeFile(dir->filePath("old.hex"), kOld);
    writeFile(dir->filePath("long.txt"), oneByteTooLong());
    // The text "HELLO WORLD " with its marker in two records, 6 bytes at 0000 and 7 at 0006. The
    // capital extension is on purpose: a HEX file is to be known by it in either case.
    writeFile(dir->filePath("rows.HEX"), ":0600000048454C4C4F2066\r\n:07000600574F524C4420311A\r\n" + kEnd);
    // The same records, with 1B where the checksum of the second has to be 1A.
    writeFile(dir->filePath("bad.ihx"), ":0600000048454C4C4F2066\r\n:07000600574F524C4420311B\r\n" + kEnd);
    // With no writer, opening this FIFO for reading the usual way would block. A run that should
    // refuse it must find out what it is first.
    QCOMPARE(::mkfifo(QFile::encodeName(dir->filePath("fifo")).constData(), 0600), 0);
    writeFile(dir->filePath("tiny.font"), kTextFont);
    writeFile(dir->filePath("tiny.bdf"), kBdfFont);
    writeFile(dir->filePath("bad.font"), kBadFont);
}

void TestCommandLine::runsWithoutADisplay_data()
{
    // The cells of every row below are given in the order of these columns: arguments, input,
    // status, error, output and the content of old.hex.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("error");   // all of standard error, without its line end
    QTest::addColumn<QByteArray>("output");  // all of standard output; for help its first line
    QTest::addColumn<QByteArray>("oldHex");  // old.hex afterwards

    const QByteArray helloWorld = kHelloWorld;
    const QByteArray none;
    // Several rows share this end of the message; each puts the name of its input in front,
    // "long.txt" or "-".
    const QByteArray tooLong = "Message too long for a HEX file: 65537 bytes, at most 65536";
    // Only the first line of the help is compared here. Its width and the list of options have a
    // test of their own.
    QTest::newRow("--help") << QStringList{"--help"} << none << 0 << none
                            << QByteArray("Usage: scrollhex [--font FONT [--font-size N]] [--code-page NAME] [FILE]") << kOld;
    // The version is a macro from the build that is a string literal, so it joins the text around
    // it.
    QTest::newRow("--version") << QStringList{"--version"} << none << 0 << none
                               << QByteArray("scrollhex " SCROLLHEX_VERSION "\n") << kOld;
    // The test function looks for this row by its tag and starts the program for it, while the
    // other usage errors are put to the parser alone. Under another tag it would become one of
    // those, and no usage error would go through the program.
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "msg.txt"} << none << 2
                                    << QByteArray("scrollhex: Unknown option 'frobnicate'. Try 'scrollhex --help'.") << none << kOld;
    QTest::newRow("--export without FILE") << QStringList{"--export", "old.hex"} << none << 2
                                           << QByteArray("scrollhex: --export needs a FILE to read. Try 'scrollhex --help'.")
                                           << none << kOld;
    QTest::newRow("--width without --export") << QStringList{"--width", "100", "msg.txt"} << none << 2
                                              << QByteArray("scrollhex: --width goes with --export. Try 'scrollhex --help'.")
                                              << none << kOld;
    // The width is refused as text before it is used as a number; zero or a negative one would
    // meet the same range.
    QTest::newRow("--width not a number") << QStringList{"--export", "-", "--width", "wide", "msg.txt"} << none << 2
                                          << QByteArray("scrollhex: --width takes a number of pixels from 1 to 100000. "
                                                        "Try 'scrollhex --help'.")
                                          << none << kOld;
    // A FILE that cannot be read is a failure of the run, status 1, and not a usage error, status
    // 2. OUT still has its old content, so it is not emptied before the message has been read.
    QTest::newRow("missing FILE") << QStringList{"--export", "old.hex", "missing.txt"} << none << 1
                                  << QByteArray("scrollhex: missing.txt: No such file or directory") << none << kOld;
    // Both a folder as FILE here and a folder as OUT below are named as given, ".", with the
    // system's own words.
    QTest::newRow("folder as FILE") << QStringList{"--export", "old.hex", "."} << none << 1
                                    << QByteArray("scrollhex: .: Is a directory") << none << kOld;
    QTest::newRow("too long") << QStringList{"--export", "old.hex", "long.txt"} << none << 1
                              << "scrollhex: long.txt: " + tooLong << none << kOld;
    // The same length check on text from standard input. Nothing may appear on standard output,
    // not even the records that would have fitted.
    QTest::newRow("too long to standard output") << QStringList{"--export", "-", "-"} << oneByteTooLong() << 1
                                                 << "scrollhex: -: " + tooLong << none << kOld;
    QTest::newRow("OUT in a missing folder") << QStringList{"--export", "none/new.hex", "msg.txt"} << none << 1
                                             << QByteArray("scrollhex: none/new.hex: No such file or directory")
                                             << none << kOld;
    QTest::newRow("OUT a folder") << QStringList{"--export", ".", "msg.txt"} << none << 1
                                  << QByteArray("scrollhex: .: Is a directory") << none << kOld;
    // Linux's /dev/full can be opened but fails each write for lack of space, so this is an error
    // that only shows while writing.
    QTest::newRow("OUT on a full disk") << QStringList{"--export", "/dev/full", "msg.txt"} << none << 1
                                        << QByteArray("scrollhex: /dev/full: No space left on device") << none << kOld;
    // Refused before anything is written, as the export would replace the very text that it reads.
    QTest::newRow("OUT is FILE") << QStringList{"--export", "old.hex", "old.hex"} << none << 2
                                 << QByteArray("scrollhex: OUT and FILE are the same file") << none << kOld;
    // QProcess reads the program's output through a pipe, so the name leads to a pipe here and not
    // to a file that could be replaced.
    QTest::newRow("/dev/stdout into a pipe") << QStringList{"--export", "/dev/stdout", "msg.txt"} << none << 0 << none
                                             << helloWorld << kOld;
    // Read as File › Open HEX file... reads it, whatever the case of its name.
    QTest::newRow("HEX FILE in records of 16") << QStringList{"--export", "-", "--record-bytes", "16", "rows.HEX"}
                                               << none << 0 << none
                                               << QByteArray(":0D00000048454C4C4F20574F524C44203186\r\n" + kEnd)
                                               << kOld;
    // The records come out as they stand in rows.HEX, the marker once at the end: reading takes it
    // off and writing puts it back.
    QTest::newRow("HEX FILE in rows")
        << QStringList{"--export", "-", "rows.HEX"} << none << 0 << none
        << QByteArray(":0600000048454C4C4F2066\r\n:07000600574F524C4420311A\r\n" + kEnd) << kOld;
    // Line and both checksums are told. The good first record is not exported on its own: old.hex
    // stays as it was.
    QTest::newRow("broken HEX FILE") << QStringList{"--export", "old.hex", "bad.ihx"} << none << 1
                                     << QByteArray("scrollhex: bad.ihx: Line 2 has a bad checksum (is 1B, should be 1A)")
                                     << none << kOld;
    // runProgram takes the display variables away, which is what makes this run fail; the
    // arguments are good.
    QTest::newRow("the window without a display")
        << QStringList{"msg.txt"} << none << 1
        << QByteArray("scrollhex: no display to open the window on (DISPLAY is not set); --export works without one")
        << none << kOld;
    // Here old.hex is meant to change, so the last cell holds the new records. Standard output
    // stays empty, as OUT is a file.
    QTest::newRow("file to file") << QStringList{"--export", "old.hex", "msg.txt"} << none << 0 << none << none
                                  << helloWorld;
    // The text ends at a NUL, as in the window: the run goes on, and says so.
    QTest::newRow("a NUL in the text") << QStringList{"--export", "-", "-"} << QByteArray("HELLO\r\nWORLD\0 MORE", 18)
                                       << 0
                                       << QByteArray("scrollhex: -: the text ends at a NUL byte (byte 13); 5 bytes "
                                                     "after it are left out")
                                       << helloWorld << kOld;
    // CR LF from standard input gives the same rows as the LF in msg.txt.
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
    // Records of a fixed size do not go through the layout, but the limit on the length holds for
    // them too.
    QTest::newRow("--record-bytes too long") << QStringList{"--export", "old.hex", "--record-bytes", "16", "long.txt"}
                                             << none << 1
                                             << "scrollhex: long.txt: " + tooLong << none << kOld;
    // The count of data bytes in a record is a single byte, so 255 is the most that it can say.
    QTest::newRow("--record-bytes 256") << QStringList{"--export", "-", "--record-bytes", "256", "msg.txt"} << none << 2
                                        << QByteArray("scrollhex: --record-bytes takes a number of bytes from 1 to 255. "
                                                      "Try 'scrollhex --help'.")
                                        << none << kOld;
    // One option cuts the data where the rows end, the other at a fixed number of bytes; a run can
    // follow only one.
    QTest::newRow("--record-bytes with --width")
        << QStringList{"--export", "-", "--width", "300", "--record-bytes", "16", "msg.txt"} << none << 2
        << QByteArray("scrollhex: --width and --record-bytes exclude each other. Try 'scrollhex --help'.") << none
        << kOld;
    // The second value does not quietly win, and new.hex is not created.
    QTest::newRow("--export twice") << QStringList{"--export", "old.hex", "--export", "new.hex", "msg.txt"} << none << 2
                                    << QByteArray("scrollhex: --export can be given once only. Try 'scrollhex --help'.")
                                    << none << kOld;
    QTest::newRow("--record-bytes without --export") << QStringList{"--record-bytes", "16", "msg.txt"} << none << 2
                                                     << QByteArray("scrollhex: --record-bytes goes with --export. "
                                                                   "Try 'scrollhex --help'.")
                                                     << none << kOld;

    // The font as a C header, as the code page maps it.
    using message::CodePage;
    // The empty braces stand for "no font file" in fontHeader above and select the built-in font.
    QTest::newRow("--export-font, the built-in font") << QStringList{"--export-font", "-"} << none << 0 << none
                                                      << fontHeader({}, CodePage::Windows1252) << kOld;
    // The header is expected with the file's name passed along, which the rows that write to
    // standard output leave out. The page is given in lower case, as a user may type it.
    QTest::newRow("--export-font of a text font to a file, CP437")
        << QStringList{"--export-font", "old.hex", "--font", "tiny.font", "--code-page", "cp437"} << none << 0 << none
        << none << fontHeader(kTextFont, CodePage::Cp437, "font", 1, "old.hex");
    QTest::newRow("--export-font of a BDF font, --prefix")
        << QStringList{"--export-font", "-", "--font", "tiny.bdf", "--prefix", "tiny_3"} << none << 0 << none
        << fontHeader(kBdfFont, CodePage::Windows1252, "tiny_3") << kOld;
    // The euro sign of this font is at 0x80 in Windows-1252 but at 0xA4 in ISO-8859-15, so a
    // --code-page that went unheard would give another header. /dev/stdout counts as standard
    // output: no file name is passed for it.
    QTest::newRow("--export-font of a BDF font, ISO-8859-15")
        << QStringList{"--export-font", "/dev/stdout", "--font", "tiny.bdf", "--code-page", "ISO-8859-15"} << none << 0
        << none << fontHeader(kBdfFont, CodePage::Iso8859_15) << kOld;
    // A name with a space in it is one argument here; no shell takes part that could split it.
    QTest::newRow("--export-font of the built-in font in font order")
        << QStringList{"--export-font", "-", "--code-page", "Font order"} << none << 0 << none
        << fontHeader({}, CodePage::FontOrder) << kOld;
    QTest::newRow("--export-font of a font from standard input")
        << QStringList{"--export-font", "-", "--font", "-", "--code-page", "iso-8859-1"} << kTextFont << 0 << none
        << fontHeader(kTextFont, CodePage::Iso8859_1) << kOld;
    QTest::newRow("--export-font of a missing font")
        << QStringList{"--export-font", "old.hex", "--font", "missing.bdf"} << none << 1
        << QByteArray("scrollhex: missing.bdf: No such file or directory") << none << kOld;
    // The options are right and the font is not, so this is status 1. The line number is the one
    // in the font file.
    QTest::newRow("--export-font of a broken font")
        << QStringList{"--export-font", "old.hex", "--font", "bad.font"} << none << 1
        << QByteArray("scrollhex: bad.font: Line 4: the row has 2 dots, but the glyph's first row has 1.") << none
        << kOld;
    // The height alone is enough to refuse the font; the text ends before any glyph.
    QTest::newRow("--export-font of a font too tall")
        << QStringList{"--export-font", "old.hex", "--font", "-"} << QByteArray("height 20\n") << 1
        << QByteArray("scrollhex: -: Line 1: the font is 20 dots tall, at most 16.") << none << kOld;
    QTest::newRow("--export-font of a broken BDF font")
        << QStringList{"--export-font", "old.hex", "--font", "-"} << kBdfFont.left(kBdfFont.indexOf("E0")) + "ZZ\n" << 1
        << QByteArray("scrollhex: -: Line 14: the bitmap row \"ZZ\" is not hex digits.") << none << kOld;
    // Rows count from 1, so 2 leaves out the top row of the three.
    QTest::newRow("--export-font of the rows from --first-row on")
        << QStringList{"--export-font", "-", "--font", "tiny.font", "--first-row", "2"} << none << 0 << none
        << fontHeader(kTextFont, CodePage::Windows1252, "font", 2) << kOld;
    // Within the range that the option allows, but past this font. That is known only after the
    // font has been read, so it is status 1; the 0 in the next row is refused by the parser with
    // status 2.
    QTest::newRow("--first-row past the font's rows")
        << QStringList{"--export-font", "old.hex", "--font", "tiny.font", "--first-row", "4"} << none << 1
        << QByteArray("scrollhex: tiny.font: the font is 3 dots tall: --first-row takes a row from 1 to 3.") << none
        << kOld;
    QTest::newRow("--first-row 0") << QStringList{"--export-font", "old.hex", "--first-row", "0"} << none << 2
                                   << QByteArray("scrollhex: --first-row takes a row from 1 to 16. Try 'scrollhex "
                                                 "--help'.")
                                   << none << kOld;
    QTest::newRow("--first-row without --export-font")
        << QStringList{"--first-row", "2", "msg.txt"} << none << 2
        << QByteArray("scrollhex: --first-row goes with --export-font, --render or --check. Try 'scrollhex --help'.") << none << kOld;
    // Only a regular file, as the window reads: nobody writes the FIFO.
    QTest::newRow("--font a FIFO") << QStringList{"--export-font", "old.hex", "--font", "fifo"} << none << 1
                                   << QByteArray("scrollhex: fifo: Not a regular file") << none << kOld;
    // A read to the end of this device would never return. It is the kind of file that is refused,
    // not its content.
    QTest::newRow("--font an endless device") << QStringList{"--export-font", "old.hex", "--font", "/dev/zero"} << none
                                              << 1 << QByteArray("scrollhex: /dev/zero: Not a regular file") << none
                                              << kOld;
    QTest::newRow("--font a folder") << QStringList{"--export-font", "old.hex", "--font", "."} << none << 1
                                     << QByteArray("scrollhex: .: Is a directory") << none << kOld;
    // The length is given because the bytes end in a NUL. The literal is split after \x7f, since
    // the E behind it would be read as one more hex digit.
    QTest::newRow("--export-font of a binary file")
        << QStringList{"--export-font", "old.hex", "--font", "-"} << QByteArray("\x7f" "ELF\2\1\1\0", 8) << 1
        << QByteArray("scrollhex: -: - is not a font (neither BDF nor the program's own format).") << none << kOld;
    QTest::newRow("--export-font to a full disk") << QStringList{"--export-font", "/dev/full"} << none << 1
                                                  << QByteArray("scrollhex: /dev/full: No space left on device")
                                                  << none << kOld;
    // The error lists the names that would do, spelled as they are shown.
    QTest::newRow("unknown code page")
        << QStringList{"--export-font", "old.hex", "--code-page", "latin2"} << none << 2
        << QByteArray("scrollhex: Unknown code page 'latin2': --code-page takes Windows-1252, ISO-8859-1, "
                      "ISO-8859-15, CP437 or Font order. Try 'scrollhex --help'.")
        << none << kOld;
    QTest::newRow("--font with --export") << QStringList{"--export", "old.hex", "--font", "tiny.font", "msg.txt"}
                                          << none << 2
                                          << QByteArray("scrollhex: --font goes with the window, --export-font or --render. "
                                                        "Try 'scrollhex --help'.")
                                          << none << kOld;
    QTest::newRow("--code-page with --export")
        << QStringList{"--export", "old.hex", "--code-page", "cp437", "msg.txt"} << none << 2
        << QByteArray("scrollhex: --code-page goes with the window, --export-font or --render. Try 'scrollhex --help'.") << none
        << kOld;
    // Refused by the parser, so neither OUT is written and font.h does not come into being.
    QTest::newRow("--export with --export-font")
        << QStringList{"--export", "old.hex", "--export-font", "font.h", "msg.txt"} << none << 2
        << QByteArray("scrollhex: --export and --export-font exclude each other. Try 'scrollhex --help'.") << none
        << kOld;
    QTest::newRow("--export-font with FILE")
        << QStringList{"--export-font", "old.hex", "msg.txt"} << none << 2
        << QByteArray("scrollhex: --export-font reads no FILE; the font comes with --font. Try 'scrollhex --help'.")
        << none << kOld;
    // The prefix becomes part of C names in the header, and none of those may start with a digit.
    QTest::newRow("--prefix not a C name")
        << QStringList{"--export-font", "old.hex", "--prefix", "3x5"} << none << 2
        << QByteArray("scrollhex: --prefix takes a C name: letters, digits and _, not starting with a digit. "
                      "Try 'scrollhex --help'.")
        << none << kOld;
    QTest::newRow("--prefix without --export-font")
        << QStringList{"--prefix", "tiny", "msg.txt"} << none << 2
        << QByteArray("scrollhex: --prefix goes with --export-font. Try 'scrollhex --help'.") << none << kOld;
    QTest::newRow("--font twice")
        << QStringList{"--export-font", "-", "--font", "tiny.font", "--font", "tiny.bdf"} << none << 2
        << QByteArray("scrollhex: --font can be given once only. Try 'scrollhex --help'.") << none << kOld;
    // UTF-8 text brought into a code page; records of a fixed size need no layout.
    const auto records = [](const QByteArray &bytes) {
        // Builds the expected file the way the rows below ask for it: the bytes with the marker
        // "1" behind them, in records of up to 64, then the end record. The 64 has to agree with
        // their --record-bytes 64.
        return QByteArray::fromStdString(hexfile::fixedRecords(std::string(bytes.constData(), std::size_t(bytes.size())) + "1", 64)
                                         + hexfile::endRecord());
    };
    // The literals are split where a letter such as d or e follows an escape, because it would be
    // taken as a further hex digit. The capital L with a stroke occurs twice, so that a second
    // report of it would show up.
    const QByteArray polish = "GR\xC3\x9CSSE \xC5\x81\xC3\xB3" "d\xC5\xBA \xC5\x81" "eba \xE2\x86\x92\n";
    // In the order in which the characters first occur. The o acute is not among them, as
    // Windows-1252 has it, at 0xF3.
    const QByteArray replacedIn1252 = "scrollhex: -: \"\xC5\x81\" (U+0141) is not in Windows-1252, written as \"L\"\n"
                                      "scrollhex: -: \"\xC5\xBA\" (U+017A) is not in Windows-1252, written as \"z\"\n"
                                      "scrollhex: -: \"\xE2\x86\x92\" (U+2192) is not in Windows-1252, written as \"?\"";
    // The two without a glyph are DC (220) and F3. Bytes are counted from 1 and addresses from 0,
    // so the first of them is byte 3 at address 0002. The reports on replaced characters come
    // before this warning.
    QTest::newRow("--from-utf8, each replaced character told once")
        << QStringList{"--export", "-", "--from-utf8", "--record-bytes", "64", "-"} << polish << 0
        << replacedIn1252 + "\nscrollhex: -: warning: 2 characters have no glyph on this sign (the first is byte 3 at "
                            "address 0002, code 220): they show as boxes."
        << records("GR\xDCSSE L\xF3" "dz Leba ?") << kOld;
    // CP437 has the U with diaeresis at 9A (154) and the vertical line at B3, but no E with
    // circumflex, which becomes a plain E. The code in the warning is the page's, not the Unicode
    // number.
    QTest::newRow("--from-utf8 --code-page")
        << QStringList{"--export", "-", "--from-utf8", "--code-page", "cp437", "--record-bytes", "64", "-"}
        << QByteArray("\xC3\x9C \xE2\x94\x82 \xC3\x8A") << 0
        << QByteArray("scrollhex: -: \"\xC3\x8A\" (U+00CA) is not in CP437, written as \"E\"\n"
                      "scrollhex: -: warning: 2 characters have no glyph on this sign (the first is byte 1 at address "
                      "0000, code 154): they show as boxes.")
        << records("\x9A \xB3 E")
        << kOld;
    // The same reports as without --strict, but status 1 and no output: a single replaced
    // character is enough to stop the export.
    QTest::newRow("--from-utf8 --strict") << QStringList{"--export", "old.hex", "--from-utf8", "--strict", "-"} << polish
                                          << 1 << replacedIn1252 << none << kOld;
    // The first three bytes are the byte order mark. It is no part of the message: the only byte
    // written is DC, and it is byte 1 at address 0000.
    QTest::newRow("--from-utf8 --strict, nothing replaced")
        << QStringList{"--export", "-", "--from-utf8", "--strict", "--record-bytes", "64", "-"}
        << QByteArray("\xEF\xBB\xBF\xC3\x9C") << 0
        << QByteArray("scrollhex: -: warning: 1 character has no glyph on this sign (byte 1 at address 0000, code "
                      "220): it shows as a box.")
        << records("\xDC") << kOld;
    // The window's checks as warnings: --export goes on, --check gives them alone.
    QTest::newRow("--export warns of an end marker inside")
        << QStringList{"--export", "-", "--record-bytes", "64", "-"} << QByteArray("ROOM 101 OPEN") << 0
        << QByteArray("scrollhex: -: warning: Byte 6 (address 0005) is a \"1\": the sign stops there.")
        << records("ROOM 101 OPEN") << kOld;
    // With --check the warning is the result: status 1, and no records on standard output. The
    // marker is the sixth byte of the text, at address 0005.
    QTest::newRow("--check, an end marker inside") << QStringList{"--check", "-"} << QByteArray("ROOM 101 OPEN") << 1
        << QByteArray("scrollhex: -: warning: Byte 6 (address 0005) is a \"1\": the sign stops there.") << none
        << kOld;
    // C3 and 9C are two characters in Windows-1252, and the error shows them converted to UTF-8,
    // hence four bytes in the literal. Neither has a glyph; the first is C3, 195, at byte 3.
    QTest::newRow("--check, UTF-8 text without --from-utf8")
        << QStringList{"--check", "-"} << QByteArray("GR\xC3\x9CSSE") << 1
        << QByteArray("scrollhex: -: warning: The text looks like UTF-8: \"\xC3\x9C\" is 2 bytes here (C3 9C), shown "
                      "as \"\xC3\x83\xC5\x93\". --from-utf8 converts it to Windows-1252.\n"
                      "scrollhex: -: warning: 2 characters have no glyph on this sign (the first is byte 3 at address "
                      "0002, code 195): they show as boxes.")
        << none << kOld;
    // Only a warning here, while --export refuses the same file; both count the marker, hence
    // 65537.
    QTest::newRow("--check, over the memory") << QStringList{"--check", "long.txt"} << none << 1
        << QByteArray("scrollhex: long.txt: warning: The message needs 65537 bytes, but the chosen memory holds 65536.")
        << none << kOld;
    // Silence and status 0 together mean that there is nothing to tell, so a script can go by the
    // status.
    QTest::newRow("--check, nothing to tell") << QStringList{"--check", "--from-utf8", "msg.txt"} << none << 0 << none
                                              << none << kOld;
    QTest::newRow("--check without FILE") << QStringList{"--check"} << none << 2
        << QByteArray("scrollhex: --check needs a FILE to read. Try 'scrollhex --help'.") << none << kOld;
    QTest::newRow("--check with --export") << QStringList{"--check", "--export", "-", "msg.txt"} << none << 2
        << QByteArray("scrollhex: --check goes alone: not with --export, --export-font, --render, --export-sign, "
                      "--program or --read-sign. Try 'scrollhex --help'.")
        << none << kOld;
    // DC opens a two-byte sequence in UTF-8, but an S follows instead of its second byte. The
    // error gives the place of the DC, counted from 1.
    QTest::newRow("--from-utf8, not UTF-8") << QStringList{"--export", "old.hex", "--from-utf8", "-"}
                                            << QByteArray("GR\xDCSSE") << 1
                                            << QByteArray("scrollhex: -: not UTF-8 at byte 3") << none << kOld;
    // The byte's place in FILE, whatever its line breaks become.
    QTest::newRow("--from-utf8, not UTF-8 after line breaks")
        << QStringList{"--export", "old.hex", "--from-utf8", "-"} << QByteArray("A\nB\rC\r\n\xFF") << 1
        << QByteArray("scrollhex: -: not UTF-8 at byte 8") << none << kOld;
    // U+2028 and U+2029 break the line as LF does: no byte of theirs in the data.
    QTest::newRow("--from-utf8, line and paragraph separators")
        << QStringList{"--export", "-", "--from-utf8", "--record-bytes", "64", "-"}
        << QByteArray("A\xE2\x80\xA8" "B\xE2\x80\xA9" "C\nD") << 0 << none << records("ABCD") << kOld;
    // Laid out in rows, the separator ends the first one, so the records are the same as for
    // msg.txt.
    QTest::newRow("--from-utf8, a line separator in rows")
        << QStringList{"--export", "-", "--from-utf8", "-"} << QByteArray("HELLO\xE2\x80\xA8WORLD") << 0 << none
        << helloWorld << kOld;
    QTest::newRow("--from-utf8 without --export") << QStringList{"--from-utf8", "msg.txt"} << none << 2
        << QByteArray("scrollhex: --from-utf8 goes with --export, --render or --check. Try 'scrollhex --help'.") << none << kOld;
    // The option decides what becomes of characters that had to be replaced, and without
    // --from-utf8 none are.
    QTest::newRow("--strict without --from-utf8") << QStringList{"--export", "-", "--strict", "msg.txt"} << none << 2
        << QByteArray("scrollhex: --strict goes with --from-utf8. Try 'scrollhex --help'.") << none << kOld;

    // Fonts through FreeType at a size.
    QTest::newRow("--export-font of a PCF font")
        << QStringList{"--export-font", "-", "--font", "/usr/share/fonts/X11/misc/5x7.pcf.gz"} << none << 0 << none
        << fileFontHeader(QStringLiteral("/usr/share/fonts/X11/misc/5x7.pcf.gz"), 0) << kOld;
    // A scalable font has no size of its own. The header expected is read at the same 11 pixels.
    QTest::newRow("--export-font of a TrueType font at a size")
        << QStringList{"--export-font", "-", "--font", kDejaVu, "--font-size", "11"} << none << 0 << none
        << fileFontHeader(kDejaVu, 11) << kOld;
    QTest::newRow("--font-size without --font") << QStringList{"--export-font", "-", "--font-size", "11"} << none << 2
        << QByteArray("scrollhex: --font-size goes with --font. Try 'scrollhex --help'.") << none << kOld;
    // 17 is refused by the parser before the font is opened. A size in range may still turn out
    // too tall, as a row below shows.
    QTest::newRow("--font-size out of range")
        << QStringList{"--export-font", "-", "--font", kDejaVu, "--font-size", "17"} << none << 2
        << QByteArray("scrollhex: --font-size takes a number of pixels from 5 to 16. Try 'scrollhex --help'.") << none
        << kOld;
    // The name stands there twice: once from the program, which puts the input in front of each
    // error, and once in the font reader's own sentence.
    QTest::newRow("a scalable font without --font-size")
        << QStringList{"--export-font", "old.hex", "--font", kDejaVu} << none << 1
        << QByteArray("scrollhex: " + kDejaVu.toUtf8() + ": " + kDejaVu.toUtf8()
                      + " is a scalable font: choose its size, 5 to 16 px.")
        << none << kOld;
    // The size is not the height: at 16 px the glyphs of the page reach over 19 rows, from the
    // accent on the capital A to the underscore. The error offers the size that would fit.
    QTest::newRow("a TrueType font too tall")
        << QStringList{"--export-font", "old.hex", "--font", kDejaVu, "--font-size", "16"} << none << 1
        << QByteArray("scrollhex: " + kDejaVu.toUtf8() + ": " + kDejaVu.toUtf8()
                      + " at 16 px is 19 dots tall (\"\xC3\x80\" to \"_\"), at most 16: 14 px fits.")
        << none << kOld;
    // The bytes begin as a PCF font does and then break off, so FreeType gets as far as reading
    // and its own error text is passed on. The length is needed for the NULs at the end.
    QTest::newRow("a file FreeType cannot read") << QStringList{"--export-font", "old.hex", "--font", "-"}
        << QByteArray("\1fcp\0\0\0\0", 8) << 1
        << QByteArray("scrollhex: -: - is not a font that can be read (FreeType: invalid stream operation).") << none
        << kOld;
    QTest::newRow("--font-size with --export")
        << QStringList{"--export", "old.hex", "--from-utf8", "--font-size", "8", "msg.txt"} << none << 2
        << QByteArray("scrollhex: --font-size goes with the window, --export-font or --render. Try 'scrollhex --help'.") << none
        << kOld;

    // The sign's loop as a GIF: the same bytes as the library writes for
    // the message, the font and the sign the options choose.
    const render::Rgb green = render::kLedColours[1].lit;
    // The look is given as rows, columns, speed, colour and scale, in the order of the options.
    // The line break of the input is not shown, so the text is "HITHERE"; the colour is known in
    // capitals too.
    QTest::newRow("--render from standard input to standard output")
        << QStringList{"--render", "-", "--rows", "16", "--columns", "40", "--speed", "7", "--colour", "GREEN",
                       "--scale", "2", "-"}
        << QByteArray("HI\nTHERE\n") << 0 << none << signGif("HITHERE", font::SignFont(), {16, 40, 7, green, 2})
        << kOld;
    // Read here once for the expected GIFs of the next two rows; the program reads the same bytes
    // from tiny.font.
    const font::FontRead tiny = font::readFontBytes(kTextFont, QStringLiteral("fixture"));
    // The font has just "A" and e acute, so none of the ten letters has a glyph. That is a
    // warning: the GIF is written all the same, with boxes, and the status is 0.
    QTest::newRow("--render in a font from its second row, UTF-8 text")
        << QStringList{"--render", "-", "--font", "tiny.font", "--first-row", "2", "--from-utf8", "msg.txt"}
        << none << 0
        << QByteArray("scrollhex: msg.txt: warning: 10 characters have no glyph on this sign (the first is byte 1 at "
                      "address 0000, code 72): they show as boxes.")
        << signGif("HELLOWORLD", font::SignFont(tiny.font, message::CodePage::Windows1252, 2), {}) << kOld;
    // Byte 82 is e acute in CP437, and the font file has that glyph under its Unicode number E9.
    // Both characters are found, so there is no warning.
    QTest::newRow("--render UTF-8 text into a code page")
        << QStringList{"--render", "-", "--font", "tiny.font", "--from-utf8", "--code-page", "cp437", "-"}
        << QByteArray("A\xC3\xA9") << 0 << none
        << signGif("A\x82", font::SignFont(tiny.font, message::CodePage::Cp437), {}) << kOld;
    // Two line breaks are no characters, so the message counts as empty although the input is not.
    QTest::newRow("--render of an empty message") << QStringList{"--render", "old.hex", "-"} << QByteArray("\n\n")
        << 1 << QByteArray("scrollhex: -: The message is empty: the sign shows nothing.") << none << kOld;
    // The frame is 256 x 32 = 8192 by 16 x 32 = 512 pixels. The size is worked out ahead and
    // refused, so old.hex keeps its content instead of receiving the start of a huge file.
    QTest::newRow("--render of a GIF too large")
        << QStringList{"--render", "old.hex", "--rows", "16", "--columns", "256", "--scale", "32", "long.txt"} << none
        << 1
        << QByteArray("scrollhex: long.txt: The GIF would be too large: 786688 frames of 8192 x 512 pixels, "
                      "3299609 million pixels in all, at most 1000 million. A smaller scale, fewer columns or a shorter "
                      "message make it smaller.")
        << none << kOld;
    QTest::newRow("--render of a FILE not there") << QStringList{"--render", "old.hex", "gone.txt"} << none << 1
        << QByteArray("scrollhex: gone.txt: No such file or directory") << none << kOld;
    QTest::newRow("--render into a folder not there") << QStringList{"--render", "gone/sign.gif", "msg.txt"} << none
        << 1 << QByteArray("scrollhex: gone/sign.gif: No such file or directory") << none << kOld;
    // old.hex is input and output at once, and is refused here as it is for --export.
    QTest::newRow("--render over its FILE") << QStringList{"--render", "old.hex", "old.hex"} << none << 2
        << QByteArray("scrollhex: OUT and FILE are the same file") << none << kOld;
    QTest::newRow("--render without FILE") << QStringList{"--render", "old.hex"} << none << 2
        << QByteArray("scrollhex: --render needs a FILE to read. Try 'scrollhex --help'.") << none << kOld;
    // Standard input can be read to its end once only, so it cannot give both the message and the
    // font.
    QTest::newRow("--render, FILE and font both standard input")
        << QStringList{"--render", "old.hex", "--font", "-", "-"} << none << 2
        << QByteArray("scrollhex: FILE and --font cannot both be standard input (-). Try 'scrollhex --help'.")
        << none << kOld;
    QTest::newRow("--render with --export") << QStringList{"--render", "old.hex", "--export", "x.hex", "msg.txt"}
        << none << 2
        << QByteArray("scrollhex: --render, --export and --export-font exclude each other. Try 'scrollhex --help'.")
        << none << kOld;
    // One entry for each bad value: the tag, the option with its value, and the sentence without
    // the program's name in front and the hint behind, which the loop adds.
    const struct {
        const char *name;
        QStringList arguments;
        const char *error;
    } signOptions[] = {
        {"--scale 0", {"--scale", "0"}, "--scale takes a number of pixels a dot from 1 to 32."},
        {"--scale 33", {"--scale", "33"}, "--scale takes a number of pixels a dot from 1 to 32."},
        {"--scale not a number", {"--scale", "big"}, "--scale takes a number of pixels a dot from 1 to 32."},
        {"--rows 9", {"--rows", "9"}, "--rows takes 8 or 16."},
        {"--columns 31", {"--columns", "31"}, "--columns takes a number of columns from 32 to 256."},
        {"--columns 257", {"--columns", "257"}, "--columns takes a number of columns from 32 to 256."},
        {"--speed 0", {"--speed", "0"}, "--speed takes a number of columns a second from 1 to 200."},
        {"--speed 201", {"--speed", "201"}, "--speed takes a number of columns a second from 1 to 200."},
        {"--colour blue", {"--colour", "blue"}, "--colour takes Red, Green, Amber or White."},
    };
    // The options go between "--render old.hex" and the FILE. The ranges are tried one step
    // outside at each end, 31 and 257 for 32 to 256, so a limit moved by one shows up.
    for (const auto &o : signOptions)
        QTest::newRow(o.name) << QStringList{"--render", "old.hex"} + o.arguments + QStringList{"msg.txt"} << none
                              << 2 << QByteArray("scrollhex: ") + o.error + " Try 'scrollhex --help'." << none << kOld;
    QTest::newRow("--scale without --render") << QStringList{"--export", "old.hex", "--scale", "2", "msg.txt"}
        << none << 2 << QByteArray("scrollhex: --scale goes with --render. Try 'scrollhex --help'.") << none << kOld;
    // The sign's choices as the firmware's header.
    const auto signHeader = [](int rows, int columns, int speed, sign::MessageMemory memory, const QString &saved = {}) {
        // The braces fill in rows, columns, speed and memory in this order; the name stays empty
        // for output that is not a file.
        return sign::signHeader({rows, columns, speed, memory}, saved);
    };
    // With no options the sign has 8 rows, 64 columns, 30 columns a second and its message in
    // EEPROM. A changed default has to be changed here as well.
    QTest::newRow("--export-sign, the preview's first choices")
        << QStringList{"--export-sign", "-"} << none << 0 << none
        << signHeader(8, 64, 30, sign::MessageMemory::Eeprom) << kOld;
    // 256 columns and a speed of 200 are the highest values allowed, so this row also shows that
    // the limits themselves are accepted.
    QTest::newRow("--export-sign to a file, 16 rows, flash")
        << QStringList{"--export-sign", "old.hex", "--rows", "16", "--columns", "256", "--speed", "200", "--memory",
                       "flash"}
        << none << 0 << none << none << signHeader(16, 256, 200, sign::MessageMemory::Flash, "old.hex");
    // 60 lies between 32 and 256, so the range lets it pass; it is the check for whole modules
    // that refuses it.
    QTest::newRow("--columns not a multiple of 8")
        << QStringList{"--export-sign", "old.hex", "--columns", "60"} << none << 2
        << QByteArray("scrollhex: The sign's columns come in MAX7219 modules of 8: 60 is not a multiple of 8. "
                      "Try 'scrollhex --help'.")
        << none << kOld;
    QTest::newRow("--rows 12") << QStringList{"--export-sign", "old.hex", "--rows", "12"} << none << 2
        << QByteArray("scrollhex: --rows takes 8 or 16. Try 'scrollhex --help'.") << none << kOld;
    QTest::newRow("--speed not a number") << QStringList{"--export-sign", "old.hex", "--speed", "fast"} << none << 2
        << QByteArray("scrollhex: --speed takes a number of columns a second from 1 to 200. Try 'scrollhex --help'.") << none << kOld;
    QTest::newRow("--speed 0") << QStringList{"--export-sign", "old.hex", "--speed", "0"} << none << 2
        << QByteArray("scrollhex: --speed takes a number of columns a second from 1 to 200. Try 'scrollhex --help'.") << none
        << kOld;
    QTest::newRow("--memory rom with --export-sign") << QStringList{"--export-sign", "old.hex", "--memory", "rom"}
        << none << 2 << QByteArray("scrollhex: --memory takes eeprom or flash. Try 'scrollhex --help'.") << none
        << kOld;
    QTest::newRow("--columns without --export-sign") << QStringList{"--export-font", "old.hex", "--columns", "32"}
        << none << 2 << QByteArray("scrollhex: --columns goes with --render or --export-sign. Try 'scrollhex --help'.") << none
        << kOld;
    QTest::newRow("--memory with --export-font") << QStringList{"--export-font", "old.hex", "--memory", "flash"}
        << none << 2
        << QByteArray("scrollhex: --memory goes with --program, --read-sign or --export-sign. Try 'scrollhex --help'.")
        << none << kOld;
    // The second option is refused whatever its own file is; font.h is not created.
    QTest::newRow("--export-sign with --export-font")
        << QStringList{"--export-sign", "old.hex", "--export-font", "font.h"} << none << 2
        << QByteArray("scrollhex: --export-sign goes alone: not with --export, --export-font, --render, --program "
                      "or --read-sign. Try 'scrollhex --help'.")
        << none << kOld;
    QTest::newRow("--font with --export-sign") << QStringList{"--export-sign", "old.hex", "--font", "tiny.font"}
        << none << 2
        << QByteArray("scrollhex: --font goes with the window, --export-font or --render. Try 'scrollhex --help'.") << none
        << kOld;
    // The header of the sign holds nothing about a font, so options that choose or cut one are
    // refused rather than ignored.
    QTest::newRow("--first-row with --export-sign") << QStringList{"--export-sign", "old.hex", "--first-row", "2"}
        << none << 2 << QByteArray("scrollhex: --first-row goes with --export-font, --render or --check. Try 'scrollhex --help'.") << none
        << kOld;
    QTest::newRow("--export-sign with FILE") << QStringList{"--export-sign", "old.hex", "msg.txt"} << none << 2
        << QByteArray("scrollhex: --export-sign reads no FILE. Try 'scrollhex --help'.") << none << kOld;
    // The same write error as for the other two headers and the HEX file: status 1 with the
    // system's text.
    QTest::newRow("--export-sign to a full disk") << QStringList{"--export-sign", "/dev/full"} << none << 1
        << QByteArray("scrollhex: /dev/full: No space left on device") << none << kOld;

    // Read before the window: a font that cannot be read stops the start.
    QTest::newRow("the window with a broken font") << QStringList{"--font", "bad.font", "msg.txt"} << none << 1
        << QByteArray("scrollhex: bad.font: Line 4: the row has 2 dots, but the glyph's first row has 1.") << none
        << kOld;
    // The counterpart of the row above. A good font lets the start go on to the display, which is
    // missing, so the font is read first and does not stop the run.
    QTest::newRow("the window with a font, without a display")
        << QStringList{"--font", "tiny.bdf", "--code-page", "cp437", "msg.txt"} << none << 1
        << QByteArray("scrollhex: no display to open the window on (DISPLAY is not set); --export works without one")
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

    // System adds the FIFO and Hidden the names with a dot, under which a temporary file could
    // otherwise stay unseen. The list is sorted by name, so it can be compared with the one taken
    // at the end.
    const QStringList before = QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    // A usage error is the parser's alone, before anything is read or
    // written: the parser is asked in this process, as main asks it; one row
    // goes through the program end to end.
    if (status == cli::kUsageErrorStatus && QByteArray(QTest::currentDataTag()) != "unknown option") {
        // The parser gets the whole command line, the program's own name in front, as main has it.
        QByteArrayList argv{"/usr/bin/scrollhex"};
        // Turned into the bytes that the system uses for file names, since a real command line
        // holds bytes and not QStrings.
        for (const QString &argument : std::as_const(arguments))
            argv << QFile::encodeName(argument);
        const QString cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir->path()));  // the names are the folder's, as for the program
        const cli::CommandLine command = cli::parseCommandLine(argv);
        // Back before the first comparison: a failed one returns at once and would leave the later
        // tests in a folder that is about to be deleted.
        QVERIFY(QDir::setCurrent(cwd));
        QCOMPARE(command.run, cli::CommandLine::Run::UsageError);
        // The text already begins with "scrollhex: " but has no line end, just as the cells of the
        // column are written.
        QCOMPARE(command.text.toLocal8Bit(), error);
        // The parser looks at the files when it compares OUT with FILE, so even a usage error is
        // checked for leaving old.hex alone.
        QCOMPARE(readFile(dir->filePath("old.hex")), oldHex);
        // Ends the row here: no program ran, so there is no standard output to compare.
        return;
    }
    const Run run = runProgram(dir->path(), arguments, input);
    QCOMPARE(run.status, status);
    // One line or nothing.
    QCOMPARE(run.err, error.isEmpty() ? QByteArray() : error + '\n');
    // The help is the one output that is cut to its first line, the only part its row gives.
    QCOMPARE(arguments.first() == "--help" ? firstLine(run.out) : run.out, output);
    QCOMPARE(readFile(dir->filePath("old.hex")), oldHex);
    // Nothing left behind, not even a temporary file.
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
}

void TestCommandLine::helpFitsA79ColumnTerminal()
{
    const Run run = runProgram(dir->path(), {"--help"});
    QCOMPARE(run.status, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    // Makes sure that there is a help text to measure; the loop below would accept an empty one.
    QVERIFY(lines.size() > 4);
    for (const QByteArray &line : lines)
        QVERIFY2(line.size() <= 79, line.constData());
    // The usage, every form of the command a line of its own (one running on
    // to the next), then a blank line.
    QByteArrayList forms;
    qsizetype blank = 0;
    // Reads as far as the first empty line. The bound ends the loop if the help has none.
    while (blank < lines.size() && !lines[blank].isEmpty()) {
        // simplified() turns the indentation into nothing and runs of spaces into one, so the
        // words have fixed places: "Usage: scrollhex [--font" is three words, a later form
        // "scrollhex --export" starts one place earlier.
        const QList<QByteArray> words = lines[blank++].simplified().split(' ');
        // More than two words are needed, because index 2 is read below. A line that merely
        // continues a form has no "scrollhex" in that place and is passed over.
        if (words.size() > 2 && words[words[0] == "Usage:" ? 1 : 0] == "scrollhex")
            forms << words[words[0] == "Usage:" ? 2 : 1];
    }
    // The order counts as well: a new form of the command needs its place in this list.
    QCOMPARE(forms, QByteArrayList({"[--font", "--export", "--export-font", "--render", "--check", "--export-sign", "--program"}));
    const QByteArray usage = run.out.left(run.out.indexOf("\n\n"));
    QVERIFY(usage.contains("| --read-sign OUT"));
    // Every option the list below explains is in a usage line.
    const QRegularExpression option(QStringLiteral("^  (?:-\\w, )?(--[\\w-]+)"), QRegularExpression::MultilineOption);
    // The pattern takes lines indented by exactly two spaces, with or without a short option, and
    // keeps the long name. The multiline option lets ^ match at each line and not just at the
    // start of the help.
    QStringList options;
    for (auto match = option.globalMatch(QString::fromUtf8(run.out)); match.hasNext();)
        options << match.next().captured(1);
    // Shows that the pattern still finds options; if the list were laid out anew and nothing
    // matched, the loop below would have nothing to check.
    QVERIFY(options.contains("--first-row"));
    // The character after the name matters: "--export" must not count as present just because
    // "--export-font" is.
    for (const QString &name : std::as_const(options))
        if (name != "--help" && name != "--version")
            QVERIFY2(usage.contains(name.toUtf8() + ' ') || usage.contains(name.toUtf8() + ']'), qPrintable(name));
}

void TestCommandLine::namesAreTakenAsTheirBytes()
{
    // Neither name is valid UTF-8; a shell hands them over byte for byte.
    const QByteArray in = QFile::encodeName(dir->path()) + "/\xff\xfe.txt";
    const QByteArray out = QFile::encodeName(dir->path()) + "/\xfe.hex";
    // The file is made with open(2), because a QString cannot carry bytes that are not valid UTF-8
    // to a file name and back unchanged.
    const int fd = ::open(in.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "AB", 2), 2);
    ::close(fd);

    // QProcess takes its arguments as QStrings, so these names cannot be passed directly. The
    // shell's printf makes them from octal: 376 is FE and 377 is FF. $0 is the program, given
    // behind the script.
    const QString script = QStringLiteral(
        "exec \"$0\" --export \"$(printf '\\376.hex')\" \"$(printf '\\377\\376.txt')\"");
    const Run run = runProgram(dir->path(), {"-c", script, QStringLiteral(SCROLLHEX_PROGRAM)}, {},
                               QStringLiteral("/bin/sh"));
    // Compared before the status, so that a failure shows what the program said.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.status, 0);
    const int hex = ::open(out.constData(), O_RDONLY);
    QVERIFY(hex >= 0);
    // Larger than the expected 32 bytes, so surplus output would be read and noticed.
    char bytes[64] = {};
    const ssize_t n = ::read(hex, bytes, sizeof bytes);
    ::close(hex);
    // QTemporaryDir cannot name them to remove them.
    ::unlink(in.constData());
    ::unlink(out.constData());
    // Compared after both names are removed, as a failed comparison returns at once. The three
    // data bytes are "A", "B" and the marker.
    QCOMPARE(QByteArray(bytes, int(n)), QByteArray(":0300000041423149\r\n" + kEnd));
}

// Fixed-size records need no rows, so no part of Qt's GUI may start: the
// dynamic linker's log (on standard error) shows no platform plugin loaded.
void TestCommandLine::recordBytesStartNoWindowSystem()
{
    // With this setting glibc's dynamic linker reports each library it loads on standard error. It
    // is set in the test's own environment, which runProgram copies for every process it starts.
    qputenv("LD_DEBUG", "files");
    const Run fixed = runProgram(dir->path(), {"--export", "-", "--record-bytes", "16", "msg.txt"});
    const Run rows = runProgram(dir->path(), {"--export", "-", "msg.txt"});
    // Taken back before the first check. Left in place by an early return, it would fill the
    // standard error of every later run, where the tests compare it exactly.
    qunsetenv("LD_DEBUG");
    QCOMPARE(fixed.status, 0);
    QCOMPARE(fixed.out, QByteArray(":0B00000048454C4C4F574F524C4431C8\r\n" + kEnd));
    // Qt keeps its platform plugins in a folder of this name, so its absence from the log shows
    // that none was loaded.
    QVERIFY(!fixed.err.contains("/platforms/"));
    QVERIFY(rows.err.contains("/platforms/")); // the check itself: laying out rows loads one
}

void TestCommandLine::fontRunsStartNoWindowSystem_data()
{
    // One string for the shell and not a list: it is put into the script as it stands.
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("--export-font") << "--export-font - --font tiny.bdf" << 0;
    // On a platform that needs no display, so that only the font stops the window.
    QTest::newRow("the window with a broken font") << "--font bad.font msg.txt" << 1;
}

// The font is read and written without Qt's GUI, and a window with a font it
// cannot read never starts.
void TestCommandLine::fontRunsStartNoWindowSystem()
{
    QFETCH(QString, arguments);
    QFETCH(int, status);
    qputenv("LD_DEBUG", "files");
    // The platform is set inside the script, because runProgram removes the variable from the
    // environment. With offscreen a window could open without a display, so only the bad font can
    // stop it.
    const Run run = runProgram(dir->path(), {"-c", "QT_QPA_PLATFORM=offscreen exec \"$0\" " + arguments,
                                             QStringLiteral(SCROLLHEX_PROGRAM)},
                               {}, QStringLiteral("/bin/sh"));
    qunsetenv("LD_DEBUG");
    QCOMPARE(run.status, status);
    // Holds for both rows, also for the one that asks for the window: its font is read before Qt's
    // GUI is started.
    QVERIFY(!run.err.contains("/platforms/"));
}

void TestCommandLine::unwritableOutputIsAnError_data()
{
    // The arguments go to a shell, which adds the redirection.
    QTest::addColumn<QString>("arguments");
    QTest::newRow("--version") << "--version";
    QTest::newRow("--help") << "--help";
    // The size of the records keeps the layout out of this row, so that writing is the only thing
    // that can fail.
    QTest::newRow("--export -") << "--export - --record-bytes 16 msg.txt";
    QTest::newRow("--export-font -") << "--export-font -";
    QTest::newRow("--render -") << "--render - msg.txt";
}

// Standard output on a full disk: the run fails instead of reporting success.
void TestCommandLine::unwritableOutputIsAnError()
{
    QFETCH(QString, arguments);
    // The shell opens /dev/full as standard output and exec puts the program in its own place, so
    // the status is the program's. Opening succeeds; the failure comes with the write or the final
    // flush.
    const Run run = runProgram(dir->path(), {"-c", "exec \"$0\" " + arguments + " >/dev/full",
                                             QStringLiteral(SCROLLHEX_PROGRAM)},
                               {}, QStringLiteral("/bin/sh"));
    QCOMPARE(run.status, 1);
    // The wording is left open; what counts is that the failure does not pass in silence.
    QVERIFY(!run.err.isEmpty());
}

// A display number nothing listens on.
QByteArray unusedDisplay()
{
    int n = 99;
    // An X server for display N has a socket of this name. The count goes up past those that
    // exist: with X99 and X100 there, the result is 101.
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
        ++n;
    return QByteArray::number(n);
}

void TestCommandLine::shellRedirectionsAndNames_data()
{
    QTest::addColumn<QString>("script");  // run by bash in the folder, $0 the program
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("error");  // all of standard error; {display} an unused display's number
    QTest::addColumn<QString>("file");     // afterwards holds
    QTest::addColumn<QByteArray>("content");

    // %1 is the name given as OUT and %2 the redirection that opens log.txt. The file already has
    // a line in it, so a program that emptied or replaced the file, rather than writing through
    // the open descriptor, would lose it.
    const QString toLog = "printf 'OLD LOG\\n' >log.txt; \"$0\" --export %1 --record-bytes 16 msg.txt %2";
    const QByteArray log = "OLD LOG\n" + kHelloWorld16;
    // The content of msg.txt as init() writes it; the rows that must leave the input alone expect
    // it unchanged.
    const QByteArray msg = "HELLO\nWORLD\n";
    const QByteArray same = "scrollhex: OUT and FILE are the same file\n";
    const QByteArray none;

    // A name for an open descriptor writes the file the shell opened, as the shell opened it.
    QTest::newRow("/dev/stdout appending") << toLog.arg("/dev/stdout", ">>log.txt") << 0 << none << "log.txt" << log;
    QTest::newRow("/dev/stderr appending") << toLog.arg("/dev/stderr", "2>>log.txt") << 0 << none << "log.txt" << log;
    // Descriptor 3 exists only because the shell opened it, so the name cannot be treated as one
    // of the standard streams.
    QTest::newRow("/dev/fd/3 appending") << toLog.arg("/dev/fd/3", "3>>log.txt") << 0 << none << "log.txt" << log;
    QTest::newRow("/proc/self/fd/3 appending") << toLog.arg("/proc/self/fd/3", "3>>log.txt") << 0 << none << "log.txt"
                                               << log;
    // The file is opened once, without appending, and three commands share the one position in it.
    // A program that opened it again would start at its beginning and write over HEADER.
    QTest::newRow("/dev/stdout between others")
        << "{ echo HEADER; \"$0\" --export /dev/stdout --record-bytes 16 msg.txt; echo FOOTER; } >all.txt" << 0 << none
        << "all.txt" << QByteArray("HEADER\n" + kHelloWorld16 + "FOOTER\n");
    // Nothing has opened descriptor 7. The error is the one for a bad descriptor and not for a
    // missing file.
    QTest::newRow("a descriptor not open") << "\"$0\" --export /dev/fd/7 msg.txt" << 1
                                           << QByteArray("scrollhex: /dev/fd/7: Bad file descriptor\n") << "msg.txt" << msg;
    // Nothing meant for standard output goes into a file opened meanwhile.
    QTest::newRow("standard output closed") << "exec \"$0\" --export - msg.txt >&-" << 1
                                            << QByteArray("scrollhex: -: Bad file descriptor\n") << "msg.txt" << msg;
    // The help goes to standard output as well, and its failure has to be told too, under that
    // name as there is no OUT.
    QTest::newRow("help with standard output closed")
        << "exec \"$0\" --help >&-" << 1 << QByteArray("scrollhex: standard output: Bad file descriptor\n") << "msg.txt"
        << msg;
    // OUT that is FILE by another name: refused, nothing touched.
    QTest::newRow("OUT a link to FILE") << "ln -s msg.txt link.hex; \"$0\" --export link.hex msg.txt" << 2 << same
                                        << "msg.txt" << msg;
    // The shell has opened msg.txt for appending, so the name /dev/stdout leads to the input
    // itself. Written there, the records would become part of the text being read.
    QTest::newRow("OUT a descriptor on FILE") << "\"$0\" --export /dev/stdout msg.txt >>msg.txt" << 2 << same
                                              << "msg.txt" << msg;
    // The two names have nothing in common; it is the open file behind standard input that has to
    // be compared with OUT.
    QTest::newRow("FILE - on OUT") << "\"$0\" --export old.hex - <old.hex" << 2 << same << "old.hex" << kOld;
    // The font is an input just as FILE is, so it has the same protection with its own wording.
    QTest::newRow("OUT the font file") << "\"$0\" --export-font tiny.font --font tiny.font" << 2
                                       << QByteArray("scrollhex: OUT and the font file are the same file\n")
                                       << "tiny.font" << kTextFont;
    // A font is read from a regular file or from -, never from a pipe or FIFO
    // that may wait for a writer forever.
    QTest::newRow("a font from a pipe") << "\"$0\" --export-font new.h --font <(cat tiny.bdf) --code-page cp437" << 1
                                        << QByteArray("scrollhex: /dev/fd/63: Not a regular file\n") << "new.h"
                                        << QByteArray("<none>");
    // As "-" the same pipe is accepted, unlike under a name of its own in the row before. The
    // header is a file here, so its name is passed along.
    QTest::newRow("a font from a pipe as -")
        << "cat tiny.bdf | \"$0\" --export-font new.h --font - --code-page cp437" << 0 << none << "new.h"
        << fontHeader(kBdfFont, message::CodePage::Cp437, "font", 1, "new.h");
    // Pipes and FIFOs named as FILE are read as - is.
    QTest::newRow("a pipe as FILE") << "\"$0\" --export new.hex <(printf 'HELLO\\nWORLD\\n')" << 0 << none << "new.hex"
                                    << kHelloWorld;
    // The writer runs in the background, since opening the FIFO waits until the other end is
    // opened too.
    QTest::newRow("a FIFO as FILE") << "printf 'HELLO\\nWORLD\\n' >fifo & \"$0\" --export new.hex fifo" << 0 << none
                                    << "new.hex" << kHelloWorld;
    // One line, no abort: exit status 1.
    QTest::newRow("a display nothing listens on")
        << "DISPLAY=:{display} exec \"$0\" msg.txt" << 1
        << QByteArray("scrollhex: cannot open display :{display}; --export works without one\n") << "msg.txt" << msg;
}

void TestCommandLine::shellRedirectionsAndNames()
{
    QFETCH(QString, script);
    QFETCH(int, status);
    QFETCH(QByteArray, error);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    // Asked for once, so that the script and the expected error name the same display.
    const QByteArray display = unusedDisplay();
    const Run run = runProgram(dir->path(),
                               {"-c", script.replace("{display}", display), QStringLiteral(SCROLLHEX_PROGRAM)}, {},
                               QStringLiteral("/bin/bash"));
    // Ahead of the status, so that a failed row shows the program's or the shell's own message
    // first.
    QCOMPARE(run.err, error.replace("{display}", display));
    QCOMPARE(run.status, status);
    // The scripts send what they write into files, so anything that arrives here has gone to the
    // wrong place.
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(readFile(dir->filePath(file)), content);
}

// A reader that has gone away ends the run by SIGPIPE, as it ends cat's, even
// when the program starts with SIGPIPE ignored.
void TestCommandLine::brokenPipeEndsTheRunAsCat()
{
    // runProgram cannot be used, as QProcess keeps the reading end open. Here the only reader is
    // closed before the program starts, so its first write finds nobody.
    int pipeEnds[2];
    QCOMPARE(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);
    // Worked out before the fork, so that the child needs no more than a few plain system calls
    // before it becomes the program.
    const QByteArray folder = QFile::encodeName(dir->path());
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    // The child ignores SIGPIPE first. An ignored signal stays ignored across exec, so the program
    // has to restore the default itself or the write would merely return an error. _exit leaves
    // without running the exit handlers copied from the test.
    if (pid == 0) {
        ::signal(SIGPIPE, SIG_IGN);
        // 126 means that the preparations failed and 127, below, that the program could not be
        // started. Either number appears in the message of the failing check.
        if (::dup2(pipeEnds[1], STDOUT_FILENO) < 0 || ::chdir(folder.constData()) != 0)
            ::_exit(126);
        ::execl(SCROLLHEX_PROGRAM, "scrollhex", "--export", "-", "--record-bytes", "16", "msg.txt", nullptr);
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    int status = 0;
    // Waits for this child alone and takes its status; no zombie is left.
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    // An exit with any status is a failure here, even one with a proper error message: the process
    // has to die by the signal itself.
    QVERIFY2(WIFSIGNALED(status), qPrintable(QStringLiteral("exit status %1").arg(WEXITSTATUS(status))));
    QCOMPARE(WTERMSIG(status), SIGPIPE);
}

// Starts a QCoreApplication, without Qt's GUI, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
