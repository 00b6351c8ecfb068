/*
 * Drives the program's main window as a user would, by menu commands, keys, drops and the command
 * line, and checks the editor's text, the files written and the boxes shown. Each test row gets a
 * new window and a new temporary directory from init, and cleanup removes both. File dialogs are
 * answered by a DialogAnswer and message boxes are gathered by a MessageLog; a test creates these
 * before the action that brings up the dialog or box. An empty answer cancels the dialog. Some
 * results arrive only once events are processed, and those are polled with QTRY_COMPARE.
 */
#include "app/Unit1.h"
#include "app/windowstart.h"
#include "cli/commandline.h"
#include "cli/fontrun.h"
#include "sign/signmodel.h"
#include "testsupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

// Lets QTest keep a CodePage in a data table; the command line test has a column of this type.
Q_DECLARE_METATYPE(message::CodePage)

namespace {

// The ways a file can reach the window. The table stores them as int, so the enum needs no
// registration as a meta type.
enum FileFrom { Named, DroppedOnEditor, DroppedOnMenuBar };

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void startsWithItsLayout();
    void startsWithTheInitialLineAndCaretAtTheStart();
    void menuHasCaptionsAndShortcuts_data();
    void menuHasCaptionsAndShortcuts();
    void viewAndOptionsMenusFollowFile();
    void mnemonicsDifferWithinEachMenu();
    void dialogsAreConfigured();
    void ctrlSSavesWithTheDefaultExtension();
    void cancelChangesNothing();
    void lastChosenNameIsOfferedAgain();
    void failingSaveShowsTheErrorAndGoesOn();
    void fileNamedOrDroppedLoadsAsTheOpenDialogWould_data();
    void fileNamedOrDroppedLoadsAsTheOpenDialogWould();
    void droppedTextIsPasted();
    void commandLineFontReachesTheWindow_data();
    void commandLineFontReachesTheWindow();
    void exitAndCloseBoxEndTheProgram_data();
    void exitAndCloseBoxEndTheProgram();

private:
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
};

// Runs before every row of a test, so no row sees the text or file names left by another. The wait
// matters: focus and shortcuts work only in an active window, and a window becomes active some
// time after show().
void TestForm1::init()
{
    form = std::make_unique<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    dir = std::make_unique<QTemporaryDir>();
}

// Runs after a failed row too. The window goes first, so the directory still exists for as long as
// the window does.
void TestForm1::cleanup()
{
    form.reset();
    dir.reset();
}

void TestForm1::startsWithItsLayout()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("Scrolling message HEX file creator"));
    // Polled, because a window manager may place the window after it is shown. The geometry
    // includes the frame.
    QTRY_COMPARE(form->frameGeometry(), QRect(192, 107, 696, 480));
    QCOMPARE(form->centralWidget(), form->Memo1);
    QCOMPARE(form->Memo1->width(), form->width());
    // The editor has all the height below the menu bar, so a tool bar or status bar added later
    // would fail here.
    QCOMPARE(form->Memo1->height(), form->height() - form->menuBar()->height());
    QCOMPARE(form->Memo1->font().pointSize(), 8);
    QCOMPARE(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form->Memo1->frameShadow(), QFrame::Sunken);
    QVERIFY(form->Memo1->tabChangesFocus());
}

void TestForm1::startsWithTheInitialLineAndCaretAtTheStart()
{
    QCOMPARE(form->Memo1->Lines->Text(), kStartText);
    QCOMPARE(form->Memo1->Lines->Count(), 1);
    QCOMPARE(form->Memo1->textCursor().position(), 0);
    QVERIFY(!form->Memo1->textCursor().hasSelection());
    QCOMPARE(QApplication::focusWidget(), form->Memo1);
    // The initial line must not count as an edit, or the first undo would empty the editor.
    QVERIFY(!form->Memo1->document()->isUndoAvailable());
}

void TestForm1::menuHasCaptionsAndShortcuts_data()
{
    // The position in the File menu with the separator counted, which is why Exit is 4.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("open") << 0 << "Open txt File" << "Ctrl+O";
    QTest::newRow("open HEX") << 1 << "Open &HEX file..." << "Ctrl+Shift+O";
    QTest::newRow("save") << 2 << "Save to HEX file" << "Ctrl+S";
    QTest::newRow("separator") << 3 << "-" << "";
    QTest::newRow("exit") << 4 << "E&xit" << "";
}

