/*
 * Runs exportHex on a live TMemo and compares the Intel HEX file it writes with expected bytes,
 * record by record. A fresh editor and temporary folder are made before each test function or data
 * row, so no text, cursor or file carries over. exportError turns a raised error into a string,
 * and objcopyBinary decodes the file with binutils, so the format is also judged by a reader that
 * shares no code with the writer. Besides the file, most tests check that the editor's text comes
 * through unchanged, and the failure tests check that an old file stays as it was and no stray
 * file remains.
 */
#include "editor/memo.h"
#include "editor/memoexport.h"
#include "message/error.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The Intel HEX end record: no data, address 0000, type 01 and checksum FF. The expected files
// below close with it.
const QByteArray kEnd = ":00000001FF\r\n";

// The message of the error exportHex raises, or "" when it succeeds.
QString exportError(TMemoStrings &lines, const QString &fileName, int recordBytes = hexfile::kRecordPerRow)
{
    // Only message::Error becomes text. Comparing the result with an empty QString therefore
    // prints the export's own message when a save that should work fails.
    try {
        exportHex(lines, fileName, recordBytes);
        return {};
    } catch (const message::Error &e) {
        return e.text();
    }
}

// The data bytes that binutils' reader finds in a HEX file, or an error note.
QByteArray objcopyBinary(const QString &hex)
{
    const QString bin = hex + ".bin";
    QProcess objcopy;
    objcopy.start(QStringLiteral("objcopy"), {"-I", "ihex", "-O", "binary", hex, bin});
    // The wait also fails when objcopy cannot be started. The bracketed notes stand in for the
    // bytes, so the caller's comparison fails and shows the reason.
    if (!objcopy.waitForFinished())
        return "<objcopy (binutils) is needed>";
    if (objcopy.exitCode() != 0)
        return "<objcopy failed: " + objcopy.readAllStandardError() + '>';
    // The binary output places bytes by their record addresses, so a gap or overlap between
    // records changes the result just as a wrong data byte would.
    const QByteArray bytes = readAll(bin);
    QFile::remove(bin);
    return bytes;
}

// Gives the permission bits with the setuid, setgid and sticky bits. stat follows a symbolic link
// to its target. The failure value has bits outside 07777, so it cannot equal a real mode.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void writesOneRecordPerLine_data();
    void writesOneRecordPerLine();
    void savingTwiceGivesTheSameFile();
    void wrappedParagraphIsOneRecordPerRow();
    void markerWrapsOntoANewRecord_data();
    void markerWrapsOntoANewRecord();
    void independentReaderAgrees();
    void writesFixedSizeRecords_data();
    void writesFixedSizeRecords();
    void recordSizesCarryTheSameBytes_data();
    void recordSizesCarryTheSameBytes();
    void failuresLeaveEditorAndOldFileIntact_data();
    void failuresLeaveEditorAndOldFileIntact();
    void fullDiskKeepsTheOldFile();
    void tooLongMessageIsRefusedBeforeAnyFile();
    void replacesLinkTargetAndKeepsPermissions();
    void longestFileNameIsWritten();

private:
    std::unique_ptr<TMemo> memo;
    std::unique_ptr<QTemporaryDir> dir;
};

