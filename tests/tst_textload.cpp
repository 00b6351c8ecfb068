/*
 * Runs the window's open command on files in a temporary folder and checks what reaches the
 * editor, or that a failed open leaves it unchanged. init() builds a new form and folder before a
 * test function or data row runs and cleanup() drops them, so the cases share no state. open()
 * answers the file dialog and triggers the action; where message boxes matter, a MessageLog is
 * created before that call to gather them. Two tests go on to the HEX export to show which bytes
 * come out again.
 */
#include "app/Unit1.h"
#include "editor/textload.h"
#include "files/fileerror.h"
#include "message/message.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

class TestTextLoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void loadsAndNormalisesLineBreaks_data();
    void loadsAndNormalisesLineBreaks();
    void replacesInOneStepCaretAtTheStart();
    void equalTextChangesNothing();
    void everyByteSurvivesLoadAndExport();
    void emptyFileThenExportWritesTheMarkerAlone();
    void failuresLeaveTheEditorAsItWas_data();
    void failuresLeaveTheEditorAsItWas();
    void aFolderIsNotOpened();

private:
    // Opens `typed` through the open command, as typed into the dialog.
    void open(const QString &typed);

    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
    TMemo *memo = nullptr;
};

void TestTextLoad::init()
{
    form = std::make_unique<TForm1>();
    form->show();
    // Scroll positions depend on a window that is shown and laid out, so a test starts only once
    // it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    memo = form->Memo1;
    dir = std::make_unique<QTemporaryDir>();
}

void TestTextLoad::cleanup()
{
    form.reset();
    dir.reset();
}

void TestTextLoad::open(const QString &typed)
{
    // The answer has to be in place before trigger(), because the command asks for its file within
    // that call. The load is over when open() returns, so callers compare at once.
    DialogAnswer answer(typed);
    form->OpentxtFile1->Action()->trigger();
}

void TestTextLoad::loadsAndNormalisesLineBreaks_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("notices");
    const QStringList none;
    QTest::newRow("LF") << QByteArray("AB\nCD") << QByteArray("AB\r\nCD") << 2 << none;
    QTest::newRow("lone CR") << QByteArray("AB\rCD") << QByteArray("AB\r\nCD") << 2 << none;
    QTest::newRow("CR LF") << QByteArray("AB\r\nCD") << QByteArray("AB\r\nCD") << 2 << none;
    QTest::newRow("trailing break not counted") << QByteArray("AB\nCD\n") << QByteArray("AB\r\nCD\r\n") << 2
                                                << none;
    // The length 5 is given because a QByteArray built from the literal alone would end at the
    // NUL. Byte 3 counts from 1, and C and D are the 2 bytes left out.
    QTest::newRow("NUL ends the text, and the window says so")
        << QByteArray("AB\0CD", 5) << QByteArray("AB") << 1
        << QStringList{"The text ends at a NUL byte (byte 3); 2 bytes after it are left out."};
    QTest::newRow("a NUL last leaves nothing out") << QByteArray("AB\nCD\0", 6) << QByteArray("AB\r\nCD") << 2
                                                   << none;
    QTest::newRow("empty file") << QByteArray() << QByteArray() << 0 << none;
    QTest::newRow("lower case and punctuation kept") << QByteArray("hello, world!\n") << QByteArray("hello, world!\r\n")
                                                     << 1 << none;
}

void TestTextLoad::loadsAndNormalisesLineBreaks()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(QStringList, notices);
    writeAll(dir->filePath("msg.txt"), file);
    MessageLog log;
    open(dir->filePath("msg.txt"));
    QCOMPARE(log.texts(), notices);
    QCOMPARE(memo->Lines->Text(), text);
    QCOMPARE(memo->Lines->Count(), count);
}

void TestTextLoad::replacesInOneStepCaretAtTheStart()
{
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "LINE " + QByteArray::number(i) + "\n";
    writeAll(dir->filePath("long.txt"), text);
    // The old text has other words than the file, so the load cannot pass as one of equal text,
    // which changes nothing and would leave the caret at the end.
    memo->Lines->SetText(QByteArray(text).replace("LINE", "ROW").replace("\n", "\r\n"));
    memo->moveCursor(QTextCursor::End);
    memo->moveCursor(QTextCursor::StartOfLine, QTextCursor::KeepAnchor);
    // The view must be scrolled down here, or finding it at 0 after the load would prove nothing.
    QVERIFY(memo->verticalScrollBar()->value() > 0);

    open(dir->filePath("long.txt"));
    QCOMPARE(memo->Lines->Count(), 200);
    QCOMPARE(memo->textCursor().position(), 0);
    QVERIFY(!memo->textCursor().hasSelection());
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    QVERIFY(!memo->document()->isUndoAvailable()); // a loaded text is not undone
}

void TestTextLoad::equalTextChangesNothing()
{
    memo->Lines->SetText("AB\r\nCD");
    // Positions count a line break as one, so 1 to 4 selects B, the break and C.
    setCaret(*memo, 1, 4);
    int changes = 0;
    connect(memo->document(), &QTextDocument::contentsChange, this, [&] { ++changes; });

    // The LF becomes CR LF on loading, so the file equals the editor's text although its bytes
    // differ.
    writeAll(dir->filePath("same.txt"), "AB\nCD");
    MessageLog log;
    open(dir->filePath("same.txt"));
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(changes, 0);
    QCOMPARE(memo->textCursor().anchor(), 1);
    QCOMPARE(memo->textCursor().position(), 4);
}