void TestForm1::menuHasCaptionsAndShortcuts()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    const QList<QAction *> bar = form->menuBar()->actions();
    QCOMPARE(bar.size(), 4);  // File, View, Options, Device
    QCOMPARE(bar[0]->text(), QStringLiteral("&File"));
    const QList<QAction *> items = bar[0]->menu()->actions();
    QCOMPARE(items.size(), 5);
    // The caption "-" marks the separator in the table; for it the text is not compared.
    QCOMPARE(items[index]->isSeparator(), caption == "-");
    if (caption != "-")
        QCOMPARE(items[index]->text(), caption);
    QCOMPARE(items[index]->shortcut().toString(), shortcut);
}

void TestForm1::viewAndOptionsMenusFollowFile()
{
    const QList<QAction *> bar = form->menuBar()->actions();
    QCOMPARE(bar[1]->text(), QStringLiteral("&View"));
    const QList<QAction *> view = bar[1]->menu()->actions();
    QCOMPARE(view.size(), 1);
    QCOMPARE(view[0]->text(), QStringLiteral("Sign &preview"));
    QCOMPARE(view[0]->shortcut().toString(), QStringLiteral("F5"));
    QVERIFY(view[0]->isCheckable());
    QVERIFY(!view[0]->isChecked());
    QCOMPARE(bar[2]->text(), QStringLiteral("&Options"));
    const QList<QAction *> options = bar[2]->menu()->actions();
    QCOMPARE(options.size(), 3);
    QCOMPARE(options[0]->text(), QStringLiteral("&Record size"));
    QCOMPARE(options[1]->text(), QStringLiteral("&Memory size"));
    QVERIFY(options[1]->menu());
    QCOMPARE(options[2]->text(), QStringLiteral("&Code page"));
    // Joins each name with its check mark, so a single comparison covers the order, the names and
    // that Windows-1252 alone is checked at the start.
    QStringList pages;
    for (const QAction *page : options[2]->menu()->actions())
        pages << page->text() + (page->isChecked() ? QStringLiteral(" (checked)") : QString());
    QCOMPARE(pages, (QStringList{"Windows-1252 (checked)", "ISO-8859-1", "ISO-8859-15", "CP437", "Font order"}));
}

// Walks the menus level by level. The list starts with those of the menu bar, and each menu
// visited appends its submenus to the end, so nested ones get their turn as well.
void TestForm1::mnemonicsDifferWithinEachMenu()
{
    QList<const QMenu *> menus{};
    for (const QAction *menu : form->menuBar()->actions())
        menus << menu->menu();
    QStringList bar;
    for (const QAction *menu : form->menuBar()->actions())
        bar << QKeySequence::mnemonic(menu->text()).toString();
    QCOMPARE(bar, (QStringList{"Alt+F", "Alt+V", "Alt+O", "Alt+D"}));
    // Goes by index and reads size() on each pass because the list grows inside the loop;
    // iterators could be invalidated by the appending.
    for (qsizetype i = 0; i < menus.size(); ++i) {
        for (const QAction *item : menus[i]->actions())
            if (item->menu())
                menus << item->menu();
        QStringList keys;
        for (const QAction *item : menus[i]->actions()) {
            // "E&xit" gives "Alt+X". A caption without "&", such as "Save to HEX file", gives an
            // empty key; several items may have that, so it is no clash.
            const QString key = QKeySequence::mnemonic(item->text()).toString();
            QVERIFY2(key.isEmpty() || !keys.contains(key), qPrintable(menus[i]->title() + ": " + key));
            keys << key;
        }
    }
}

void TestForm1::dialogsAreConfigured()
{
    DialogAnswer open(QString{});
    form->OpentxtFile1->Action()->trigger();
    QCOMPARE(open.shown, 1);
    QCOMPARE(open.title, QStringLiteral("Open TXT file"));
    QCOMPARE(open.nameFilters, QStringList{"Text Files (*.txt)"});
    QCOMPARE(open.defaultSuffix, QStringLiteral("txt"));
    QVERIFY(!open.confirmsOverwrite);
    // No file has been chosen yet in this window, so no name is offered.
    QCOMPARE(open.offeredName, QString());

    DialogAnswer save(QString{});
    form->SavetoHEXfile1->Action()->trigger();
    QCOMPARE(save.title, QStringLiteral("Save As"));
    QCOMPARE(save.nameFilters, QStringList{"HEX files (*.hex)"});
    QCOMPARE(save.defaultSuffix, QStringLiteral("hex"));
    QVERIFY(save.confirmsOverwrite);
}