// The fixed window size decides where long lines wrap, and with it how many records a file gets in
// the per-row layout. A failed QVERIFY here keeps the test function from running.
void TestExport::init()
{
    memo = std::make_unique<TMemo>();
    showAt(*memo, 688, 434);
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// Destroying the QTemporaryDir deletes the folder with whatever the test left in it.
void TestExport::cleanup()
{
    memo.reset();
    dir.reset();
}

void TestExport::writesOneRecordPerLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("hex");
    // Even an empty message has the end marker "1" (0x31) as its one data byte. The checksum is
    // the two's complement of the sum: 01 + 31 = 32, which gives CE.
    QTest::newRow("empty editor") << QByteArray() << QByteArray(":0100000031CE\r\n" + kEnd);
    // Line breaks are not stored and take no address: "HELLO " fills 0000 to 0005, so the next
    // record starts at 0006. The trailing space is kept and the marker follows it.
    QTest::newRow("HELLO WORLD") << QByteArray("HELLO \r\nWORLD \r\n")
                                 << QByteArray(":0600000048454C4C4F2066\r\n:07000600574F524C4420311A\r\n" + kEnd);
    // An empty line inside the message becomes a record of length zero at the current address,
    // 0002, and the next line starts at that same address.
    QTest::newRow("empty line inside")
        << QByteArray("AB\r\n\r\nC") << QByteArray(":0200000041427B\r\n:00000200FE\r\n:02000200433188\r\n" + kEnd);
    QTest::newRow("start-up text")
        << kStartText
        << QByteArray(":2A000000" + QByteArray("TYPE YOUR MESSAGE HERE OR LOAD A TXT FILE1").toHex().toUpper()
                      + "C9\r\n" + kEnd);
    // The second line is empty, so the marker alone fills its record at 0002. The final break
    // opens no third record.
    QTest::newRow("AB and two breaks")
        << QByteArray("AB\r\n\r\n") << QByteArray(":0200000041427B\r\n:0100020031CC\r\n" + kEnd);
    QTest::newRow("bytes above 127") << QByteArray("\xE9\x80") << QByteArray(":03000000E9803163\r\n" + kEnd);
}

void TestExport::writesOneRecordPerLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, hex);
    memo->Lines->SetText(text);
    const QString file = dir->filePath("msg.hex");
    QCOMPARE(exportError(*memo->Lines, file), QString());
    QCOMPARE(readAll(file), hex);
    // The marker belongs to the file only; it must not show up in the editor's text, nor may a
    // selection be left behind.
    QCOMPARE(memo->Lines->Text(), text);
    QVERIFY(!memo->textCursor().hasSelection());
}

// A marker left in the editor by the first save would appear as an extra "1" in the second file.
void TestExport::savingTwiceGivesTheSameFile()
{
    memo->Lines->SetText("HELLO \r\nWORLD \r\n");
    QCOMPARE(exportError(*memo->Lines, dir->filePath("a.hex")), QString());
    QCOMPARE(exportError(*memo->Lines, dir->filePath("b.hex")), QString());
    QCOMPARE(readAll(dir->filePath("b.hex")), readAll(dir->filePath("a.hex")));
    QCOMPARE(memo->Lines->Text(), QByteArray("HELLO \r\nWORLD \r\n"));
}

void TestExport::wrappedParagraphIsOneRecordPerRow()
{
    const QByteArray paragraph = twoRowParagraph();
    memo->Lines->SetText(paragraph);
    // The checks below hold only if the paragraph really wraps into two rows at the width set in
    // init.
    QCOMPARE(memo->Lines->Count(), 2);
    const QByteArray first = memo->Lines->Get(0);
    const QString file = dir->filePath("msg.hex");

    QCOMPARE(exportError(*memo->Lines, file), QString());
    const QList<QByteArray> records = readAll(file).split('\n');
    QCOMPARE(records.size(), 4); // two data records, the end record, and after the last CR LF nothing
    QCOMPARE(records[0].mid(3, 4), QByteArray("0000"));
    // The second address is the first row's length in four hex digits: a row of 80 bytes would
    // give 0050.
    QCOMPARE(records[1].mid(3, 4), QByteArray::number(first.size(), 16).toUpper().rightJustified(4, '0'));
    // The two length fields add up to the paragraph and its marker, so wrapping neither drops nor
    // adds a byte.
    QCOMPARE(records[0].mid(1, 2).toInt(nullptr, 16) + records[1].mid(1, 2).toInt(nullptr, 16),
             paragraph.size() + 1);

    // At this width the paragraph fits one row, so the same text now gives one data record and the
    // end record: the layout follows the editor's rows, not just its line breaks.
    memo->resize(3000, 434);
    QCOMPARE(exportError(*memo->Lines, file), QString());
    QCOMPARE(readAll(file).count('\n'), 2);
    QCOMPARE(memo->Lines->Text(), paragraph);
}

