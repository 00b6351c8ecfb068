/*
 * Drives the sign preview through the real main window, as a user would: keys, menu actions,
 * clicks and the preview's own controls. An edit in Memo1 reaches the preview in a later frame, so
 * tests either wait with QTRY or call refresh(); choices such as rows, font and page are held by
 * the form's SignModel, which preview and menus share. What the sign shows is compared with
 * sign::render for the same text, font and offset. DialogAnswer, QuestionAnswer and MessageLog
 * stand in for the user at dialogs and message boxes, and must exist before the action that opens
 * one.
 */
#include "app/signpreview.h"
#include "app/Unit1.h"
#include "message/error.h"
#include "message/message.h"
#include "sign/checks.h"
#include "font/fontfile.h"
#include "font/fontheader.h"
#include "sign/layout.h"
#include "sign/signmodel.h"
#include "sign/signheader.h"
#include "files/outputfile.h"
#include "render/gif.h"
#include "programmer/settings.h"
#include "litcolumns.h"
#include "testsupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    // An event filter sees the widget's events before the widget does. Qt drops the filter by
    // itself when the counter is destroyed, so a counter on a test's stack needs no clean-up.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget. True would swallow the paint, and counting
        // would change what is drawn.
        return false;
    }
};

// Whether any pixel of the widget as drawn is clearly red.
bool drawnInRed(QWidget *widget)
{
    // grab() draws the widget into a picture, so the result does not depend on another window
    // covering it on the screen.
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave room for the blended edges of letters: (180, 40, 40) counts as red,
            // while a grey such as (130, 130, 130) does not, as its green and blue are too strong.
            if (c.red() > 120 && c.green() < 60 && c.blue() < 60)
                return true;
        }
    return false;
}

// Delivers what is waiting, and what that posts in turn: layouts, then paints.
void flushEvents()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// The check labels, in the order shown.
QList<QLabel *> checkLabels(const SignPreview *preview)
{
    // The order is that of the labels as children of the area's content. The pointers are used
    // unchecked, so the preview must have its "checks" area.
    return preview->findChild<QScrollArea *>(QStringLiteral("checks"))->widget()->findChildren<QLabel *>();
}

// Null when no child has both the name and the type. A base class will do as the type, so
// control<QWidget> finds the matrix without its class being named.
template <typename T>
T *control(const SignPreview *preview, const char *name)
{
    return preview->findChild<T *>(QLatin1String(name));
}

// The Font control's choice: "Built-in 5×7" or a loaded font's file name.
QString fontName(const SignPreview *preview)
{
    return control<QComboBox>(preview, "font")->currentText();
}

// "A" two dots wide, where the built-in font's is five.
const QByteArray kNarrowFont = "height 7\nchar 0x41\n##\n#.\n##\n#.\n#.\n#.\n#.\n";
// Only the euro sign, U+20AC: byte 0x80 in Windows-1252, none in ISO-8859-1.
const QByteArray kEuroFont = "height 7\nchar 0x20AC\n.##\n#..\n###\n#..\n###\n#..\n.##\n";
// Ten dots tall: all of it shows on 16 rows only.
const QByteArray kTallFont = "height 10\nchar 0x41\n#\n#\n#\n#\n#\n#\n#\n#\n#\n#\n";

// A user's choice in the Font box.
void chooseFont(SignPreview *preview, const QString &item)
{
    // Setting the index from code does not send activated, which Qt keeps for choices made by the
    // user. The signal is therefore sent by hand, after the index, as the box would do.
    auto *box = control<QComboBox>(preview, "font");
    const int index = box->findText(item);
    // A failed check leaves this helper alone and not the calling test, which goes on but is
    // marked as failed.
    QVERIFY2(index >= 0, qPrintable(item));
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// From the dark start, far enough on for a short message to be all in view.
void showMessage(SignPreview *preview)
{
    // At the start the sign shows just the gap, and each step brings in one more column at the
    // right. Twenty steps are enough for the two or fewer characters used here: AA in the built-in
    // font takes 12 columns.
    preview->restart();
    for (int i = 0; i < 20; ++i)
        preview->stepForward();
}

QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

// Each test starts with a form and an empty directory of its own. The preview does not exist until
// a test opens it, which lets a test set the text, the memory or the font first and see them taken
// over on opening.
class TestSignPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void gaugeShowsNeededOverChosenBytes_data();
    void gaugeShowsNeededOverChosenBytes();
    void memorySizesAreRadioItemsWithTheLargestChosen();
    void gaugeKeepsTheMenuBarAndEditorSize();
    void saveOverTheMemoryAsksFirst_data();
    void saveOverTheMemoryAsksFirst();
    void f5OpensThePreviewBesideTheWindowAndTypesNothing();
    void f5TogglesThePreviewAndTheMenuItemFollowsIt();
    void closeBoxHidesThePreviewAndF5BringsItBack();
    void previewStartsWithItsDefaults();
    void matrixShowsTheMessageAsTheSignReadsIt();
    void checksFollowEdits_data();
    void checksFollowEdits();
    void checksAreaGrowsWithTheWindowAndShowsEachCheckWhole();
    void activatingACheckSelectsItsPlaceInTheEditor_data();
    void activatingACheckSelectsItsPlaceInTheEditor();
    void typingAtTheEndKeepsTheScrollPosition();
    void stepsGoBackAndForthWhilePaused();
    void opensDarkAndRestartBringsTheMessageInFromTheRight();
    void controlsChangeTheMatrix();
    void exportLeavesThePreviewAlone();
    void noTimerRunsWhileHiddenOrPaused();
    void closingTheMainWindowEndsTheProgramWithThePreviewOpen();
    void loadedFontDrawsTheMatrix();
    void longFontNameLosesItsMiddle();
    void unusableFontIsRefusedAndTheFontStays_data();
    void unusableFontIsRefusedAndTheFontStays();
    void codePageChangesWhichGlyphAByteShows();
    void codePageIsOneChoiceForPreviewMenuAndEditor();
    void codePageChosenBeforeThePreviewHoldsWhenItOpens();
    void utf8CheckConvertsTheWholeTextAsOneEdit();
    void checkLabelMayBeReplacedByItsOwnActivation_data();
    void checkLabelMayBeReplacedByItsOwnActivation();
    void trueTypeFontLoadsAtTheChosenSize();
    void bitmapFontOffersItsStrikes();
    void exportFontWritesTheHeader();
    void commandLineFontIsChosenAndCheckedAgainstTheRows();
    void everyTabStopShowsSomething();
    void firstRowBringsATallFontsLettersOntoTheSign();
    void cutLettersCheckAppliesASizeThatFits();
    void pastedReplacementsAreListedUntilTheNextEdit();
    void saveAsGifWritesTheSignAsShown_data();
    void saveAsGifWritesTheSignAsShown();
    void saveAsGifErrorsGoToTheBox_data();
    void saveAsGifErrorsGoToTheBox();
    void exportSignHeaderWritesTheSignsChoices_data();
    void exportSignHeaderWritesTheSignsChoices();
    void noWindowTitleEndsInAnEllipsis();

private:
    SignPreview *openPreview();
    // Opened and paused, for a test that steps the sign or reads one frame.
    SignPreview *openPausedPreview();
    void chooseMemory(qsizetype bytes);

    QString fontFile(const QString &name, const QByteArray &text);

    // The two are made in init() and dropped in cleanup() rather than in a constructor, because
    // one TestSignPreview object serves all the tests.
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
};

// Writes a font into the test's directory and gives its path, ready for DialogAnswer. Writing a
// name again would replace the file.
QString TestSignPreview::fontFile(const QString &name, const QByteArray &text)
{
    const QString path = dir->filePath(name);
    writeAll(path, text);
    return path;
}

void TestSignPreview::init()
{
    form = std::make_unique<TForm1>();
    form->show();
    // Several tests ask which window is active and where the keys go, so the form has to be active
    // before anything else happens.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    dir = std::make_unique<QTemporaryDir>();
}

void TestSignPreview::cleanup()
{
    // The form goes first, while the directory its files were saved to still exists.
    form.reset();
    dir.reset();
}

SignPreview *TestSignPreview::openPreview()
{
    // The key is sent to the editor, as when the user is typing, so this also checks that the
    // shortcut works from there. F5 is a toggle: called while the preview is in view, this would
    // hide it and return null.
    QTest::keyClick(form->Memo1, Qt::Key_F5);
    if (!form->signPreview || !QTest::qWaitForWindowExposed(form->signPreview))
        return nullptr;
    return form->signPreview;
}

// Pausing stops the timer, so the offset read in one line is still the offset in the next. Null is
// passed on for the caller's QVERIFY to report.
SignPreview *TestSignPreview::openPausedPreview()
{
    SignPreview *preview = openPreview();
    if (preview)
        preview->setPaused(true);
    return preview;
}

void TestSignPreview::chooseMemory(qsizetype bytes)
{
    // The menu items stand in the order of memorySizes(), so one index serves both. A size that is
    // not in the list triggers nothing, and the comparison at the end then fails.
    const auto &sizes = message::memorySizes();
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].bytes == bytes)
            form->memorySizeItems[i]->Action()->trigger();
    QCOMPARE(form->memoryBytes(), bytes);
}