void TestTextLoad::everyByteSurvivesLoadAndExport()
{
    const QByteArray bytes = everyCodeButLineBreaks();
    writeAll(dir->filePath("all.txt"), bytes + "\n" + bytes);
    open(dir->filePath("all.txt"));
    QCOMPARE(memo->Lines->Text(), bytes + "\r\n" + bytes);

    DialogAnswer answer(dir->filePath("all.hex"));
    form->SavetoHEXfile1->Action()->trigger();
    QByteArray data;
    // Gathers the data bytes of the HEX records. After the colon come two digits of length, four
    // of address and two of type, so the type is at 7 and the data at 9. Taking length times two
    // digits leaves out the checksum and the CR that split() keeps. The end record has type 01 and
    // is passed over, as is the empty piece after the last LF.
    for (const QByteArray &record : readAll(dir->filePath("all.hex")).split('\n')) {
        if (record.mid(7, 2) == "00")
            data += QByteArray::fromHex(record.mid(9, (record.mid(1, 2).toInt(nullptr, 16)) * 2));
    }
    // The line break between the two halves is not exported, and the marker '1' follows the last
    // byte of text.
    QCOMPARE(data, bytes + bytes + '1');
}

void TestTextLoad::emptyFileThenExportWritesTheMarkerAlone()
{
    writeAll(dir->filePath("empty.txt"), QByteArray());
    open(dir->filePath("empty.txt"));
    QCOMPARE(memo->Lines->Text(), QByteArray());
    DialogAnswer answer(dir->filePath("empty.hex"));
    form->SavetoHEXfile1->Action()->trigger();
    // The marker 0x31 is the only data byte, at address 0. Its checksum is CE because 01 + 31 + CE
    // is 100 in hex, which is 0 in the low byte.
    QCOMPARE(readAll(dir->filePath("empty.hex")), QByteArray(":0100000031CE\r\n:00000001FF\r\n"));
}

// Tells the test which obstacle to set up at the path before it opens it; the table carries it as
// an int.
enum Failure { Missing, AccessDenied, Fifo, OverCapacity, Device, ReadError };

void TestTextLoad::failuresLeaveTheEditorAsItWas_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("typed");     // relative to the test folder, as typed
    QTest::addColumn<QString>("message");   // %1: the test folder
    QTest::newRow("missing, txt added") << int(Missing) << "missing" << "Cannot open file %1/missing.txt.";
    QTest::newRow("access denied") << int(AccessDenied) << "secret.txt" << "Cannot open file %1/secret.txt.";
    QTest::newRow("a FIFO") << int(Fifo) << "pipe.txt" << "Cannot open file %1/pipe.txt.";
    QTest::newRow("an endless device") << int(Device) << "zero.txt" << "Cannot open file %1/zero.txt.";
    QTest::newRow("read error after opening") << int(ReadError) << "mem.txt" << "I/O error 5.";
    QTest::newRow("one byte over the capacity") << int(OverCapacity) << "big.txt" << "Text exceeds memo capacity.";
}

void TestTextLoad::failuresLeaveTheEditorAsItWas()
{
    QFETCH(int, failure);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const QString path = dir->filePath(typed);
    // Declared outside the switch, so that the change of user lasts until open() has run.
    std::unique_ptr<AsNobody> nobody;
    switch (failure) {
    case Missing:
        break;
    case Device:
        // Reading this device never reaches an end, so it has to be refused instead of read to the
        // last byte.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case ReadError:
        // Opens as a regular file; reading its first page fails with EIO.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
        break;
    case AccessDenied:
        if (!AsNobody::possible())
            QSKIP("no unprivileged user to test with");
        writeAll(path, "SECRET");
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        // The folder is opened up to other users, so that the refusal comes from the file's own
        // mode. Both modes are set before the user changes.
        QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::Permissions(0x7777)));
        nobody = std::make_unique<AsNobody>();
        break;
    case Fifo:
        // A plain blocking open of a FIFO for reading waits for a writer, and none comes here.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        break;
    case OverCapacity: {
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(message::kMemoCapacity + 1)); // sparse: all NUL but the read sees every byte
        break;
    }
    }

    MessageLog log;
    QElapsedTimer timer;
    timer.start();
    open(path);
    // The first user is restored before the checks, since a failed one returns from the function
    // at once.
    nobody.reset();
    QVERIFY2(timer.elapsed() < 10000, "opening must not wait"); // a guard against hanging, not a speed target

    QCOMPARE(log.texts(), QStringList{QString(message).replace("%1", dir->path())});
    QCOMPARE(log.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(memo->Lines->Text(), kStartText);
    QCOMPARE(memo->textCursor().position(), 0);
    // The dialog offers the name again next time, failed or not.
    DialogAnswer again(QString{});
    form->OpentxtFile1->Action()->trigger();
    QCOMPARE(again.offeredName, QFileInfo(form->OpenDialog1->FileName).fileName());
    // Only the name without an ending changes: "missing" is kept as "missing.txt".
    QCOMPARE(form->OpenDialog1->FileName, failure == Missing ? path + ".txt" : path);
}

void TestTextLoad::aFolderIsNotOpened()
{
    // The dialog itself goes into a folder chosen in it; the command refuses one too.
    QVERIFY(QDir(dir->path()).mkdir("folder.txt"));
    const QString folder = dir->filePath("folder.txt");
    try {
        // Called directly because a dialog may enter the folder instead of returning it, and then
        // the command would not get as far as reading.
        files::readTextFile(folder);
        QFAIL("a folder was read");
    } catch (const files::FileError &e) {
        QCOMPARE(e.text(), "Cannot open file " + folder);
    }
    open(folder);
    QCOMPARE(memo->Lines->Text(), kStartText);
}

int main(int argc, char *argv[])
{
    // Forms are widgets and need the application object first. QTEST_MAIN would create one of its
    // own, so main() is written out.
    TApplication application(argc, argv);
    TestTextLoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_textload.moc"
