/*
 * Opens and saves HEX files through the main form's own menu items, drops and shortcut, and
 * compares the editor, the files and the messages shown. A DialogAnswer answers the file dialog
 * and a MessageLog collects the message boxes, so both must exist before the action that needs
 * them. Saved data is the text without its breaks, followed by the byte '1', which opening takes
 * off again. The Record size choice links the two directions: it shapes the file on saving, and
 * opening can change it. Each test case gets its own form and temporary folder.
 */
#include "app/Unit1.h"
#include "editor/textload.h"
#include "hexfile/hexrecord.h"
#include "hexfile/readhexfile.h"
#include "message/message.h"
#include "testsupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include <sys/stat.h>

class TestOpenHex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void ctrlShiftOShowsItsOwnDialog();
    void recordSizeMenuOffersThreeSizes();
    void savedFileOpensAndSavesAgainUnchanged_data();
    void savedFileOpensAndSavesAgainUnchanged();
    void sameMessageChangesNothing();
    void recordsOfOneSizeOpenAsOneLineAndSetTheRecordSize_data();
    void recordsOfOneSizeOpenAsOneLineAndSetTheRecordSize();
    void hexFileNamedOrDroppedOpensAsHex_data();
    void hexFileNamedOrDroppedOpensAsHex();
    void failuresShowTheErrorAndKeepTheEditor_data();
    void failuresShowTheErrorAndKeepTheEditor();

private:
    void open(const QString &typed);
    void save(const QString &typed);
    void chooseRecordBytes(int size);
    int chosenRecordBytes() const;

    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
    // Belongs to the form; it points to nothing valid once cleanup() has destroyed the form, until
    // init() sets it again.
    TMemo *memo = nullptr;
};

void TestOpenHex::init()
{
    form = std::make_unique<TForm1>();
    form->show();
    // Shortcuts fire only in the active window, and one test opens the dialog by keyboard.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    memo = form->Memo1;
    dir = std::make_unique<QTemporaryDir>();
}

void TestOpenHex::cleanup()
{
    form.reset();
    // Destroying the QTemporaryDir deletes the folder with the files the test wrote.
    dir.reset();
}

void TestOpenHex::open(const QString &typed)
{
    // Has to live until trigger() returns, since the dialog is shown and answered inside that
    // call. The name may come without a suffix: "first" is found as "first.hex".
    DialogAnswer answer(typed);
    form->openHexItem->Action()->trigger();
}

void TestOpenHex::save(const QString &typed)
{
    DialogAnswer answer(typed);
    form->SavetoHEXfile1->Action()->trigger();
}

// The Record size item of `size` bytes (0: one record per row), found by its caption.
TMenuItem *recordSizeItem(const TForm1 &form, int size)
{
    if (size == 0)
        return form.recordPerRowItem;
    for (TMenuItem *item : form.fixedRecordItems)
        if (item->Action()->text() == QStringLiteral("%1 bytes per record").arg(size))
            return item;
    // Callers use the result unchecked, so sizes other than 0, 16 and 32 must not be asked for.
    return nullptr;
}

void TestOpenHex::chooseRecordBytes(int size)
{
    recordSizeItem(*form, size)->Action()->trigger();
}

int TestOpenHex::chosenRecordBytes() const
{
    // Looks only at the two fixed sizes; 0 means that neither is checked.
    for (const int size : {32, 16})
        if (recordSizeItem(*form, size)->Checked())
            return size;
    return 0;
}