void TestSignPreview::gaugeShowsNeededOverChosenBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("memory");
    QTest::addColumn<QString>("gauge");
    QTest::addColumn<bool>("over");
    // The needed bytes are the message and one more for the end marker, so an empty editor needs 1
    // and the start-up text's 41 characters need 42.
    QTest::newRow("empty editor") << QByteArray() << qsizetype(65536) << "1 / 65536 bytes" << false;
    QTest::newRow("start-up text") << kStartText << qsizetype(65536) << "42 / 65536 bytes" << false;
    // Four letters and the marker make 5: neither the carriage returns nor the line feeds are
    // counted.
    QTest::newRow("line breaks add no byte") << QByteArray("AB\r\nCD\r\n") << qsizetype(65536) << "5 / 65536 bytes" << false;
    // Exactly full is not over: 255 characters and the marker fill 256 bytes, and the gauge must
    // not turn red.
    QTest::newRow("256 B just full") << QByteArray(255, 'A') << qsizetype(256) << "256 / 256 bytes" << false;
    QTest::newRow("256 B with 300 characters") << QByteArray(300, 'A') << qsizetype(256) << "301 / 256 bytes" << true;
    QTest::newRow("all the editor holds") << QByteArray(message::kMemoCapacity, 'A') << qsizetype(65536)
                                          << "1048577 / 65536 bytes" << true;
}

void TestSignPreview::gaugeShowsNeededOverChosenBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, memory);
    QFETCH(QString, gauge);
    QFETCH(bool, over);
    QCOMPARE(form->menuBar()->cornerWidget(Qt::TopRightCorner), form->memoryGauge);
    // The state before any change is checked first, so that red found later is known to come from
    // this row's text and memory.
    QCOMPARE(form->memoryGauge->text(), QStringLiteral("42 / 65536 bytes"));
    QVERIFY(!drawnInRed(form->memoryGauge));

    // For the start-up text nothing is set, which checks the gauge as the form itself fills it.
    if (text != kStartText)
        form->Memo1->Lines->SetText(text);
    // The memory is chosen after the text, so the gauge has to follow either of the two.
    chooseMemory(memory);
    QCOMPARE(form->memoryGauge->text(), gauge);
    QCOMPARE(drawnInRed(form->memoryGauge), over);
    // All of the text is shown, however long it grew.
    QVERIFY(form->memoryGauge->width() >= form->memoryGauge->sizeHint().width());

    // Back under the memory, the gauge takes the menu bar's colour again.
    form->Memo1->Lines->Clear();
    // One byte remains for the marker of an empty message, and the chosen memory stays as it was.
    QCOMPARE(form->memoryGauge->text(), QStringLiteral("1 / %1 bytes").arg(memory));
    QVERIFY(!drawnInRed(form->memoryGauge));
}

void TestSignPreview::memorySizesAreRadioItemsWithTheLargestChosen()
{
    const auto &sizes = message::memorySizes();
    // The items are read from the menu itself, so the test sees their order and their captions as
    // the user does.
    const QList<QAction *> items = form->memorySizeMenu->Action()->menu()->actions();
    QCOMPARE(items.size(), qsizetype(sizes.size()));
    QStringList checked;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->text(), QString::fromLatin1(sizes[i].caption));
        QVERIFY(items[i]->isCheckable());
        if (items[i]->isChecked())
            checked << items[i]->text();
    }
    // Collecting every checked caption proves two things at once: the largest size is chosen, and
    // no other item is marked with it.
    QCOMPARE(checked, QStringList{"64 KiB (27512)"});
    QCOMPARE(form->memoryBytes(), qsizetype(65536));

    items[0]->trigger();
    QVERIFY(items[0]->isChecked());
    // Choosing one item must clear the one chosen before, here the last.
    QVERIFY(!items.last()->isChecked());
    QCOMPARE(form->memoryBytes(), qsizetype(256));
}

void TestSignPreview::gaugeKeepsTheMenuBarAndEditorSize()
{
    // A bar with the same menus and no gauge.
    QMenuBar plain;
    // Its height depends on the font, so the plain bar takes the font of the real one. With the
    // same titles, any difference in height can come from the gauge.
    plain.setFont(form->menuBar()->font());
    for (QAction *menu : form->menuBar()->actions())
        plain.addMenu(menu->text());
    QCOMPARE(form->menuBar()->height(), plain.sizeHint().height());
    const QSize editor = form->Memo1->size();
    // The editor takes the whole height below the menu bar. Were the gauge to make the bar taller,
    // the editor would lose those rows.
    QCOMPARE(editor.height(), form->height() - plain.sizeHint().height());

    // Longer and coloured, it still changes no size.
    chooseMemory(256);
    form->Memo1->Lines->SetText(QByteArray(65535, 'A'));
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // A changed layout is worked out when posted events are delivered. Without this the sizes
    // would be read before a wrong one could appear.
    QApplication::processEvents();
    QCOMPARE(form->memoryGauge->text(), QStringLiteral("65536 / 256 bytes"));
    QCOMPARE(form->menuBar()->height(), plain.sizeHint().height());
    QCOMPARE(form->Memo1->size(), editor);
}

void TestSignPreview::saveOverTheMemoryAsksFirst_data()
{
    QTest::addColumn<qsizetype>("memory");
    QTest::addColumn<int>("characters");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("error");
    // 300 characters and the marker are the 301 bytes in the question.
    const QString asked = "The message needs 301 bytes, but the chosen memory holds 256. Save anyway?";
    const QString tooLong = "Message too long for a HEX file: 70001 bytes, at most 65536.";
    // The columns after the memory are the number of characters, the answer given, the question
    // expected, whether a file results and the error expected.
    QTest::newRow("over, Yes saves") << qsizetype(256) << 300 << true << asked << true << QString();
    QTest::newRow("over, No ends the command") << qsizetype(256) << 300 << false << asked << false << QString();
    QTest::newRow("fits, not asked") << qsizetype(256) << 255 << false << QString() << true << QString();
    // The default memory is the whole HEX file: saving is as it always was.
    QTest::newRow("too long for any HEX file, 64 KiB") << qsizetype(65536) << 70000 << true << QString() << false
                                                       << tooLong;
    // 70001 bytes are over 256 as well, yet no question is asked: no answer could make the message
    // fit a HEX file, so the error alone is shown.
    QTest::newRow("too long for any HEX file, 256 B") << qsizetype(256) << 70000 << true << QString() << false
                                                      << tooLong;
}

void TestSignPreview::saveOverTheMemoryAsksFirst()
{
    QFETCH(qsizetype, memory);
    QFETCH(int, characters);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(bool, saved);
    QFETCH(QString, error);
    chooseMemory(memory);
    form->Memo1->Lines->SetText(QByteArray(characters, 'A'));

    MessageLog log;
    // The answer is prepared in each row, even where no question is expected. The count of
    // questions below then shows whether one was asked.
    QuestionAnswer answer(yes);
    // The name is given without a suffix; the file looked for below is msg.hex, so the save adds
    // it.
    DialogAnswer dialog(dir->filePath("msg"));
    form->SavetoHEXfile1->Action()->trigger();
    QCOMPARE(answer.asked.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QCOMPARE(answer.asked[0].text, question);
        QCOMPARE(answer.asked[0].icon, QMessageBox::Warning);
        QCOMPARE(answer.asked[0].title, QStringLiteral("tst_signpreview"));
    }
    // The condition covers the whole "or": the file dialog opens once when a file is saved and
    // also when the message proves too long, but not after the answer No.
    QCOMPARE(dialog.shown, saved || !error.isEmpty() ? 1 : 0);
    QCOMPARE(QFileInfo::exists(dir->filePath("msg.hex")), saved);
    // Without a save the directory must be empty, so that not even a partly written file is left.
    if (!saved)
        QVERIFY(QDir(dir->path()).isEmpty());
    QCOMPARE(log.texts(), error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(form->Memo1->Lines->Text(), QByteArray(characters, 'A'));
}

void TestSignPreview::f5OpensThePreviewBesideTheWindowAndTypesNothing()
{
    MessageLog log;
    QCOMPARE(form->signPreviewItem->Action()->shortcut(), QKeySequence(Qt::Key_F5));
    QVERIFY(!form->signPreview);  // nothing is made until it is asked for
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Sign preview"));
    QVERIFY(preview->isWindow());
    QVERIFY(!preview->isModal());
    QVERIFY(!preview->frameGeometry().intersects(form->frameGeometry()));
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(form->Memo1->Lines->Text(), kStartText);
    // The caret still stands at 0 and the text is unchanged: F5 was taken as a command and not as
    // input.
    QCOMPARE(form->Memo1->textCursor().position(), 0);

    // The user goes on typing in the editor.
    QTest::keyClicks(form->Memo1, "GO ");
    QCOMPARE(form->Memo1->Lines->Text(), "GO " + kStartText);
    // The typed text is in the editor at once, but the preview takes it with its next frame, hence
    // the waiting comparison.
    QTRY_COMPARE(preview->shown(), QByteArray("GO TYPE YOUR MESSAGE HERE OR LOAD A TXT FILE"));

    // F5 again closes it, and once more brings the same window back.
    QTest::keyClick(form->Memo1, Qt::Key_F5);
    // The pointer must stay the same: hiding keeps the window, with its place and its choices,
    // where a new one would start again.
    QCOMPARE(form->signPreview, preview);
    QVERIFY(!preview->isVisible());
    QTest::keyClick(form->Memo1, Qt::Key_F5);
    QCOMPARE(form->signPreview, preview);
    int previews = 0;
    // Hidden windows are in the list too, so a second preview made by mistake would be counted
    // even if it were not on the screen.
    for (QWidget *window : QApplication::topLevelWidgets())
        previews += window->windowTitle() == QStringLiteral("Sign preview");
    QCOMPARE(previews, 1);
    QVERIFY(preview->isVisible());
}

void TestSignPreview::f5TogglesThePreviewAndTheMenuItemFollowsIt()
{
    TMenuItem *item = form->signPreviewItem;
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    QVERIFY(item->Checked());
    // Even where the platform activates a window it shows, the editor keeps the keys.
    QTRY_VERIFY(form->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), form->Memo1);

    // Minimised, it is still open; F5 brings it back rather than closing it.
    preview->showMinimized();
    QTRY_VERIFY(preview->isMinimized());
    // Qt still calls a minimised window visible. inView() is what tells the two apart, and the
    // next F5 brings the window back because it is false.
    QVERIFY(!preview->inView());
    QVERIFY(item->Checked());
    QTest::keyClick(form->Memo1, Qt::Key_F5);
    QTRY_VERIFY(preview->inView());
    QVERIFY(item->Checked());
    QTRY_VERIFY(form->isActiveWindow());

    // In view, F5 closes it; so does Escape in the preview itself.
    QTest::keyClick(form->Memo1, Qt::Key_F5);
    QVERIFY(!preview->isVisible());
    QVERIFY(!item->Checked());
    // The menu item does the same as the key: the preview opens, the mark returns and the keys go
    // back to the editor.
    item->Action()->trigger();
    QVERIFY(preview->isVisible());
    QVERIFY(item->Checked());
    QTRY_VERIFY(form->isActiveWindow());
    // The user clicks into it, and presses Escape there: the keys go back to the editor.
    QTRY_VERIFY(!preview->returningActivation());
    // The wait above comes first so that the preview is not activated while the activation is
    // still on its way back to the form. The two would otherwise compete, and Escape could reach
    // the wrong window.
    preview->activateWindow();
    QTRY_VERIFY(preview->isActiveWindow());
    QTest::keyClick(preview, Qt::Key_Escape);
    QVERIFY(!preview->isVisible());
    QVERIFY(!item->Checked());
    QTRY_VERIFY(form->isActiveWindow());
    QCOMPARE(form->signPreview, preview);  // hidden, not gone
}