void TestExport::markerWrapsOntoANewRecord_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<char>("fill");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("last word moves down") << twoRowParagraph() << 'I' << QByteArray();
    QTest::newRow("after a full row's space") << twoRowParagraph() << 'I' << QByteArray(" ");
    QTest::newRow("long word") << QByteArray("FIRST LINE\r\n") << 'A' << QByteArray();
}

// When the last row has no room for the marker, the editor would wrap it:
// the marker, with the word it ends, goes into one more record.
void TestExport::markerWrapsOntoANewRecord()
{
    QFETCH(QByteArray, head);
    QFETCH(char, fill);
    QFETCH(QByteArray, tail);
    const QByteArray text = markerWrapsOnto(*memo->Lines, head, fill, tail);
    const int rows = memo->Lines->Count();
    QList<QByteArray> lines;
    for (int i = 0; i < rows; ++i)
        lines << memo->Lines->Get(i);
    // The cursor is placed before the export so that its position at the end of the document
    // afterwards is the export's doing.
    setCaret(*memo, 0, 3);

    const QString file = dir->filePath("msg.hex");
    QCOMPARE(exportError(*memo->Lines, file), QString());
    const QList<QByteArray> records = readAll(file).split('\n');
    QCOMPARE(records.size(), rows + 3); // one record more than rows, the end record, nothing after the last CR LF
    // The word after the last space is expected to move with the marker: a last row "AB CDIII"
    // would give a new record "CDIII1". With a trailing space, or no space in the row, the new
    // record holds just "1".
    const QByteArray lastRow = lines.last();
    // A word of its own row is broken: only the marker moves.
    const QByteArray moved = tail.isEmpty() && lastRow.contains(' ') ? lastRow.mid(lastRow.lastIndexOf(' ') + 1) : QByteArray();
    // Index rows is the last data record, as there is one more than there are rows. The first 9
    // characters are colon, length, address and type; the 3 at the end are the checksum and the CR
    // that split left, hence size minus 12.
    QCOMPARE(QByteArray::fromHex(records[rows].mid(9, records[rows].size() - 12)), moved + '1');
    QCOMPARE(objcopyBinary(file), QByteArray(text).replace("\r\n", "") + '1');

    QCOMPARE(memo->Lines->Text(), text);
    // characterCount includes the document's closing separator, so one less is the last cursor
    // position: for "AB" the count is 3 and the end is 2.
    QCOMPARE(memo->textCursor().position(), memo->document()->characterCount() - 1);
    QVERIFY(!memo->textCursor().hasSelection());
    // The text is unchanged, so Undo must have nothing to take back after a save.
    QVERIFY(!memo->document()->isUndoAvailable());
}

void TestExport::independentReaderAgrees()
{
    // Every byte value, rows longer than 255 bytes, many lines.
    QByteArray message = everyCodeButLineBreaks() + "\r\n";
    for (int i = 0; i < 200; ++i)
        message += "LINE " + QByteArray::number(i) + " OF A MESSAGE THAT IS LONG ENOUGH TO WRAP IN THE EDITOR WINDOW\r\n";
    // A run without spaces makes a very long row. A record's length field is one byte, at most
    // 255, so such a row has to be spread over several records.
    message += QByteArray(600, 'X');
    memo->Lines->SetText(message);
    const QString hex = dir->filePath("msg.hex");
    QCOMPARE(exportError(*memo->Lines, hex), QString());
    QCOMPARE(objcopyBinary(hex), QByteArray(message).replace("\r\n", "") + '1');
}