void TestOpenHex::ctrlShiftOShowsItsOwnDialog()
{
    MessageLog log;
    // An empty name cancels the dialog. The braces keep the line from being read as the
    // declaration of a function.
    DialogAnswer cancel(QString{});
    // The key goes to the editor, which has the focus in normal use and must not swallow the
    // shortcut.
    QTest::keyClick(memo, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(cancel.shown, 1);
    QCOMPARE(cancel.title, QStringLiteral("Open HEX file"));
    QCOMPARE(cancel.nameFilters, QStringList({"HEX files (*.hex *.ihx *.ihex)", "All files (*)"}));
    QCOMPARE(cancel.defaultSuffix, QStringLiteral("hex"));
    QVERIFY(!cancel.confirmsOverwrite);
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(memo->Lines->Text(), kStartText);
    QCOMPARE(form->OpenDialog1->FileName, QString()); // the text dialog keeps its own name
}

void TestOpenHex::recordSizeMenuOffersThreeSizes()
{
    const QList<QAction *> bar = form->menuBar()->actions();
    QCOMPARE(bar[2]->text(), QStringLiteral("&Options"));
    const QList<QAction *> options = bar[2]->menu()->actions();
    QCOMPARE(options.size(), 3);
    QCOMPARE(options[0]->text(), QStringLiteral("&Record size"));
    const QList<QAction *> sizes = options[0]->menu()->actions();
    QStringList captions;
    for (const QAction *size : sizes) {
        captions << size->text();
        QVERIFY(size->isCheckable());
    }
    QCOMPARE(captions, QStringList({"One record per row", "32 bytes per record", "16 bytes per record"}));
    QVERIFY(sizes[0]->isChecked());

    sizes[2]->trigger();
    sizes[2]->trigger(); // choosing the checked item again keeps it
    // The three items exclude each other, and exactly one stays checked even after a second click
    // on it.
    QCOMPARE(QList<bool>({sizes[0]->isChecked(), sizes[1]->isChecked(), sizes[2]->isChecked()}),
             QList<bool>({false, false, true}));
}

// The cases mix what could get lost on the way: empty lines, a paragraph that wraps without a
// break, an empty text and bytes outside plain letters.
void TestOpenHex::savedFileOpensAndSavesAgainUnchanged_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("size");  // 0: one record per row

    const QByteArray lines = "HELLO \r\n\r\nWORLD \r\n";
    QTest::newRow("lines and an empty one, rows") << lines << 0;
    QTest::newRow("lines and an empty one, 32") << lines << 32;
    QTest::newRow("lines and an empty one, 16") << lines << 16;
    QTest::newRow("wrapped paragraph, rows") << twoRowParagraph() << 0;
    QTest::newRow("empty last line, rows") << QByteArray("AB\r\n\r\n") << 0;
    QTest::newRow("start-up text, 16") << kStartText << 16;
    QTest::newRow("empty editor, rows") << QByteArray() << 0;
    QTest::newRow("every byte, rows") << QByteArray(everyCodeButLineBreaks() + "\r\nEND") << 0;
}

void TestOpenHex::savedFileOpensAndSavesAgainUnchanged()
{
    QFETCH(QByteArray, text);
    QFETCH(int, size);
    const QList<QAction *> sizes = form->recordSizeMenu->Action()->menu()->actions();
    // The positions are those recordSizeMenuOffersThreeSizes() checks: rows, 32, 16.
    sizes[size == 0 ? 0 : size == 32 ? 1 : 2]->trigger();

    memo->Lines->SetText(text);
    // For "HELLO \r\n\r\nWORLD \r\n" this is "HELLO WORLD 1", 13 bytes.
    const QByteArray bytes = QByteArray(text).replace("\r\n", "") + '1';
    MessageLog log;
    save(dir->filePath("first"));
    const QByteArray first = readAll(dir->filePath("first.hex"));
    // With a fixed size the whole file can be worked out from the bytes. With a record per row the
    // cut depends on the editor's layout, so there only the second save checks it.
    if (size != 0)
        QCOMPARE(first, QByteArray::fromStdString(hexfile::fixedRecords(bytes.toStdString(), std::size_t(size))
                                                  + hexfile::endRecord()));

    // A different text has to be in the editor first. Opening the message already shown leaves the
    // editor alone, and the checks of the caret and the undo history would then prove nothing.
    memo->Lines->SetText("SOMETHING ELSE");
    open(dir->filePath("first"));
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(memo->textCursor().position(), 0);
    QVERIFY(!memo->document()->isUndoAvailable());
    // Breaks are left out because records of a fixed size do not keep them: such a file comes back
    // as one line.
    QCOMPARE(memo->Lines->Text().replace("\r\n", "") + '1', bytes);

    save(dir->filePath("second"));
    QCOMPARE(readAll(dir->filePath("second.hex")), first);
}