void TestSignPreview::closeBoxHidesThePreviewAndF5BringsItBack()
{
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    // The place is noted before closing, to be compared after the preview has come back.
    const QPoint placed = preview->pos();
    // close() gives true when the window agreed to close. It is then hidden and not deleted, so
    // the pointer may still be used in the lines below.
    QVERIFY(preview->close());
    QVERIFY(!preview->isVisible());
    QCOMPARE(form->signPreview, preview);  // hidden, not gone
    QVERIFY(form->isVisible());

    form->signPreviewItem->Action()->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QCOMPARE(preview->pos(), placed);
}

void TestSignPreview::previewStartsWithItsDefaults()
{
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    auto *rows = control<QComboBox>(preview, "rows");
    auto *columns = control<QSpinBox>(preview, "columns");
    auto *colour = control<QComboBox>(preview, "colour");
    // The same default is read twice, from the control and from the model, as a control that shows
    // 8 while the model holds another number would go unnoticed on the screen.
    QCOMPARE(rows->currentText(), QStringLiteral("8"));
    QCOMPARE(form->signModel()->rows(), 8);
    QCOMPARE(columns->value(), 64);
    QCOMPARE(columns->minimum(), 32);
    QCOMPARE(columns->maximum(), 256);
    QStringList colours;
    for (int i = 0; i < colour->count(); ++i)
        colours << colour->itemText(i);
    QCOMPARE(colours, (QStringList{"Red", "Green", "Amber", "White"}));
    QCOMPARE(colour->currentText(), QStringLiteral("Red"));
    QCOMPARE(control<QSpinBox>(preview, "speed")->value(), 30);
    QVERIFY(preview->playing());
    QCOMPARE(control<QPushButton>(preview, "pause")->text(), QStringLiteral("&Pause"));
    // The step buttons work while the sign is paused; a playing preview has them disabled.
    QVERIFY(!control<QPushButton>(preview, "stepBack")->isEnabled());
    QVERIFY(!control<QPushButton>(preview, "stepForward")->isEnabled());
    // The start-up text is a single line without a 1 and fits 64 KiB, so there is nothing to warn
    // of, neither in the list nor as labels.
    QCOMPARE(preview->checks(), QStringList());
    QCOMPARE(checkLabels(preview).size(), 0);
}

void TestSignPreview::matrixShowsTheMessageAsTheSignReadsIt()
{
    // Two rules meet here: the line break is dropped, which joins HEL and LO, and the first 1 ends
    // the message, so WORLD is never shown.
    form->Memo1->Lines->SetText("HEL\r\nLO1WORLD");
    SignPreview *preview = openPausedPreview();
    QVERIFY(preview);
    QCOMPARE(preview->shown(), QByteArray("HELLO"));
    const sign::Matrix &m = preview->matrix();
    // The expected picture is drawn from the plain word at the preview's own offset. That is sound
    // because the preview is paused between the two readings.
    const sign::Matrix expected = sign::render(sign::ShownText("HELLO"), 8, 64, preview->offset());
    QCOMPARE(m.rows, 8);
    QCOMPARE(m.columns, 64);
    QVERIFY(m.dots == expected.dots);
}

void TestSignPreview::checksFollowEdits_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("memory");
    QTest::addColumn<QStringList>("checks");
    QTest::newRow("start-up text") << kStartText << qsizetype(65536) << QStringList();
    // Each line ends in a space, the one before the break and the last one too, as the message
    // runs on into the next line.
    QTest::newRow("lines closed with a space") << QByteArray("HELLO \r\nWORLD ") << qsizetype(65536) << QStringList();
    QTest::newRow("a loaded line break")
        << QByteArray("HELLO\r\nWORLD") << qsizetype(65536)
        << QStringList{"Lines 1 and 2 run together: \"HELLO\" and \"WORLD\" have no space between them."};
    // A byte is counted from 1 and its address from 0, in hexadecimal: the fourth byte is at 0003.
    QTest::newRow("an early 1") << QByteArray("HEL1LO") << qsizetype(65536)
                                << QStringList{"Byte 4 (address 0003) is a \"1\": the sign stops there."};
    QTest::newRow("over the memory") << QByteArray(300, 'A') << qsizetype(256)
                                     << QStringList{"The message needs 301 bytes, but the chosen memory holds 256."};
}

void TestSignPreview::checksFollowEdits()
{
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, memory);
    QFETCH(QStringList, checks);
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    // This text gives one known check first. A row that expects none then proves that the list was
    // emptied, and not that it had never been filled.
    form->Memo1->Lines->SetText("NOTHING 1 TO SAY");
    QTRY_COMPARE(preview->checks(), QStringList{"Byte 9 (address 0008) is a \"1\": the sign stops there."});

    form->Memo1->Lines->SetText(text);
    chooseMemory(memory);
    QTRY_COMPARE(preview->checks(), checks);
    QStringList listed;
    // The labels are compared as a list, so their order and their number must match checks() as
    // well as their words.
    for (const QLabel *label : checkLabels(preview))
        listed << label->text();
    QCOMPARE(listed, checks);
}

void TestSignPreview::checksAreaGrowsWithTheWindowAndShowsEachCheckWhole()
{
    // Twelve lines that run together, and too big for the memory.
    QByteArrayList lines;
    // Each line is 39 characters and three letters long, and ends without a space. Together they
    // come to 546 characters, well over the 256 bytes chosen below.
    for (char c = 'A'; c <= 'M'; ++c)
        lines << QByteArray("THESE WORDS FILL A LINE OF THE MESSAGE ") + QByteArray(3, c);
    form->Memo1->Lines->SetText(lines.join("\r\n"));
    chooseMemory(256);
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    QCOMPARE(preview->checks().size(), 12);
    // The check on the memory comes before those on the lines.
    QCOMPARE(preview->checks().first().left(17), QStringLiteral("The message needs"));
    auto *area = control<QScrollArea>(preview, "checks");
    // More than the area shows at first: it scrolls.
    QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);

    const int height = area->height();
    // Of the 200 pixels added, at least 100 must go to the checks; the rest may go to other parts
    // of the window.
    preview->resize(preview->width(), preview->height() + 200);
    QTRY_VERIFY(area->height() >= height + 100);
    // Each check wraps within the area's width and shows all of its lines.
    for (const QLabel *label : checkLabels(preview)) {
        QVERIFY(label->wordWrap());
        QVERIFY(label->geometry().right() < area->viewport()->width());
        // heightForWidth gives the height the wrapped text needs at the label's real width. A
        // label lower than that would cut off its last lines.
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
    }
}