// With a fixed size the bytes are packed across line breaks, so empty lines leave no trace. The
// kRecordPerRow entry repeats one of these texts to show the contrast.
void TestExport::writesFixedSizeRecords_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("HELLO WORLD, 16") << QByteArray("HELLO \r\nWORLD \r\n") << 16
                                     << QByteArray(":0D00000048454C4C4F20574F524C44203186\r\n" + kEnd);
    QTest::newRow("empty line inside, 32, no empty record")
        << QByteArray("AB\r\n\r\nC") << 32 << QByteArray(":040000004142433105\r\n" + kEnd);
    QTest::newRow("empty line inside, rows") << QByteArray("AB\r\n\r\nC") << hexfile::kRecordPerRow
                                             << QByteArray(":0200000041427B\r\n:00000200FE\r\n:02000200433188\r\n" + kEnd);
    QTest::newRow("empty last line, 16") << QByteArray("AB\r\n\r\n") << 16 << QByteArray(":0300000041423149\r\n" + kEnd);
    // The text fills the first record exactly, so the marker starts a second one at 0010.
    QTest::newRow("16 bytes, the marker in a record of its own")
        << QByteArray("ABCDEFGHIJKLMNOP") << 16
        << QByteArray(":100000004142434445464748494A4B4C4D4E4F5068\r\n:0100100031BE\r\n" + kEnd);
    QTest::newRow("bytes above 127, 32") << QByteArray("\xE9\x80") << 32 << QByteArray(":03000000E9803163\r\n" + kEnd);
}

void TestExport::writesFixedSizeRecords()
{
    QFETCH(QByteArray, text);
    QFETCH(int, size);
    QFETCH(QByteArray, hex);
    memo->Lines->SetText(text);
    const QString file = dir->filePath("msg.hex");
    QCOMPARE(exportError(*memo->Lines, file, size), QString());
    QCOMPARE(readAll(file), hex);
    QCOMPARE(memo->Lines->Text(), text);
}

void TestExport::recordSizesCarryTheSameBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QByteArray wrapped;
    for (int i = 0; i < 20; ++i)
        wrapped += twoRowParagraph() + "\r\n\r\n";
    QTest::newRow("wrapped paragraphs and empty lines") << wrapped;
    QTest::newRow("every byte, a row over 255 bytes")
        << QByteArray(everyCodeButLineBreaks() + "\r\n" + QByteArray(600, 'X') + "\r\n");
    QTest::newRow("start-up text") << kStartText;
}

void TestExport::recordSizesCarryTheSameBytes()
{
    QFETCH(QByteArray, text);
    memo->Lines->SetText(text);
    // The expected bytes are the same for the three layouts: the record size may change only how
    // they are divided.
    const QByteArray bytes = QByteArray(text).replace("\r\n", "") + '1';
    for (const int size : {hexfile::kRecordPerRow, 32, 16}) {
        const QString hex = dir->filePath(QStringLiteral("msg%1.hex").arg(size));
        QCOMPARE(exportError(*memo->Lines, hex, size), QString());
        QCOMPARE(objcopyBinary(hex), bytes);
        // Per row, the record count depends on wrapping and a record may be empty, so the count
        // and length checks apply to the fixed sizes only.
        if (size == hexfile::kRecordPerRow)
            continue;
        const QList<QByteArray> records = readAll(hex).split('\n');
        // Rounds up to whole records: the start-up text has 42 bytes with its marker, so size 16
        // gives (42 + 15) / 16 = 3 data records, and 5 entries after the split.
        QCOMPARE(records.size(), int((bytes.size() + size - 1) / size) + 2); // the end record, then nothing
        for (const QByteArray &record : records.mid(0, records.size() - 2)) {
            const int length = record.mid(1, 2).toInt(nullptr, 16);
            QVERIFY2(length >= 1 && length <= size, record.constData());
        }
    }
    QCOMPARE(memo->Lines->Text(), text);
}

enum Failure { MissingFolder, ReadOnlyTarget, FolderAtTheName, DeviceFull, FifoWithoutReader };