void TestOpenHex::sameMessageChangesNothing()
{
    // Intel HEX records: byte count, address, type, data, checksum. The first holds the 6 bytes
    // "HELLO ", the second the 7 bytes "WORLD 1" at address 6. All bytes of a record add up to 0
    // modulo 256: the first sums to 19A before its checksum, hence 66.
    const QByteArray file = ":0600000048454C4C4F2066\r\n:07000600574F524C4420311A\r\n:00000001FF\r\n";
    writeAll(dir->filePath("msg.hex"), file);
    memo->Lines->SetText("HELLO \r\nWORLD \r\n");
    // A selection shows more than a plain caret: both ends have to survive.
    setCaret(*memo, 1, 4);
    int changes = 0;
    // Connected after SetText(), so that only changes made by opening are counted.
    connect(memo->document(), &QTextDocument::contentsChange, this, [&] { ++changes; });
    open(dir->filePath("msg.hex"));
    QCOMPARE(changes, 0);
    QCOMPARE(memo->textCursor().anchor(), 1);
    QCOMPARE(memo->textCursor().position(), 4);
}

void TestOpenHex::recordsOfOneSizeOpenAsOneLineAndSetTheRecordSize_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("chosen");  // Options › Record size before, 0: one record per row
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("savesTheSame");  // with the size it shows afterwards

    const auto inRecords = [](const std::string &bytes, std::size_t size) {
        return QByteArray::fromStdString(hexfile::fixedRecords(bytes, size) + hexfile::endRecord());
    };
    // 36 bytes with the closing '1'. Cut at 16 they give records of 16, 16 and 4, cut at 32
    // records of 32 and 4; the equal full records reveal the size, which is then chosen in the
    // menu.
    const std::string message = "HAPPY NEW YEAR OPEN DAILY FROM NINE1";
    const QByteArray line = "HAPPY NEW YEAR OPEN DAILY FROM NINE\r\n";
    QTest::newRow("records of 16") << inRecords(message, 16) << 0 << line << 16 << true;
    QTest::newRow("records of 32") << inRecords(message, 32) << 16 << line << 32 << true;
    // A single record says nothing of the size it was cut at.
    QTest::newRow("one record, 32 chosen") << inRecords("HELLO1", 32) << 32 << QByteArray("HELLO\r\n") << 32 << true;
    QTest::newRow("one record, rows chosen") << inRecords("HELLO1", 16) << 0 << QByteArray("HELLO\r\n") << 0 << true;
    // Records of 6 and 7 bytes fit no fixed size, so each becomes a line and the choice of 16
    // stays. Saving then packs all 13 bytes into one record, which is why the file differs.
    QTest::newRow("a record per row, 16 chosen")
        << QByteArray(":0600000048454C4C4F2066\r\n:07000600574F524C4420311A\r\n:00000001FF\r\n") << 16
        << QByteArray("HELLO \r\nWORLD \r\n") << 16 << false;
}

void TestOpenHex::recordsOfOneSizeOpenAsOneLineAndSetTheRecordSize()
{
    QFETCH(QByteArray, file);
    QFETCH(int, chosen);
    QFETCH(QByteArray, text);
    QFETCH(int, after);
    QFETCH(bool, savesTheSame);
    writeAll(dir->filePath("in.hex"), file);
    chooseRecordBytes(chosen);

    MessageLog log;
    open(dir->filePath("in.hex"));
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(memo->Lines->Text(), text);
    QCOMPARE(chosenRecordBytes(), after);

    save(dir->filePath("out.hex"));
    // Compares equality with the expected answer rather than the files directly, since one case
    // must differ.
    QCOMPARE(readAll(dir->filePath("out.hex")) == file, savesTheSame);
}

// Stored as int in the table, which spares registering the type with Qt.
enum FileFrom { Named, DroppedOnEditor, DroppedOnMenuBar };

// Only the last suffix counts, in any mix of cases: "msg.hex.txt" and "msg.hexa" are opened as
// text.
void TestOpenHex::hexFileNamedOrDroppedOpensAsHex_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hex");  // read as a HEX file, else as text
    QTest::newRow("named .hex") << int(Named) << "msg.hex" << true;
    QTest::newRow("dropped .IHX") << int(DroppedOnEditor) << "MSG.IHX" << true;
    QTest::newRow("dropped on the menu bar .Ihex") << int(DroppedOnMenuBar) << "msg.Ihex" << true;
    QTest::newRow("named .hex.txt") << int(Named) << "msg.hex.txt" << false;
    QTest::newRow("dropped .hexa") << int(DroppedOnEditor) << "msg.hexa" << false;
}