void TestSignPreview::activatingACheckSelectsItsPlaceInTheEditor_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("memory");
    QTest::addColumn<int>("check");
    QTest::addColumn<int>("position");  // of the caret, after what is selected
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("byKey");
    // The 1 is the third character: selecting it leaves the caret behind it, at 3.
    QTest::newRow("an early 1, clicked") << QByteArray("AB1CD") << qsizetype(65536) << 0 << 3 << "1" << false;
    QTest::newRow("an early 1, Enter") << QByteArray("AB1CD") << qsizetype(65536) << 0 << 3 << "1" << true;
    // The editor counts a line break as one position, so HELLO lies at 4 to 9 and the caret goes
    // to its end, where the space is wanted. The first line ends in a space and gives no check,
    // and the empty line between does not hide that HELLO meets WORLD.
    QTest::newRow("lines that run together: the end of the first")
        << QByteArray("GO \r\nHELLO\r\n\r\nWORLD") << qsizetype(65536) << 0 << 9 << "" << false;
    // Three characters, a break and NO come before the byte, which therefore lies at 6 to 7.
    QTest::newRow("no glyph, on the second line")
        << QByteArray("GO \r\nNO\x7fRTH") << qsizetype(65536) << 0 << 7 << "\x7f" << true;
    // Byte 256, the first that must go for the message and its marker to fit.
    QTest::newRow("memory: the first byte that must go")
        << QByteArray(150, 'A') + "\r\n" + QByteArray(150, 'B') << qsizetype(256) << 0 << 257 << "B" << false;
    // The text alone fills the memory and the marker does not fit, so one byte must go: the last.
    QTest::newRow("memory: only the marker over, the last byte")
        << QByteArray(256, 'A') + "\r\n" << qsizetype(256) << 0 << 256 << "A" << true;
}

void TestSignPreview::activatingACheckSelectsItsPlaceInTheEditor()
{
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, memory);
    QFETCH(int, check);
    QFETCH(int, position);
    QFETCH(QString, selected);
    QFETCH(bool, byKey);
    form->Memo1->Lines->SetText(text);
    chooseMemory(memory);
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    // The preview is activated once the form has its activation back, so that the key press or the
    // click reaches a window that stays active.
    QTRY_VERIFY(!preview->returningActivation());
    preview->activateWindow();
    QTRY_VERIFY(preview->isActiveWindow());

    // value() gives null for an index past the end, so a missing check fails the QVERIFY below
    // instead of being read out of bounds.
    QLabel *label = checkLabels(preview).value(check);
    QVERIFY(label);
    if (byKey) {
        // A check can be reached and used by the keyboard alone: it takes the focus, and Enter
        // does what a click does.
        label->setFocus();
        QTest::keyClick(label, Qt::Key_Return);
    } else {
        QTest::mouseClick(label, Qt::LeftButton);
    }
    const QTextCursor cursor = form->Memo1->textCursor();
    QCOMPARE(cursor.position(), position);
    QCOMPARE(cursor.selectedText(), selected);
    QCOMPARE(form->Memo1->Lines->Text(), text);  // nothing typed or changed
    // The keys go to the editor, where the user mends it.
    QTRY_VERIFY(form->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), form->Memo1);
}

void TestSignPreview::typingAtTheEndKeepsTheScrollPosition()
{
    form->Memo1->Lines->SetText("HELLO WORLD");
    SignPreview *preview = openPausedPreview();
    QVERIFY(preview);
    // Into the "E" (columns 6 to 11), wherever it had scrolled to.
    while (preview->offset() != 7)
        preview->stepForward();

    // The caret goes to the end first, as it stood at the start after the text was set. The five
    // letters are thus added after the left edge of the sign.
    form->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form->Memo1, "AGAIN");
    QTRY_COMPARE(preview->shown(), QByteArray("HELLO WORLDAGAIN"));
    QCOMPARE(preview->offset(), 7L);

    // An edit before the left edge carries the picture along with its text.
    form->Memo1->moveCursor(QTextCursor::Start);
    QTest::keyClicks(form->Memo1, "O");
    QTRY_COMPARE(preview->shown(), QByteArray("OHELLO WORLDAGAIN"));
    // One character of 6 columns was added before the edge, so 7 becomes 13 and the same column of
    // the E stays at the left.
    QCOMPARE(preview->offset(), 13L);
}

void TestSignPreview::stepsGoBackAndForthWhilePaused()
{
    form->Memo1->Lines->SetText("HI");
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    auto *pause = control<QPushButton>(preview, "pause");
    auto *stepBack = control<QPushButton>(preview, "stepBack");
    auto *stepForward = control<QPushButton>(preview, "stepForward");
    pause->click();
    QCOMPARE(pause->text(), QStringLiteral("&Play"));
    QVERIFY(stepBack->isEnabled() && stepForward->isEnabled());
    // The offset is read after pausing, so the timer cannot move it between here and the
    // comparisons.
    const long start = preview->offset();
    stepForward->click();
    QCOMPARE(preview->offset(), start + 1);
    stepBack->click();
    stepBack->click();
    // One loop is two characters of six columns and a gap of 64.
    QCOMPARE(preview->offset(), (start - 1 + 76) % 76);
}

void TestSignPreview::opensDarkAndRestartBringsTheMessageInFromTheRight()
{
    form->Memo1->Lines->SetText("HI");
    SignPreview *preview = openPausedPreview();
    QVERIFY(preview);
    auto *restart = control<QPushButton>(preview, "restart");
    QCOMPARE(restart->text(), QStringLiteral("Res&tart"));
    // The lambda has the name of the helper it calls, hence the leading colons: without them the
    // name would mean the lambda itself.
    const auto litColumns = [preview] { return ::litColumns(preview->matrix()); };
    // Wherever it had got to: dark, then the "H" at the right edge.
    preview->stepForward();
    // One step away from the start beforehand, so that the restart has something to undo.
    restart->click();
    QCOMPARE(preview->offset(), 12L);  // two characters of six columns: the gap's start
    QCOMPARE(litColumns(), QList<int>());
    QVERIFY(!preview->playing());  // paused it stays
    preview->stepForward();
    // 63 is the last of the 64 columns, counted from 0.
    QCOMPARE(litColumns(), QList<int>{63});

    // Playing, it plays on from the start.
    preview->setPaused(false);
    restart->click();
    QCOMPARE(preview->offset(), 12L);
    // playing() is the state the Pause button sets and scrolling() tells whether the timer runs.
    // Both are asked about below, as a preview could be set to play and yet stand still.
    QVERIFY(preview->scrolling());
    // Nobody steps the sign here: the timer itself has to bring the first lit column in.
    QTRY_VERIFY(!litColumns().isEmpty());

    // Closed paused and opened again, it starts afresh, and plays.
    preview->setPaused(true);
    preview->stepForward();
    preview->close();
    form->signPreviewItem->Action()->trigger();
    QVERIFY(preview->isVisible());
    QVERIFY(preview->playing());
    QVERIFY(preview->scrolling());
    QCOMPARE(control<QPushButton>(preview, "pause")->text(), QStringLiteral("&Pause"));
    QVERIFY(!control<QPushButton>(preview, "stepForward")->isEnabled());
    QCOMPARE(preview->offset(), 12L);
    QCOMPARE(litColumns(), QList<int>());
}

void TestSignPreview::controlsChangeTheMatrix()
{
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    // These controls act on a changed value, so setting it from code is enough; the font box needs
    // the activated signal that chooseFont sends.
    control<QComboBox>(preview, "rows")->setCurrentText(QStringLiteral("16"));
    QCOMPARE(preview->matrix().rows, 16);
    control<QSpinBox>(preview, "columns")->setValue(256);
    QCOMPARE(preview->matrix().columns, 256);
    QVERIFY(control<QWidget>(preview, "matrix")->width() >= 2 * 256);  // at least two pixels a dot
    control<QComboBox>(preview, "colour")->setCurrentText(QStringLiteral("Green"));
    // The exact shade is left open: green must merely outweigh red.
    QVERIFY(preview->litColour().green() > preview->litColour().red());
    control<QSpinBox>(preview, "speed")->setValue(200);
    QCOMPARE(form->signModel()->speed(), 200);
    QVERIFY(preview->scrolling());
}

void TestSignPreview::exportLeavesThePreviewAlone()
{
    form->Memo1->Lines->SetText("HELLO\r\nWORLD");
    SignPreview *preview = openPausedPreview();
    QVERIFY(preview);
    // A refresh still waiting from the opening would be counted as one caused by the export, so
    // there must be none.
    QVERIFY(!preview->refreshPending());
    // Whatever opening and pausing left to draw is drawn before counting.
    flushEvents();
    const QList<QLabel *> listed = checkLabels(preview);
    // HELLO and WORLD run together, which gives the one label whose paints are counted.
    QCOMPARE(listed.size(), 1);
    // The counters are installed after the waiting events were delivered, so the paints of the
    // opening are not among those they count.
    PaintCounter matrix(control<QWidget>(preview, "matrix"));
    PaintCounter checks(listed[0]);
    const int frames = preview->frames();
    const int refreshes = preview->refreshes();

    DialogAnswer answer(dir->filePath("msg"));
    form->SavetoHEXfile1->Action()->trigger();
    QVERIFY(QFileInfo::exists(dir->filePath("msg.hex")));
    // A marker put in and taken out again, as an export may do.
    TStrings &lines = *form->Memo1->Lines;
    // Lines are counted from 0, so this is the second one. It gets the marker and loses it again
    // before the preview takes its next frame.
    lines.Put(1, "WORLD1");
    lines.Put(1, "WORLD");
    // The preview takes the edit in its next frame; what that frame would
    // draw is painted with the events then waiting.
    QTRY_COMPARE(preview->refreshes(), refreshes + 1);
    flushEvents();
    // Neither drawn again nor made anew: the export changed nothing it shows.
    QCOMPARE(preview->frames(), frames);
    QCOMPARE(matrix.paints, 0);
    QCOMPARE(checks.paints, 0);
    QVERIFY(checkLabels(preview) == listed);  // pointers only: a label made anew is gone
}

