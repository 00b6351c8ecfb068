#include "hexfile/readhexfile.h"
#include "app/Unit1.h"
#include "editor/textload.h"
#include "hexfile/hexrecord.h"
#include "testsupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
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
    void failuresShowTheErrorAndKeepTheEditor_data();
    void failuresShowTheErrorAndKeepTheEditor();

private:
    void open(const QString &typed);
    void save(const QString &typed);

    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
    TMemo *memo = nullptr;
};

void TestOpenHex::init()
{
    form = std::make_unique<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    memo = form->Memo1;
    dir = std::make_unique<QTemporaryDir>();
}

void TestOpenHex::cleanup()
{
    form.reset();
    dir.reset();
}

void TestOpenHex::open(const QString &typed)
{
    DialogAnswer answer(typed);
    form->openHexAction->Action()->trigger();
}

void TestOpenHex::save(const QString &typed)
{
    DialogAnswer answer(typed);
    form->SavetoHEXfile1->Action()->trigger();
}

void TestOpenHex::ctrlShiftOShowsItsOwnDialog()
{
    MessageLog log;
    DialogAnswer cancel(QString{});
    QTest::keyClick(memo, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(cancel.shown, 1);
    QCOMPARE(cancel.title, QStringLiteral("Open HEX file..."));
    QCOMPARE(cancel.nameFilters, QStringList{"HEX files (*.hex)"});
    QCOMPARE(cancel.defaultSuffix, QStringLiteral("hex"));
    QVERIFY(!cancel.confirmsOverwrite);
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(memo->Lines->Text(), kStartText);
    QCOMPARE(form->OpenDialog1->FileName, QString()); // the text dialog keeps its own name
}

void TestOpenHex::recordSizeMenuOffersThreeSizes()
{
    const QList<QAction *> bar = form->menuBar()->actions();
    QCOMPARE(bar.last()->text(), QStringLiteral("&Options"));
    const QList<QAction *> options = bar.last()->menu()->actions();
    QCOMPARE(options.size(), 2);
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
    QCOMPARE(QList<bool>({sizes[0]->isChecked(), sizes[1]->isChecked(), sizes[2]->isChecked()}),
             QList<bool>({false, false, true}));
}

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
    sizes[size == 0 ? 0 : size == 32 ? 1 : 2]->trigger();

    memo->Lines->SetText(text);
    const QByteArray bytes = QByteArray(text).replace("\r\n", "") + '1';
    MessageLog log;
    save(dir->filePath("first"));
    const QByteArray first = readAll(dir->filePath("first.hex"));
    if (size != 0)
        QCOMPARE(first, QByteArray::fromStdString(hexrec::fixedRecords(bytes.toStdString(), std::size_t(size))
                                                  + hexrec::endRecord()));

    memo->Lines->SetText("SOMETHING ELSE");
    open(dir->filePath("first"));
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(memo->textCursor().position(), 0);
    QVERIFY(!memo->document()->isUndoAvailable());
    QCOMPARE(memo->Lines->Text().replace("\r\n", "") + '1', bytes);

    save(dir->filePath("second"));
    QCOMPARE(readAll(dir->filePath("second.hex")), first);
}

void TestOpenHex::sameMessageChangesNothing()
{
    const QByteArray file = ":0600000048454C4C4F2066\r\n:07000600574F524C4420311A\r\n:00000001FF\r\n";
    writeAll(dir->filePath("msg.hex"), file);
    memo->Lines->SetText("HELLO \r\nWORLD \r\n");
    setCaret(*memo, 1, 4);
    int changes = 0;
    connect(memo->document(), &QTextDocument::contentsChange, this, [&] { ++changes; });
    open(dir->filePath("msg.hex"));
    QCOMPARE(changes, 0);
    QCOMPARE(memo->textCursor().anchor(), 1);
    QCOMPARE(memo->textCursor().position(), 4);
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
        QVERIFY(huge.resize(kMaxHexFileBytes + 1)); // sparse
        break;
    }
    case OverCapacity: {
        // Each empty record is a line of the editor, two characters with its break.
        QByteArray records;
        for (qsizetype i = 0; i < kMemoCapacity / 2; ++i)
            records += ":0000000000\r\n";
        writeAll(path, records + ":0100000031CE\r\n:00000001FF\r\n");
        break;
    }
    }
    setCaret(*memo, 2, 2);

    MessageLog log;
    open(path);
    QCOMPARE(log.texts(), QStringList{QString(message).replace("%1", dir->path())});
    QCOMPARE(log.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(memo->Lines->Text(), kStartText);
    QCOMPARE(memo->textCursor().position(), 2);
    // The dialog offers the name again next time, failed or not.
    DialogAnswer again(QString{});
    form->openHexAction->Action()->trigger();
    QCOMPARE(again.offeredName, QFileInfo(form->openHexDialog->FileName).fileName());
    QCOMPARE(form->openHexDialog->FileName, failure == Missing ? path + ".hex" : path);
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TestOpenHex test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_openhex.moc"