// The key goes to the editor, which has the focus while typing, so the shortcut must work from
// there. The chosen name "msg" has no extension and becomes msg.hex. The first record has 0x2A, or
// 42, data bytes: the 41 characters of the text and a final 0x31. Count, address, type and data
// add up to 0xB37, and the checksum 0xC9 brings the low byte 0x37 to zero.
void TestForm1::ctrlSSavesWithTheDefaultExtension()
{
    MessageLog log;
    DialogAnswer answer(dir->filePath("msg"));
    QTest::keyClick(form->Memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(answer.shown, 1);
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(readAll(dir->filePath("msg.hex")),
             QByteArray(":2A0000005459504520594F5552204D4553534147452048455245204F52204C4F41442041205458542046494C4531C9\r\n"
                        ":00000001FF\r\n"));
    QCOMPARE(form->Memo1->Lines->Text(), kStartText);
}

void TestForm1::cancelChangesNothing()
{
    // One answer serves both dialogs, hence a count of 2 at the end.
    DialogAnswer cancel(QString{});
    form->SavetoHEXfile1->Action()->trigger();
    form->OpentxtFile1->Action()->trigger();
    QCOMPARE(cancel.shown, 2);
    QCOMPARE(form->Memo1->textCursor().position(), 0);
    QCOMPARE(form->Memo1->Lines->Text(), kStartText);
    QVERIFY(QDir(dir->path()).isEmpty());
}

void TestForm1::lastChosenNameIsOfferedAgain()
{
    {
        DialogAnswer answer(dir->filePath("first"));
        form->SavetoHEXfile1->Action()->trigger();
    }
    QCOMPARE(form->SaveDialog1->FileName, dir->filePath("first.hex"));
    DialogAnswer again(QString{});
    form->SavetoHEXfile1->Action()->trigger();
    QCOMPARE(again.offeredName, QStringLiteral("first.hex"));
}

void TestForm1::failingSaveShowsTheErrorAndGoesOn()
{
    // File permissions don't stop root, so the failing save has to run as another user. Where that
    // can't be done, the test is skipped.
    if (!AsNobody::possible())
        QSKIP("no unprivileged user to test with");
    const QString target = dir->filePath("locked.hex");
    writeAll(target, "OLD");
    // Each hex digit holds read, write and execute for one class of users, so 0x7777 opens the
    // directory to everyone. The refusal can then come only from the file, which others may read
    // but not write.
    QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::Permissions(0x7777)));
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadOther));

    MessageLog log;
    // Declared outside the block because the answer that holds it ends there. The block also
    // limits the time spent as the other user to the save itself.
    QString question;
    {
        DialogAnswer answer(target);
        AsNobody nobody;
        form->SavetoHEXfile1->Action()->trigger();
        question = answer.overwriteQuestion;
    }
    QVERIFY(question.contains("already exists"));
    QCOMPARE(log.boxes.size(), 1);
    QCOMPARE(log.boxes[0].text, QStringLiteral("File access denied."));
    QCOMPARE(log.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(log.boxes[0].title, QStringLiteral("tst_form1"));
    QCOMPARE(readAll(target), QByteArray("OLD"));
    QCOMPARE(form->Memo1->Lines->Text(), kStartText);

    // The window goes on: the next command works.
    DialogAnswer answer(dir->filePath("next.hex"));
    form->SavetoHEXfile1->Action()->trigger();
    // The log is still the same, so a count of 1 means that this second save brought up no box.
    QCOMPARE(log.texts().size(), 1);
    QVERIFY(QFileInfo::exists(dir->filePath("next.hex")));
}

void TestForm1::fileNamedOrDroppedLoadsAsTheOpenDialogWould_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("exists");
    QTest::newRow("named") << int(Named) << true;
    QTest::newRow("named, missing") << int(Named) << false;
    QTest::newRow("dropped") << int(DroppedOnEditor) << true;
    QTest::newRow("dropped, missing") << int(DroppedOnEditor) << false;
    QTest::newRow("dropped on the menu bar") << int(DroppedOnMenuBar) << true;
}

// Whatever the way in, the outcome must be that of the Open dialog: the text is loaded, or one
// error names the file and the old text stays. The line feed of the file becomes CR LF in the
// editor's text. Even a missing file is remembered as the last name, so the dialog offers it next
// time.
void TestForm1::fileNamedOrDroppedLoadsAsTheOpenDialogWould()
{
    QFETCH(int, how);
    QFETCH(bool, exists);
    const QString file = dir->filePath("msg.txt");
    if (exists)
        writeAll(file, "HELLO\nWORLD");

    MessageLog log;
    if (how != Named) {
        QMimeData data;
        // The web address comes first to show that it is passed over for the local file. The text
        // is set as well, to show that files go before text: pasted, the path would appear in the
        // editor.
        data.setUrls({QUrl(QStringLiteral("https://example.org/a.txt")), QUrl::fromLocalFile(file)});
        data.setText(file);
        dropOn(how == DroppedOnEditor ? form->Memo1->viewport() : form->menuBar(), data);
    } else {
        CallHandler([&] { form->openNamedFile(QFile::encodeName(file)); });
    }
    QCOMPARE(log.texts(), exists ? QStringList() : QStringList{"Cannot open file " + file + "."});
    QCOMPARE(form->Memo1->Lines->Text(), exists ? QByteArray("HELLO\r\nWORLD") : kStartText);

    DialogAnswer answer(QString{});
    form->OpentxtFile1->Action()->trigger();
    QCOMPARE(form->OpenDialog1->FileName, file);
    QCOMPARE(answer.offeredName, QStringLiteral("msg.txt"));
}