void TestSignPreview::noTimerRunsWhileHiddenOrPaused()
{
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    QVERIFY(preview->scrolling());
    const long before = preview->offset();
    // The offset is seen to move before the pauses are tested, which proves that scrolling()
    // stands for real movement.
    QTRY_VERIFY(preview->offset() != before);

    preview->togglePause();
    QVERIFY(!preview->scrolling());
    preview->togglePause();
    QVERIFY(preview->scrolling());

    preview->close();
    QVERIFY(!preview->scrolling());
    // Hidden, edits are not even read: no frame is waiting to take them...
    form->Memo1->Lines->SetText("HIDDEN 1");
    QVERIFY(!preview->refreshPending());
    // The hidden preview still holds the text it had when it was closed.
    QCOMPARE(preview->shown(), QByteArray("TYPE YOUR MESSAGE HERE OR LOAD A TXT FILE"));
    // ...until it shows again, then at once.
    form->signPreviewItem->Action()->trigger();
    // Compared without waiting, because showing the preview reads the text before it returns. The
    // space before the 1 belongs to the message.
    QCOMPARE(preview->shown(), QByteArray("HIDDEN "));
    QCOMPARE(preview->checks(), QStringList{"Byte 8 (address 0007) is a \"1\": the sign stops there."});
    QVERIFY(preview->scrolling());
}

void TestSignPreview::closingTheMainWindowEndsTheProgramWithThePreviewOpen()
{
    // The preview is a window of its own. Left open, it must not keep the program running once the
    // main window has been closed.
    QVERIFY(openPreview());
    // The close waits for the event loop to run: a quit asked for before exec() would have no loop
    // to end.
    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    QTimer fallback;
    // Should the program not end by itself, this ends it after ten seconds with 1, and the test
    // fails on the exit code instead of hanging.
    fallback.callOnTimeout([] { QApplication::exit(1); });
    fallback.start(10000);
    QCOMPARE(QApplication::exec(), 0);
}

void TestSignPreview::loadedFontDrawsTheMatrix()
{
    form->Memo1->Lines->SetText("AA");
    SignPreview *preview = openPausedPreview();
    QVERIFY(preview);
    auto *box = control<QComboBox>(preview, "font");
    QCOMPARE(items(box), (QStringList{"Built-in 5×7", "Load font..."}));
    QCOMPARE(fontName(preview), QStringLiteral("Built-in 5×7"));
    showMessage(preview);
    // An A in the built-in font has lit dots in each of its five columns, so two of them light 10.
    // The font loaded below has an A two dots wide, and 4 columns are lit.
    QCOMPARE(litColumns(preview->matrix()).size(), 10);

    const QString path = fontFile("narrow.font", kNarrowFont);
    DialogAnswer answer(path);
    chooseFont(preview, "Load font...");
    // The dialog was opened exactly once, by choosing the last item of the box.
    QCOMPARE(answer.shown, 1);
    QCOMPARE(answer.title, QStringLiteral("Load font"));
    QCOMPARE(answer.nameFilters, (QStringList{"Fonts (*.bdf *.font *.txt *.ttf *.otf *.ttc *.otb *.pcf *.pcf.gz)", "All files (*)"}));
    // A loaded font goes between the built-in one and the command, which stays last.
    QCOMPARE(items(box), (QStringList{"Built-in 5×7", "narrow.font", "Load font..."}));
    QCOMPARE(fontName(preview), QStringLiteral("narrow.font"));
    showMessage(preview);
    // The same file is read again apart from the preview, to draw the picture it should show.
    const sign::ShownText narrow("AA", font::SignFont(font::readFontFile(path).font));
    QVERIFY(preview->matrix().dots == sign::render(narrow, 8, 64, preview->offset()).dots);
    QCOMPARE(litColumns(preview->matrix()).size(), 4);

    // Going back to the built-in font needs no dialog; its picture must again be the one drawn
    // without naming a font.
    chooseFont(preview, "Built-in 5×7");
    showMessage(preview);
    QVERIFY(preview->matrix().dots == sign::render(sign::ShownText("AA"), 8, 64, preview->offset()).dots);
}

// The start and the kind of a long name show; the tool tip has the path.
void TestSignPreview::longFontNameLosesItsMiddle()
{
    SignPreview *preview = openPausedPreview();
    QVERIFY(preview);
    const QString path = fontFile("terminus-normal-bold-16.font", kNarrowFont);
    DialogAnswer answer(path);
    chooseFont(preview, "Load font...");
    auto *box = control<QComboBox>(preview, "font");
    // The first nine characters, the ellipsis and the last ten remain, so both the family and the
    // kind of file can still be read.
    QCOMPARE(box->currentText(), QStringLiteral("terminus-…ld-16.font"));
    // The box asks for room for it, whatever it held when first shown.
    QVERIFY(box->minimumSizeHint().width() > box->fontMetrics().horizontalAdvance(box->currentText()));
    QCOMPARE(box->toolTip(), path);
    // Item 0 is the built-in font, so the loaded one is item 1. It has a tool tip too, as its name
    // is shortened in the open list as well.
    QCOMPARE(box->itemData(1, Qt::ToolTipRole).toString(), path);
}

void TestSignPreview::unusableFontIsRefusedAndTheFontStays_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("loadedBefore");
    const QByteArray uneven = "height 7\nchar 65\n##\n###\n##\n##\n##\n##\n##\n";
    QTest::newRow("uneven row, built-in") << uneven << "Line 4: " << false;
    QTest::newRow("uneven row, loaded") << uneven << "Line 4: " << true;
    // The height alone is enough to refuse it, before any glyph is read.
    QTest::newRow("too tall") << QByteArray("height 20\n") << "Line 1: " << false;
    // The length is given because the bytes end in a zero, where a plain C string would stop. The
    // literal is split after 7f, as the E would otherwise be read as a further hex digit.
    QTest::newRow("a binary file") << QByteArray("\x7f" "ELF\2\1\1\0", 8)
                                   << "bad.font is not a font (neither BDF nor the program's own format)." << false;
}

void TestSignPreview::unusableFontIsRefusedAndTheFontStays()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, line);
    QFETCH(bool, loadedBefore);
    form->Memo1->Lines->SetText("AA");
    SignPreview *preview = openPausedPreview();
    QVERIFY(preview);
    // The first answer lives inside these braces, so it is gone before the one for the bad font is
    // made.
    if (loadedBefore) {
        DialogAnswer answer(fontFile("narrow.font", kNarrowFont));
        chooseFont(preview, "Load font...");
    }
    showMessage(preview);
    const QString fontBefore = fontName(preview);
    // A copy of the picture, not a reference: the preview goes on drawing, and this must keep the
    // frame from before.
    const sign::Matrix frame = preview->matrix();
    const int frames = preview->frames();

    const QString path = fontFile("bad.font", text);
    MessageLog log;
    DialogAnswer answer(path);
    chooseFont(preview, "Load font...");
    QCOMPARE(log.boxes.size(), 1);
    QCOMPARE(log.boxes[0].icon, QMessageBox::Critical);
    QVERIFY2(log.boxes[0].text.startsWith(line), qPrintable(log.boxes[0].text));
    // The box repeats what the reader says, word for word, so the command line and the window can
    // tell of the same problem in the same way.
    QCOMPARE(log.boxes[0].text, font::readFontFile(path).error);
    QVERIFY(log.boxes[0].text.endsWith(u'.'));
    QCOMPARE(fontName(preview), fontBefore);
    QVERIFY(!items(control<QComboBox>(preview, "font")).contains("bad.font"));
    // One step on and one back return to the same offset with two new frames, which proves that
    // the preview still draws and does so with the old font.
    preview->stepForward();
    preview->stepBack();
    QVERIFY(preview->matrix().dots == frame.dots);
    QCOMPARE(preview->frames(), frames + 2);  // drawn on, in the font it had
}

void TestSignPreview::codePageChangesWhichGlyphAByteShows()
{
    form->Memo1->Lines->SetText("\x80");
    SignPreview *preview = openPausedPreview();
    QVERIFY(preview);
    QCOMPARE(items(control<QComboBox>(preview, "codePage")),
             (QStringList{"Windows-1252", "ISO-8859-1", "ISO-8859-15", "CP437", "Font order"}));
    QCOMPARE(control<QComboBox>(preview, "codePage")->currentText(), QStringLiteral("Windows-1252"));
    QCOMPARE(preview->checks().size(), 1);  // the built-in font has no euro sign
    QVERIFY(preview->checks()[0].contains("no glyph"));

    DialogAnswer answer(fontFile("euro.font", kEuroFont));
    chooseFont(preview, "Load font...");
    QCOMPARE(preview->checks(), QStringList());
    showMessage(preview);
    // Kept as a copy, to be compared after the page has changed twice.
    const sign::Matrix euro = preview->matrix();

    // The byte stays 0x80, but in ISO-8859-1 it is no longer the euro sign, and the font has no
    // other glyph. The check must return and the picture must change.
    control<QComboBox>(preview, "codePage")->setCurrentText(QStringLiteral("ISO-8859-1"));
    QCOMPARE(preview->checks().size(), 1);
    QVERIFY(preview->checks()[0].contains("no glyph"));
    QVERIFY(preview->matrix().dots != euro.dots);
    control<QComboBox>(preview, "codePage")->setCurrentText(QStringLiteral("Windows-1252"));
    QCOMPARE(preview->checks(), QStringList());
    // The page back as it was gives the same dots: choosing a page loses nothing of the loaded
    // font.
    QVERIFY(preview->matrix().dots == euro.dots);
}