// The numbers in the I/O errors are Linux errno values: 28 is ENOSPC, no space left, and 6 is
// ENXIO, which a non-blocking open for writing gives on a FIFO nobody reads.
void TestExport::failuresLeaveEditorAndOldFileIntact_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing folder") << int(MissingFolder) << "Invalid filename";
    QTest::newRow("read-only file") << int(ReadOnlyTarget) << "File access denied";
    QTest::newRow("folder at the name") << int(FolderAtTheName) << "File access denied";
    QTest::newRow("/dev/full") << int(DeviceFull) << "I/O error 28";
    QTest::newRow("FIFO without a reader") << int(FifoWithoutReader) << "I/O error 6";
}

void TestExport::failuresLeaveEditorAndOldFileIntact()
{
    QFETCH(int, failure);
    QFETCH(QString, message);

    const QByteArray text = "HELLO \r\nWORLD \r\n";
    memo->Lines->SetText(text);
    setCaret(*memo, 2, 2);

    QString target = dir->filePath("msg.hex");
    const QByteArray old = "OLD CONTENT";
    // Declared outside the switch so that it lives through the export. Root ignores permission
    // bits, so the read-only case would prove nothing without it.
    std::unique_ptr<AsNobody> nobody;
    switch (failure) {
    case MissingFolder:
        target = dir->filePath("missing/msg.hex");
        break;
    case ReadOnlyTarget:
        if (!AsNobody::possible())
            QSKIP("no unprivileged user to test with");
        writeAll(target, old);
        // The folder is writable, so a rename over the file would work: the
        // file's own protection must still hold.
        QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::Permissions(0x7777)));
        // The old content and the permissions have to be in place before AsNobody is created on
        // the next line.
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        nobody = std::make_unique<AsNobody>();
        break;
    case FolderAtTheName:
        QVERIFY(QDir(dir->path()).mkdir("msg.hex"));
        break;
    case DeviceFull:
        // This device opens normally and fails at the write, which makes it the one case here that
        // gets past opening the target.
        target = QStringLiteral("/dev/full");
        break;
    case FifoWithoutReader:
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
        break;
    }

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(exportError(*memo->Lines, target), message);
    // Ended before the checks, so they read the folder and the old file with the test's normal
    // rights.
    nobody.reset();
    QVERIFY2(timer.elapsed() < 10000, "the export must not wait"); // a guard against hanging, not a speed target

    QCOMPARE(memo->Lines->Text(), text);
    if (failure != DeviceFull)
        QCOMPARE(memo->textCursor().position(), 2); // failed before the editor was touched
    if (failure == ReadOnlyTarget)
        QCOMPARE(readAll(target), old);
    if (failure == FifoWithoutReader || failure == FolderAtTheName)
        QVERIFY(!QFileInfo(target).isFile()); // never replaced by a regular file
    // Hidden files are counted too, so a leftover temporary file would show. Folders and FIFOs are
    // not matched by QDir::Files, which leaves the old file of the read-only case as the only one
    // expected.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).size(), failure == ReadOnlyTarget ? 1 : 0);
}

void TestExport::fullDiskKeepsTheOldFile()
{
    if (::geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    const QString mountPoint = dir->filePath("small");
    QVERIFY(QDir(dir->path()).mkdir("small"));
    QVERIFY2(::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=16k") == 0,
             "mount -t tmpfs failed");
    // A failed check returns from the function at once; the guard still unmounts, and the
    // temporary folder could not be removed with a file system mounted in it.
    const auto unmount = qScopeGuard([&] { ::umount(QFile::encodeName(mountPoint).constData()); });

    const QString target = mountPoint + "/msg.hex";
    const QByteArray old = ":0100000031CE\r\n:00000001FF\r\n";
    writeAll(target, old);
    // Most of the space taken, so the new file cannot fit beside the old one.
    writeAll(mountPoint + "/filler", QByteArray(8 * 1024, 'F'));

    QByteArray text;
    // 100 lines of 42 characters are 4,200 data bytes, or 8,400 hex digits before any record
    // overhead. That is more than the 8 KiB which the filler leaves of the 16 KiB.
    for (int i = 0; i < 100; ++i)
        text += "A LINE OF THE MESSAGE THAT TAKES SOME ROOM\r\n";
    memo->Lines->SetText(text);
    QCOMPARE(exportError(*memo->Lines, target), QStringLiteral("I/O error 28"));
    QCOMPARE(readAll(target), old);
    QCOMPARE(memo->Lines->Text(), text);
    // The unfinished new file must be gone as well, or failed saves would eat up the little space
    // left.
    QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList({"filler", "msg.hex"}));
}