void TestOpenHex::hexFileNamedOrDroppedOpensAsHex()
{
    QFETCH(int, how);
    QFETCH(QString, name);
    QFETCH(bool, hex);
    const QString path = dir->filePath(name);
    // The 26 bytes make records of 16 and 10, so reading them as HEX also sets the record size to
    // 16. Read as text, the records themselves appear in the editor and the size stays at one per
    // row.
    const QByteArray file = QByteArray::fromStdString(hexfile::fixedRecords("HELLO WORLD FROM THE SIGN1", 16)
                                                      + hexfile::endRecord());
    writeAll(path, file);

    MessageLog log;
    if (how == Named) {
        CallHandler([&] { form->openNamedFile(QFile::encodeName(path)); });
    } else {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // Drops on a scrolling widget arrive at its viewport, not at the widget itself.
        dropOn(how == DroppedOnEditor ? memo->viewport() : form->menuBar(), data);
    }
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(memo->Lines->Text(), hex ? QByteArray("HELLO WORLD FROM THE SIGN\r\n") : file);
    QCOMPARE(chosenRecordBytes(), hex ? 16 : 0);
    // The dialog of the kind it was read as offers it next time.
    QCOMPARE(form->openHexDialog->FileName, hex ? path : QString());
    QCOMPARE(form->OpenDialog1->FileName, hex ? QString() : path);
}

enum Failure { BadChecksum, Missing, Fifo, TooLarge, OverCapacity };

void TestOpenHex::failuresShowTheErrorAndKeepTheEditor_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("typed");    // relative to the test folder
    QTest::addColumn<QString>("message");  // %1: the test folder
    // Ending in ')', it gets no full stop.
    QTest::newRow("bad checksum") << int(BadChecksum) << "bad.hex"
                                  << "Line 2 has a bad checksum (is 1B, should be 1A)";
    QTest::newRow("missing, hex added") << int(Missing) << "missing" << "Cannot open file %1/missing.hex.";
    // Opening a FIFO for reading would normally wait for a writer, so this must be refused with a
    // message rather than hang.
    QTest::newRow("a FIFO") << int(Fifo) << "pipe.hex" << "Cannot open file %1/pipe.hex.";
    QTest::newRow("over the file limit") << int(TooLarge) << "huge.hex"
                                         << "HEX file too large: more than 16777216 bytes.";
    QTest::newRow("more lines than the editor takes") << int(OverCapacity) << "empty-lines.hex"
                                                      << "Text exceeds memo capacity.";
}

void TestOpenHex::failuresShowTheErrorAndKeepTheEditor()
{
    QFETCH(int, failure);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const QString path = dir->filePath(typed);
    switch (failure) {
    case BadChecksum:
        writeAll(path, ":0600000048454C4C4F2066\r\n:07000600574F524C4420311B\r\n:00000001FF\r\n");
        break;
    case Missing:
        break;
    case Fifo:
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        break;
    case TooLarge: {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // One byte above the limit, the smallest size that has to be refused.
        QVERIFY(huge.resize(hexfile::kMaxFileBytes + 1)); // sparse
        break;
    }
    case OverCapacity: {
        // Each empty record is a line of the editor, two characters with its break.
        QByteArray records;
        for (qsizetype i = 0; i < message::kMemoCapacity / 2; ++i)
            records += ":0000000000\r\n";
        // The empty records alone come to the capacity, or one below it if that is odd. The last
        // record holds just the '1', which is taken off and leaves one more empty line of two
        // characters, enough to exceed it.
        writeAll(path, records + ":0100000031CE\r\n:00000001FF\r\n");
        break;
    }
    }
    // Moves the caret off the start, so that a reset to 0 would be noticed.
    setCaret(*memo, 2, 2);

    MessageLog log;
    open(path);
    // Comparing the whole list also makes sure that a failure shows one message and not several.
    QCOMPARE(log.texts(), QStringList{QString(message).replace("%1", dir->path())});
    QCOMPARE(log.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(memo->Lines->Text(), kStartText);
    QCOMPARE(memo->textCursor().position(), 2);
    // The dialog offers the name again next time, failed or not.
    DialogAnswer again(QString{});
    form->openHexItem->Action()->trigger();
    // Only the file name is offered, while FileName keeps the full path, including the suffix
    // added to "missing".
    QCOMPARE(again.offeredName, QFileInfo(form->openHexDialog->FileName).fileName());
    QCOMPARE(form->openHexDialog->FileName, failure == Missing ? path + ".hex" : path);
}

int main(int argc, char *argv[])
{
    // The form runs under a TApplication, so this main() takes the place of Qt's macro. The
    // application has to be created before the test object and outlive it.
    TApplication application(argc, argv);
    TestOpenHex test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_openhex.moc"