void TestSignPreview::exportFontWritesTheHeader()
{
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    const QString path = fontFile("euro.font", kEuroFont);
    {
        DialogAnswer answer(path);
        chooseFont(preview, "Load font...");
    }
    // A page other than the default, so that a header written without regard to the choice would
    // differ from the expected one.
    control<QComboBox>(preview, "codePage")->setCurrentText(QStringLiteral("ISO-8859-15"));
    MessageLog log;
    {
        // The name has no suffix; the file read below is sign.h, so the dialog's default suffix is
        // added to it.
        DialogAnswer answer(dir->filePath("sign"));
        control<QPushButton>(preview, "exportFont")->click();
        QCOMPARE(answer.title, QStringLiteral("Export font"));
        QCOMPARE(answer.nameFilters, QStringList{"C headers (*.h)"});
        QCOMPARE(answer.defaultSuffix, QStringLiteral("h"));
    }
    const font::SignFont font(font::readFontFile(path).font, message::CodePage::Iso8859_15);
    // The header names its own file, so the expected text is made with the final name, suffix
    // included.
    QCOMPARE(readAll(dir->filePath("sign.h")), font::fontHeader(font, "font", "sign.h"));
    QCOMPARE(log.boxes.size(), 0);

    DialogAnswer answer(dir->filePath("no such folder/sign.h"));
    control<QPushButton>(preview, "exportFont")->click();
    QCOMPARE(log.boxes.size(), 1);
    QCOMPARE(log.boxes[0].icon, QMessageBox::Critical);
    // A failed export must not create the folder to make the path valid.
    QVERIFY(!QFileInfo::exists(dir->filePath("no such folder")));
}

void TestSignPreview::firstRowBringsATallFontsLettersOntoTheSign()
{
    form->Memo1->Lines->SetText("A");
    SignPreview *preview = openPausedPreview();
    QVERIFY(preview);
    auto *firstRow = control<QSpinBox>(preview, "firstRow");
    QVERIFY(firstRow);
    QCOMPARE(firstRow->accessibleName(), QStringLiteral("First row"));
    QCOMPARE(firstRow->value(), 1);
    QCOMPARE(firstRow->maximum(), 7);

    // A capital on rows 7 to 12 of a 16-dot box, as helvR08's.
    QByteArray tall = "height 16\nchar 0x41\n";
    // Rows 7 to 12 are lit and the other ten are blank, so the sign's eight rows from row 1 on
    // show just the top two lit rows.
    for (int r = 1; r <= 16; ++r)
        tall += r >= 7 && r <= 12 ? "##\n" : "..\n";
    const QString path = fontFile("tall16.font", tall);
    {
        DialogAnswer answer(path);
        chooseFont(preview, "Load font...");
    }
    // The highest first row follows the loaded font's height.
    QCOMPARE(firstRow->maximum(), 16);
    const QString rowsCheck = QStringLiteral(
        "The message's glyphs use font rows 7 to 12, but the sign shows rows 1 to 8: set First row to 7.");
    QCOMPARE(preview->checks(),
             (QStringList{rowsCheck, "The font is 16 dots tall, but the sign has 8 rows: only its top 8 rows show."}));
    QLabel *label = checkLabels(preview).value(0);
    QVERIFY(label);
    QCOMPARE(label->text(), rowsCheck);
    // Activating this check does what its text says and sets First row to 7.
    QTest::mouseClick(label, Qt::LeftButton);
    QTRY_COMPARE(firstRow->value(), 7);
    // One check remains: from row 7 on there are still ten rows for a sign of eight. Rows 7 to 14
    // show, which holds every lit one.
    QCOMPARE(preview->checks(),
             QStringList{"The font is 16 dots tall, but the sign has 8 rows: only its rows 7 to 14 show."});

    // The third argument is the first row. The same font object then serves for the expected
    // picture and for the expected header.
    const font::SignFont shown(font::readFontFile(path).font, message::CodePage::Windows1252, 7);
    showMessage(preview);
    QVERIFY(preview->matrix().dots == sign::render(sign::ShownText("A", shown), 8, 64, preview->offset()).dots);
    QCOMPARE(litColumns(preview->matrix()).size(), 2);
    {
        DialogAnswer answer(dir->filePath("tall"));
        control<QPushButton>(preview, "exportFont")->click();
    }
    // The exported header starts at the chosen first row as well, so the firmware shows what the
    // preview shows.
    QCOMPARE(readAll(dir->filePath("tall.h")), font::fontHeader(shown, "font", "tall.h"));

    // Another font starts from its top row again.
    chooseFont(preview, "Built-in 5×7");
    QCOMPARE(firstRow->value(), 1);
    QCOMPARE(firstRow->maximum(), 7);
    QCOMPARE(preview->checks(), QStringList());
}

// Terminus 14 on 8 rows, from the capitals' top: E still loses its bottom
// bar; the check names the letters and a size, and activating it applies it.
void TestSignPreview::cutLettersCheckAppliesASizeThatFits()
{
    form->Memo1->Lines->SetText("EXIT");
    sign::SignModel *model = form->signModel();
    QVERIFY(model->loadFont(QStringLiteral("/usr/share/fonts/opentype/terminus/terminus-normal.otb"), 14).isEmpty());
    const std::optional<sign::FontRows> lit = sign::litRows("EXIT", model->signFont());
    QVERIFY(lit);
    // The top lit row is moved to the sign's top first. What is still cut after that cannot be
    // cured by First row and needs another size.
    model->setFirstRow(lit->first);
    SignPreview *preview = openPausedPreview();
    QVERIFY(preview);
    QLabel *cut = nullptr;
    // The labels are searched anew on each try, as a refresh may replace them. A pointer found
    // once could belong to a label already gone.
    QTRY_VERIFY((cut = [&]() -> QLabel * {
        for (QLabel *label : checkLabels(preview))
            if (label->text().startsWith("The letters E"))
                return label;
        return nullptr;
    }()));
    QVERIFY2(cut->text().contains(" they fit."), qPrintable(cut->text()));
    QTest::mouseClick(cut, Qt::LeftButton);
    // The click changes the model; the preview's list follows, and neither the letters nor the
    // glyphs' rows may be complained of afterwards.
    QTRY_VERIFY(model->fontSize() < 14);
    QTRY_VERIFY(preview->checks().filter("The letters").isEmpty());
    QVERIFY(preview->checks().filter("The message's glyphs").isEmpty());
}

void TestSignPreview::pastedReplacementsAreListedUntilTheNextEdit()
{
    form->Memo1->Lines->SetText("AB");
    SignPreview *preview = openPausedPreview();
    QVERIFY(preview);
    // Four letters are pasted, and two of them have no place in Windows-1252. The ó and the d are
    // in the page and so are not listed.
    QGuiApplication::clipboard()->setText(QStringLiteral("\u0141\u00F3d\u017A"));
    QTest::keyClick(form->Memo1, Qt::Key_Insert, Qt::ShiftModifier);
    QTRY_VERIFY(preview->checks().contains("Replaced: \"\u0141\" \u2192 \"L\" (1), \"\u017A\" \u2192 \"z\" (1)."));
    // Any later edit ends the line, even one that does not touch the pasted letters.
    QTest::keyClick(form->Memo1, Qt::Key_Space);
    QTRY_VERIFY(preview->checks().filter("Replaced:").isEmpty());
}

void TestSignPreview::commandLineFontIsChosenAndCheckedAgainstTheRows()
{
    form->Memo1->Lines->SetText("AA");
    const QString path = fontFile("tall.font", kTallFont);
    const font::FontRead read = font::readFontFile(path);
    const font::SignFont tall(read.font, message::CodePage::Iso8859_1);
    // The font is given to the model before the preview exists, as a font from the command line
    // is. The preview must show the file and the page on opening.
    form->signModel()->setFont(read, path, message::CodePage::Iso8859_1);
    SignPreview *preview = openPausedPreview();
    QVERIFY(preview);
    QCOMPARE(fontName(preview), QStringLiteral("tall.font"));
    QCOMPARE(control<QComboBox>(preview, "codePage")->currentText(), QStringLiteral("ISO-8859-1"));
    // The letters taller than the sign, and a font of one size: no size to offer.
    QCOMPARE(preview->checks(),
             (QStringList{"The letter A loses font rows 9 to 10: the sign shows rows 1 to 8. No size of this font "
                          "fits it: a smaller font does.",
                          *sign::fontCheck(tall, 8)}));

    // Ten rows fit on sixteen, so both checks go.
    control<QComboBox>(preview, "rows")->setCurrentText(QStringLiteral("16"));
    QCOMPARE(preview->checks(), QStringList());
    showMessage(preview);
    const sign::ShownText text("AA", tall);
    QVERIFY(preview->matrix().dots == sign::render(text, 16, 64, preview->offset()).dots);
    QCOMPARE(litColumns(preview->matrix()).size(), 2);  // one dot, one LED: not doubled
}