void TestExport::tooLongMessageIsRefusedBeforeAnyFile()
{
    QByteArray text;
    while (text.size() < 70000)
        text += "SEVENTY THOUSAND BYTES ARE MORE THAN A HEX FILE HOLDS\r\n";
    memo->Lines->SetText(text);
    // Each break counts two bytes in the text and none in the file; the marker adds one. Here
    // 1,273 lines of 53 characters give 67,470 bytes, over the limit of 65,536 that a four-digit
    // address can reach.
    const qsizetype bytes = text.size() - text.count("\r\n") * 2 + 1;
    const QString target = dir->filePath("msg.hex");
    QCOMPARE(exportError(*memo->Lines, target),
             QStringLiteral("Message too long for a HEX file: %1 bytes, at most 65536").arg(bytes));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(memo->Lines->Text(), text);

    // The largest message that fits: 65,535 bytes and the marker.
    memo->Lines->SetText(QByteArray(65535, 'A'));
    QCOMPARE(exportError(*memo->Lines, target), QString());
    const QList<QByteArray> records = readAll(target).split('\n');
    // The split ends with the end record and an empty piece, so the last data record is third from
    // the end.
    const QByteArray last = records.at(records.size() - 3);
    // Address plus length is the first address after the data: 0x10000 means that the last byte
    // sits at 0xFFFF, the highest a 16-bit address can name.
    QCOMPARE(last.mid(3, 4).toInt(nullptr, 16) + last.mid(1, 2).toInt(nullptr, 16), 0x10000);
    QVERIFY(last.endsWith("31" + last.right(3))); // the marker is the last data byte
}

void TestExport::replacesLinkTargetAndKeepsPermissions()
{
    const QString real = dir->filePath("real.hex");
    const QString link = dir->filePath("link.hex");
    writeAll(real, "OLD");
    // A mode that a newly created file would hardly get by default, so finding it again shows that
    // it was carried over from the old file.
    QVERIFY(::chmod(QFile::encodeName(real).constData(), 0604) == 0);
    QVERIFY(QFile::link(real, link));
    memo->Lines->SetText("AB");

    QCOMPARE(exportError(*memo->Lines, link), QString());
    // Replacing the name itself would turn the link into a regular file and leave real.hex with
    // its old content.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(real), QByteArray(":0300000041423149\r\n" + kEnd));
    QCOMPARE(modeOf(real), mode_t(0604));

    // The mask is fixed so that the result does not depend on the caller's environment: 0666
    // without 022 is 0644. A temporary file's private 0600 must not remain on the finished file.
    const mode_t mask = ::umask(022);
    QCOMPARE(exportError(*memo->Lines, dir->filePath("new.hex")), QString());
    ::umask(mask);
    QCOMPARE(modeOf(dir->filePath("new.hex")), mode_t(0644));
}

void TestExport::longestFileNameIsWritten()
{
    // The temporary file beside it must not need a longer name than the folder allows.
    const QString target = dir->filePath(QString(251, u'M') + ".hex");
    memo->Lines->SetText("AB");
    QCOMPARE(exportError(*memo->Lines, target), QString());
    QCOMPARE(readAll(target), QByteArray(":0300000041423149\r\n" + kEnd));
}

// Creates the QApplication that the editor widget needs, then runs the slots.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