void TestForm1::droppedTextIsPasted()
{
    QMimeData data;
    // The editor gives its text as bytes: U+00E9 comes back as 0xE9. The dropped text goes in
    // front of the initial line and replaces nothing.
    data.setText(QStringLiteral("GO \u00e9"));
    dropOn(form->Memo1->viewport(), data);
    QCOMPARE(form->Memo1->Lines->Text(), "GO \xe9" + kStartText);
}

void TestForm1::commandLineFontReachesTheWindow_data()
{
    // {font} is a placeholder because QTest fills the table before init makes the row's directory,
    // so the font's path isn't known yet.
    QTest::addColumn<QStringList>("options"); // {font}: a font whose one glyph is e acute
    QTest::addColumn<message::CodePage>("page");
    QTest::addColumn<int>("drawn");           // a byte with a glyph
    QTest::addColumn<int>("notDrawn");        // and one without
    using message::CodePage;
    QTest::newRow("neither: the built-in font in Windows-1252")
        << QStringList() << CodePage::Windows1252 << int('A') << 0xE9;
    // Written in lower case, unlike "Font order" in the menu, so names of code pages are accepted
    // in either case.
    QTest::newRow("--code-page alone") << QStringList{"--code-page", "font order"} << CodePage::FontOrder << int('A')
                                       << 0xE9;
    // The font has e acute alone, which CP437 puts at 0x82. That 'A' has no glyph shows that the
    // built-in font is not used to fill gaps.
    QTest::newRow("--font and --code-page, e acute at 0x82")
        << QStringList{"--font", "{font}", "--code-page", "CP437"} << CodePage::Cp437 << 0x82 << int('A');
}

// The calls main makes: the arguments parsed, the font read, the window started.
void TestForm1::commandLineFontReachesTheWindow()
{
    QFETCH(QStringList, options);
    QFETCH(message::CodePage, page);
    QFETCH(int, drawn);
    QFETCH(int, notDrawn);
    const QString font = dir->filePath("e.font");
    const QString message = dir->filePath("msg.txt");
    writeAll(font, "height 2\nchar 0xE9\n#\n.\n");
    writeAll(message, "HELLO");
    // The first argument is the program's name, as in argv.
    QByteArrayList arguments{"scrollhex"};
    for (const QString &option : options)
        arguments << QFile::encodeName(QString(option).replace(QStringLiteral("{font}"), font));
    const cli::CommandLine command = cli::parseCommandLine(arguments << QFile::encodeName(message));
    QCOMPARE(command.run, cli::CommandLine::Run::Window);
    font::FontRead chosen;
    QCOMPARE(cli::readChosenFont(command, chosen), 0);

    // The font and code page are in place when startWindow returns and are checked at once; the
    // message's text may come later, so it is polled.
    startWindow(*form, command, chosen);
    QCOMPARE(form->signModel()->signFont().codePage(), page);
    QVERIFY(form->signModel()->signFont().hasGlyph(uchar(drawn)));
    QVERIFY(!form->signModel()->signFont().hasGlyph(uchar(notDrawn)));
    QCOMPARE(form->signModel()->fontFile(), options.contains("{font}") ? font : QString());
    QTRY_COMPARE(form->Memo1->Lines->Text(), QByteArray("HELLO"));
}

void TestForm1::exitAndCloseBoxEndTheProgram_data()
{
    QTest::addColumn<bool>("viaMenu");
    QTest::newRow("Exit") << true;
    QTest::newRow("close box") << false;
}

void TestForm1::exitAndCloseBoxEndTheProgram()
{
    QFETCH(bool, viaMenu);
    MessageLog log;
    // A delay of 0 runs the action only after exec() has started the event loop; an exit asked for
    // before that would have no effect.
    QTimer::singleShot(0, form.get(), [&] {
        if (viaMenu)
            form->Exit1->Action()->trigger();
        else
            form->close();
    });
    // Should the window not end the program, this stops the loop after 10 seconds with code 1, so
    // the test fails against the expected 0 instead of hanging.
    QTimer fallback;
    fallback.callOnTimeout([] { QApplication::exit(1); });
    fallback.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(log.boxes.size(), 0); // no question on the way out
}

// Written out instead of QTEST_MAIN because the window is to run under the program's own
// TApplication. It must exist before the first widget is made, which happens in init.
int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TestForm1 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1.moc"