void TestSignPreview::codePageIsOneChoiceForPreviewMenuAndEditor()
{
    // The first two bytes mean different characters in different pages, while the space and the A
    // are the same in all those tested here. That makes visible which page the editor uses.
    const QByteArray bytes = "\x80\xC9 A";
    form->Memo1->Lines->SetText(bytes);
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    // In the preview: the editor shows the bytes in the page, the menu follows.
    control<QComboBox>(preview, "codePage")->setCurrentText(QStringLiteral("CP437"));
    QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("Ç╔ A"));
    QCOMPARE(form->signModel()->codePage(), message::CodePage::Cp437);
    // The items stand in the order of the preview's box: 0 is Windows-1252, 3 is CP437 and 4 is
    // Font order.
    QVERIFY(form->codePageItems[3]->Checked());
    QVERIFY(!form->codePageItems[0]->Checked());
    // Changing the page changes how the bytes are read, never the bytes: the message to be burnt
    // is the same.
    QCOMPARE(form->Memo1->Lines->Text(), bytes);
    // In the menu: the preview and the editor follow.
    form->codePageItems[4]->Action()->trigger();
    QCOMPARE(control<QComboBox>(preview, "codePage")->currentText(), QStringLiteral("Font order"));
    QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("€É A"));  // as Windows-1252
    form->codePageItems[0]->Action()->trigger();
    QCOMPARE(control<QComboBox>(preview, "codePage")->currentText(), QStringLiteral("Windows-1252"));
    QCOMPARE(form->Memo1->Lines->Text(), bytes);
}

void TestSignPreview::codePageChosenBeforeThePreviewHoldsWhenItOpens()
{
    const QByteArray bytes = "\x80\xC9 A";
    form->Memo1->Lines->SetText(bytes);
    // No preview exists yet, so the choice has to be held by the model and not by the preview's
    // box.
    form->codePageItems[3]->Action()->trigger();  // CP437
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    QCOMPARE(control<QComboBox>(preview, "codePage")->currentText(), QStringLiteral("CP437"));
    // The page is asked of the font as well as of the model, as the font is what turns bytes into
    // glyphs.
    QCOMPARE(form->signModel()->signFont().codePage(), message::CodePage::Cp437);
    QCOMPARE(form->signModel()->codePage(), message::CodePage::Cp437);
    QVERIFY(form->codePageItems[3]->Checked());
    QVERIFY(!form->codePageItems[0]->Checked());
    QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("Ç╔ A"));
    QCOMPARE(form->Memo1->Lines->Text(), bytes);
}

void TestSignPreview::utf8CheckConvertsTheWholeTextAsOneEdit()
{
    // The literal is split before the d, which would otherwise count as one more hex digit of the
    // escape before it.
    const QByteArray utf8 = "GR\xC3\x9CSSE \xC5\x81\xC3\xB3" "d\xC5\xBA\r\n\xE2\x86\x92";
    form->Memo1->Lines->SetText(utf8);
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    // Calling refresh() takes the edit now, so the checks can be read in the next line without
    // waiting for a frame.
    preview->refresh();
    QCOMPARE(preview->checks().value(0), QStringLiteral("The text looks like UTF-8: \"Ü\" is 2 bytes here (C3 9C), "
                                                        "shown as \"Ãœ\". Convert it to Windows-1252?"));
    preview->activateCheck(0);
    // The Ü and the ó have a byte each in Windows-1252. The Ł and the ź become their plain
    // letters, the arrow becomes a question mark, and the line break is kept.
    QCOMPARE(form->Memo1->Lines->Text(), QByteArray("GR\xDCSSE L\xF3" "dz\r\n?"));
    // The line last, after the checks of the converted text (no UTF-8 check among them).
    QCOMPARE(preview->checks().last(), QStringLiteral("Replaced: \"Ł\" → \"L\" (1), \"ź\" → \"z\" (1), "
                                                      "\"→\" → \"?\" (1)."));
    QVERIFY(!preview->checks().first().startsWith(QStringLiteral("The text looks like UTF-8")));
    // One edit: one undo brings the UTF-8 back, and the line goes with the edit.
    form->Memo1->undo();
    QCOMPARE(form->Memo1->Lines->Text(), utf8);
    preview->refresh();
    QVERIFY(preview->checks().value(0).startsWith(QStringLiteral("The text looks like UTF-8")));
    // The line about replacements belongs to the edit that was undone. Left standing, it would
    // describe a text no longer there.
    QVERIFY(!preview->checks().join(u' ').contains(QStringLiteral("Replaced:")));
}

void TestSignPreview::checkLabelMayBeReplacedByItsOwnActivation_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("click") << false;
    QTest::newRow("Enter") << true;
}

// Converting makes the checks anew, the clicked label among them: it must
// be gone only once its own event is over.
void TestSignPreview::checkLabelMayBeReplacedByItsOwnActivation()
{
    QFETCH(bool, byKey);
    form->Memo1->Lines->SetText("GR\xC3\x9CSSE");
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    preview->refresh();
    // A QPointer becomes null when its label is deleted, so the test can ask about the label after
    // it has gone.
    const QPointer<QLabel> label = checkLabels(preview).value(0);
    QVERIFY(label);
    QVERIFY(label->text().startsWith(QStringLiteral("The text looks like UTF-8")));
    if (byKey)
        QTest::keyClick(label, Qt::Key_Return);
    else
        QTest::mouseClick(label, Qt::LeftButton);
    // The conversion and the deletion are waited for one after the other: the text changes first,
    // and the old label disappears once the event loop has run.
    QTRY_COMPARE(form->Memo1->Lines->Text(), QByteArray("GR\xDCSSE"));
    QTRY_VERIFY(label.isNull());
}

void TestSignPreview::trueTypeFontLoadsAtTheChosenSize()
{
    form->Memo1->Lines->SetText("AW");
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    auto *size = control<QSpinBox>(preview, "fontSize");
    QVERIFY(!size->isEnabled());  // the built-in font has one size
    const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    {
        DialogAnswer answer(dejaVu);
        chooseFont(preview, "Load font...");
    }
    QCOMPARE(fontName(preview), QStringLiteral("DejaVuSans.ttf"));
    QVERIFY(size->isEnabled());
    QCOMPARE(size->minimum(), 5);
    QCOMPARE(size->maximum(), 16);
    // Pixel size and height are two things: at 8 px this font needs 10 dots, and at 11 px it needs
    // 14. The limit of 16 applies to the dots.
    QCOMPARE(form->signModel()->fontSize(), 8);
    QCOMPARE(form->signModel()->signFont().height(), 10);
    QCOMPARE(form->signModel()->signFont().font().name(), QStringLiteral("DejaVuSans.ttf at 8 px (DejaVu Sans Book)"));
    // Set to 10, so that one press of Up gives 11.
    control<QSpinBox>(preview, "fontSize")->setValue(10);
    // A step selects the number, as a spin box does, not its " px": typing replaces the number.
    size->setFocus();
    QTest::keyClick(size, Qt::Key_Up);
    QCOMPARE(size->text(), QStringLiteral("11 px"));
    QCOMPARE(size->findChild<QLineEdit *>()->selectedText(), QStringLiteral("11"));
    QCOMPARE(form->signModel()->signFont().height(), 14);
    QVERIFY(font::fontHeader(form->signModel()->signFont()).contains("DejaVuSans.ttf at 11 px"));
    // Too tall at 16 px: refused, the font in use stays.
    MessageLog log;
    // The size is within the box's range, so it is the font's 19 dots that are refused, and not
    // the number.
    control<QSpinBox>(preview, "fontSize")->setValue(16);
    QCOMPARE(log.boxes.size(), 1);
    QCOMPARE(log.boxes[0].text, QStringLiteral("DejaVuSans.ttf at 16 px is 19 dots tall (\"À\" to \"_\"), at most 16: "
                                               "14 px fits."));
    // The model still has 11 px and the font that goes with it, as a refused size changes neither.
    QCOMPARE(form->signModel()->fontSize(), 11);
    QCOMPARE(form->signModel()->signFont().height(), 14);
    // Another page renders the font anew for its characters.
    control<QComboBox>(preview, "codePage")->setCurrentText(QStringLiteral("CP437"));
    // This character is in CP437 but not in Windows-1252. Its glyph can be there only if the file
    // was rendered again for the new page.
    QVERIFY(form->signModel()->signFont().hasGlyph(0xB0));  // ░
    QCOMPARE(form->signModel()->signFont().codePage(), message::CodePage::Cp437);
}

void TestSignPreview::bitmapFontOffersItsStrikes()
{
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    {
        DialogAnswer answer(QStringLiteral("/usr/share/fonts/opentype/terminus/terminus-normal.otb"));
        chooseFont(preview, "Load font...");
    }
    auto *size = control<QSpinBox>(preview, "fontSize");
    QCOMPARE(form->signModel()->fontSize(), 12);  // the nearest of its strikes to 8
    // One step goes to the next size the font has, 14, and not to 13, which it lacks.
    size->stepBy(1);
    QCOMPARE(form->signModel()->fontSize(), 14);
    QCOMPARE(form->signModel()->signFont().height(), 14);
    // Five steps at once stop at 16, the largest size on offer.
    size->stepBy(5);
    QCOMPARE(form->signModel()->fontSize(), 16);
}

void TestSignPreview::everyTabStopShowsSomething()
{
    // The 1 gives a check, so that a check label is among the stops.
    form->Memo1->Lines->SetText("AB1");
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    // Around the focus chain once: each stop Tab reaches is a control with a
    // name a screen reader says, or a check with its text.
    QStringList unnamed;
    QWidget *start = preview->findChild<QWidget *>(QStringLiteral("rows"));
    QVERIFY(start);
    // The focus chain is a ring, so following it from any widget comes back to the start, which
    // ends the loop.
    QWidget *w = start;
    do {
        // Widgets that Tab would pass over are left out: those of other windows, hidden or
        // disabled ones, and those that take no focus from Tab.
        if (w->window() == preview && w->isVisibleTo(preview) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            // A spin box's text field stands for the spin box.
            QWidget *stop = qobject_cast<QAbstractSpinBox *>(w->parentWidget()) ? w->parentWidget() : w;
            QVERIFY2(stop != control<QWidget>(preview, "checks"), "the checks' area is a stop of its own");
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(stop);
            // The name is gathered instead of failing at once, so that one run lists every stop
            // without a name.
            if (!a || a->text(QAccessible::Name).isEmpty())
                unnamed << QString::fromLatin1(w->metaObject()->className()) + "/" + w->objectName();
        }
        w = w->nextInFocusChain();
    } while (w != start);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

// The preview's Sign menu, by object name.
static QAction *signMenuItem(const SignPreview *preview, const char *name)
{
    // Null if the preview has no action of that name, which the callers that look at the item's
    // text check first.
    return preview->findChild<QAction *>(QLatin1String(name));
}

void TestSignPreview::saveAsGifWritesTheSignAsShown_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("speed");
    QTest::newRow("the start sign") << QByteArray("HELLO") << 8 << 64 << "Red" << 30;
    // Each choice reaches the GIF: another size, colour and pace give other bytes.
    QTest::newRow("16 rows, green, fast") << QByteArray("HI\r\nTHERE1 NOT SHOWN") << 16 << 40 << "Green" << 120;
}

void TestSignPreview::saveAsGifWritesTheSignAsShown()
{
    QFETCH(QByteArray, text);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, colour);
    QFETCH(int, speed);
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    control<QComboBox>(preview, "rows")->setCurrentText(QString::number(rows));
    control<QSpinBox>(preview, "columns")->setValue(columns);
    control<QComboBox>(preview, "colour")->setCurrentText(colour);
    control<QSpinBox>(preview, "speed")->setValue(speed);
    // An edit of this very frame is in the GIF too.
    form->Memo1->Lines->SetText(text);
    QAction *item = signMenuItem(preview, "saveGif");
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Save as &GIF..."));
    MessageLog log;
    {
        DialogAnswer answer(dir->filePath("sign"));
        item->trigger();
        QCOMPARE(answer.shown, 1);
        QCOMPARE(answer.title, QStringLiteral("Save as GIF"));
        QCOMPARE(answer.nameFilters, QStringList{"GIF images (*.gif)"});
        QCOMPARE(answer.defaultSuffix, QStringLiteral("gif"));
    }
    QCOMPARE(log.texts(), QStringList());
    // The command line's GIF of the same sign: the library's bytes.
    render::SignLook look{rows, columns, speed, *render::ledColourNamed(colour), render::kDefaultScale};
    // The editor's text goes through two steps, first to the bytes of the message and then to
    // those the sign shows.
    const sign::ShownText shown(message::shownBytes(message::dataBytes(text)), form->signModel()->signFont());
    render::writeSignGif(shown, look, files::OutputTarget(dir->filePath("expected.gif")));
    const QByteArray written = readAll(dir->filePath("sign.gif"));
    QVERIFY(written.startsWith("GIF89a"));
    // Comparing whole files covers the size, the colour, the pace and the text of every frame in
    // one go.
    QCOMPARE(written, readAll(dir->filePath("expected.gif")));
}

void TestSignPreview::saveAsGifErrorsGoToTheBox_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    // The marker is the first character, so there is no message before it to draw.
    QTest::newRow("nothing to show") << QByteArray("1 ONLY AFTER THE MARKER") << "sign.gif" << "shows nothing";
    QTest::newRow("no such folder") << QByteArray("HELLO") << "no such folder/sign.gif" << "Invalid filename";
}

void TestSignPreview::saveAsGifErrorsGoToTheBox()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, file);
    QFETCH(QString, error);
    form->Memo1->Lines->SetText(text);
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    MessageLog log;
    DialogAnswer answer(dir->filePath(file));
    // The file dialog has its answer in both rows, so a missing name cannot be the cause of the
    // error.
    signMenuItem(preview, "saveGif")->trigger();
    QCOMPARE(log.boxes.size(), 1);
    QCOMPARE(log.boxes[0].icon, QMessageBox::Critical);
    QVERIFY2(log.boxes[0].text.contains(error), qPrintable(log.boxes[0].text));
    QVERIFY(log.boxes[0].text.endsWith(u'.'));
    QVERIFY(QDir(dir->path()).isEmpty());  // nothing written, no folder made
    QVERIFY(preview->isVisible());
}

void TestSignPreview::exportSignHeaderWritesTheSignsChoices_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("memory");
    QTest::addColumn<bool>("written");
    QTest::newRow("eeprom") << 64 << "eeprom" << true;
    QTest::newRow("flash") << 256 << "flash" << true;
    // The spin box accepts 60, as it lies within 32 to 256, but it is not a multiple of 8. The
    // refusal must come from the header's own rule.
    QTest::newRow("not whole modules") << 60 << "eeprom" << false;
}

void TestSignPreview::exportSignHeaderWritesTheSignsChoices()
{
    QFETCH(int, columns);
    QFETCH(QString, memory);
    QFETCH(bool, written);
    programmer::Settings settings;
    settings.memory = memory;
    // The memory comes from the programmer's settings and not from a control of the preview, so it
    // is set on the form.
    form->setProgrammerSettings(settings, std::nullopt);
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    control<QComboBox>(preview, "rows")->setCurrentText(QStringLiteral("16"));
    control<QSpinBox>(preview, "columns")->setValue(columns);
    control<QSpinBox>(preview, "speed")->setValue(45);
    QAction *item = signMenuItem(preview, "exportSign");
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Export sign &header..."));
    // The setup expected, made from the same numbers that were put into the controls.
    const sign::SignSetup setup{16, columns, 45,
                                memory == "flash" ? sign::MessageMemory::Flash : sign::MessageMemory::Eeprom};
    MessageLog log;
    DialogAnswer answer(dir->filePath("sign"));
    item->trigger();
    if (!written) {
        QCOMPARE(answer.shown, 0);  // refused before a file is asked for
        // The box must hold the sentence signSetupProblem() gives for this setup, so the window
        // has no wording of its own.
        QCOMPARE(log.texts(), QStringList{sign::signSetupProblem(setup)});
        QCOMPARE(log.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(QDir(dir->path()).isEmpty());
        return;
    }
    QCOMPARE(answer.title, QStringLiteral("Export sign header"));
    QCOMPARE(answer.nameFilters, QStringList{"C headers (*.h)"});
    QCOMPARE(log.texts(), QStringList());
    const QByteArray header = readAll(dir->filePath("sign.h"));
    QCOMPARE(header, sign::signHeader(setup, QStringLiteral("sign.h")));
    // Checked apart from the comparison above, which would pass even if signHeader() gave the same
    // value for both memories.
    QVERIFY(header.contains(memory == "flash" ? "#define SIGN_MESSAGE_IN_FLASH 1" : "#define SIGN_MESSAGE_IN_FLASH 0"));
}

// A menu item or button ends in "..." as it opens a dialog; the dialog's title does not.
void TestSignPreview::noWindowTitleEndsInAnEllipsis()
{
    SignPreview *preview = openPreview();
    QVERIFY(preview);
    // The commands are kept as functions and run one by one in the loop. They refer to the preview
    // above, which outlives them.
    const QList<std::function<void()>> opens{
        [&] { form->OpentxtFile1->Action()->trigger(); },
        [&] { form->openHexItem->Action()->trigger(); },
        [&] { form->SavetoHEXfile1->Action()->trigger(); },
        [&] { preview->loadFont(); },
        [&] { control<QPushButton>(preview, "exportFont")->click(); },
        [&] { signMenuItem(preview, "saveGif")->trigger(); },
        [&] { signMenuItem(preview, "exportSign")->trigger(); },
    };
    QStringList titles{form->windowTitle(), preview->windowTitle()};
    for (const auto &open : opens) {
        // An answer without a file name cancels the dialog, so nothing is loaded or saved. A new
        // one for each command starts its count at 0 again.
        DialogAnswer cancel{QString()};
        open();
        // Each command must open exactly one dialog. Without this a command that opened none would
        // add no title worth checking.
        QCOMPARE(cancel.shown, 1);
        titles << cancel.title;
    }
    for (const QString &title : titles)
        QVERIFY2(!title.isEmpty() && !title.endsWith(QStringLiteral("...")), qPrintable(title));
}

int main(int argc, char *argv[])
{
    // The application must exist before any widget and is destroyed last. It is the program's own
    // class, and so this file has its own main function in place of Qt Test's macro.
    TApplication application(argc, argv);
    TestSignPreview test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signpreview.moc"
