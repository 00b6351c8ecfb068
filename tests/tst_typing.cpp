/*
 * Sends keys, input method text and pastes to the editor of a new form and checks the text, the
 * caret and the notices that result. A typed character either goes into the text or is refused
 * with a message box naming its code. Menu shortcuts and keys that type nothing give no notice,
 * and a paste is fitted to the editor's character set but not filtered. Where a test sets up text
 * or a caret, it does so before it creates the MessageLog, so that a notice in the log comes from
 * the events under test.
 */
#include "app/Unit1.h"
#include "testsupport.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <memory>

class TestTyping : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void keysArePassedOrRefused_data();
    void keysArePassedOrRefused();
    void enterClosesTheLastLineWithASpace_data();
    void enterClosesTheLastLineWithASpace();
    void typingRightAfterStartGoesBeforeTheText();
    void keysThatTypeNothingKeepTheirUse_data();
    void keysThatTypeNothingKeepTheirUse();
    void menuShortcutsNeverReachTheFilter();
    void inputMethodTextIsFiltered();
    void pasteIsSoundButUnfiltered_data();
    void pasteIsSoundButUnfiltered();

private:
    std::unique_ptr<TForm1> form;
    TMemo *memo = nullptr;
};

void TestTyping::init()
{
    form = std::make_unique<TForm1>();
    form->show();
    // Waits for an active window, not just an exposed one, because shortcuts such as Ctrl+O work
    // only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    memo = form->Memo1;
}

void TestTyping::cleanup()
{
    form.reset();
}

void TestTyping::keysArePassedOrRefused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QByteArray>("after");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    // Builds the whole notice expected for a refused character. An empty notice in a row means
    // that the key is passed and no box may appear.
    const auto refused = [](int code) { return QStringLiteral("Sorry, only uppercase letters allowed! (key: %1)").arg(code); };
    // The editor holds "AB" as loaded and "C" as typed, caret at the end, so
    // that undo and paste would show if they acted.
    QTest::newRow("D") << int(Qt::Key_D) << int(Qt::ShiftModifier) << "D" << "" << QByteArray("ABCD");
    QTest::newRow("space") << int(Qt::Key_Space) << none << " " << "" << QByteArray("ABC ");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "\b" << "" << QByteArray("AB");
    QTest::newRow("1") << int(Qt::Key_1) << none << "1" << refused(49) << QByteArray("ABC");
    QTest::newRow("a") << int(Qt::Key_A) << none << "a" << refused(97) << QByteArray("ABC");
    QTest::newRow("!") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << "!" << refused(33) << QByteArray("ABC");
    // The text sent is a plain "c", yet the code expected is 3: with Ctrl, a letter counts as its
    // place in the alphabet, so X gives 24 and Z gives 26.
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << "c" << refused(3) << QByteArray("ABC");
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << "x" << refused(24) << QByteArray("ABC");
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << "v" << refused(22) << QByteArray("ABC");
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << "z" << refused(26) << QByteArray("ABC");
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << ctrl << "y" << refused(25) << QByteArray("ABC");
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << "a" << refused(1) << QByteArray("ABC");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << none << "\x1b" << refused(27) << QByteArray("ABC");
    // The code does not follow from the text alone. Here the text is "\r", 13, but the notice
    // names 10; the next row sends "\b", 8, and expects 127, while Backspace without Ctrl is
    // passed.
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << ctrl << "\r" << refused(10) << QByteArray("ABC");
    QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << ctrl << "\b" << refused(127) << QByteArray("ABC");
    QTest::newRow("Ctrl+^") << int(Qt::Key_AsciiCircum) << (ctrl | int(Qt::ShiftModifier)) << "\x1e" << refused(30) << QByteArray("ABC");
    QTest::newRow("Ctrl+_") << int(Qt::Key_Underscore) << (ctrl | int(Qt::ShiftModifier)) << "\x1f" << refused(31) << QByteArray("ABC");
    QTest::newRow("e acute") << int(Qt::Key_Eacute) << none << "\u00E9" << refused(233) << QByteArray("ABC");
    // U+0101 is not in the editor's character set, so the notice names the code of "?", 63.
    QTest::newRow("outside the set") << int(Qt::Key_unknown) << none << "\u0101" << refused(63) << QByteArray("ABC");
    // By their place in the alphabet, Ctrl+I, Ctrl+H and Ctrl+M are 9, 8 and 13, the codes of tab,
    // backspace and carriage return. These three are therefore carried out and not refused.
    QTest::newRow("Ctrl+I is a tab") << int(Qt::Key_I) << ctrl << "\t" << "" << QByteArray("ABC\t");
    QTest::newRow("Ctrl+H is Backspace") << int(Qt::Key_H) << ctrl << "\b" << "" << QByteArray("AB");
    QTest::newRow("Ctrl+M is Enter") << int(Qt::Key_M) << ctrl << "\r" << "" << QByteArray("ABC \r\n");
}

void TestTyping::keysArePassedOrRefused()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, notice);
    QFETCH(QByteArray, after);

    memo->Lines->SetText("AB");
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, 'C');
    QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"));

    MessageLog log;
    // sendKeyEvent() takes the text as an argument, so a row can pair a key with a text of its
    // own, such as U+0101 with an unknown key.
    QTest::sendKeyEvent(QTest::Press, memo, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    // The release is sent too: it must not bring a second notice, as the list compared below holds
    // one at most.
    QTest::sendKeyEvent(QTest::Release, memo, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(log.texts(), notice.isEmpty() ? QStringList() : QStringList{notice});
    if (!notice.isEmpty()) {
        QCOMPARE(log.boxes[0].icon, QMessageBox::NoIcon);
        QCOMPARE(log.boxes[0].title, QStringLiteral("tst_typing"));
    }
    QCOMPARE(memo->Lines->Text(), after);
    QVERIFY(!memo->textCursor().hasSelection());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("PASTED"));
}

void TestTyping::enterClosesTheLastLineWithASpace_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("typed"); // '\n' stands for Enter
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("caretAfter"); // counting a line break as one position

    // HELLO and its space are 6 positions, the break makes 7, WORLD and its space 13, and the last
    // break 14.
    QTest::newRow("HELLO WORLD") << QByteArray() << 0 << 0 << "HELLO\nWORLD\n" << QByteArray("HELLO \r\nWORLD \r\n") << 14;
    // Enter works at the end of the text, wherever the caret was. The space goes after DEF, not
    // after A, and the caret ends up behind the new break: 3 + 1 + 3 + 1 + 1 = 9.
    QTest::newRow("caret in the middle") << QByteArray("ABC\r\nDEF") << 1 << 1 << "\n" << QByteArray("ABC\r\nDEF \r\n") << 9;
    QTest::newRow("typing goes on after the break") << QByteArray("ABC\r\nDEF") << 1 << 1 << "\nX" << QByteArray("ABC\r\nDEF \r\nX") << 10;
    // The selected AB is not replaced, as it would be in a plain text editor; only the selection
    // itself is gone afterwards.
    QTest::newRow("selection stays") << QByteArray("ABC\r\nDEF") << 0 << 2 << "\n" << QByteArray("ABC\r\nDEF \r\n") << 9;
    // The second Enter finds the text ending in a break, which does not count as a further line,
    // so its space goes to the ABC line again. The caret is then at 5 + 1 = 6, before the last
    // break and not after it.
    QTest::newRow("twice after ABC") << QByteArray("ABC") << 3 << 3 << "\n\n" << QByteArray("ABC  \r\n\r\n") << 6;
    // Now the empty second line counts and gets the third space. The caret moves past it and its
    // break: 6 + 1 + 1 = 8.
    QTest::newRow("three times after ABC") << QByteArray("ABC") << 3 << 3 << "\n\n\n" << QByteArray("ABC  \r\n \r\n\r\n") << 8;
    QTest::newRow("empty editor") << QByteArray() << 0 << 0 << "\n" << QByteArray(" \r\n") << 2;
    // The text is 41 characters long; the added space and one break make 43, so the caret again
    // stands before the last break.
    QTest::newRow("right after start") << kStartText << 0 << 0 << "\n"
                                       << QByteArray("TYPE YOUR MESSAGE HERE OR LOAD A TXT FILE \r\n\r\n") << 43;
}

void TestTyping::enterClosesTheLastLineWithASpace()
{
    QFETCH(QByteArray, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QByteArray, after);
    QFETCH(int, caretAfter);

    // The start text is left as the form put it there, so that this row covers the real state
    // after start-up.
    if (text != kStartText)
        memo->Lines->SetText(text);
    setCaret(*memo, anchor, caret);
    MessageLog log;
    for (const QChar ch : typed) {
        if (ch == u'\n')
            QTest::keyClick(memo, Qt::Key_Return);
        else
            QTest::keyClick(memo, ch.toLatin1());
    }
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(memo->Lines->Text(), after);
    QVERIFY(!memo->textCursor().hasSelection());
    QCOMPARE(memo->textCursor().position(), caretAfter);
}

void TestTyping::typingRightAfterStartGoesBeforeTheText()
{
    MessageLog log;
    QTest::keyClicks(memo, QStringLiteral("HELLO"));
    // At start-up the caret is at 0, so the letters land before the text and join its first line
    // instead of replacing it.
    QCOMPARE(memo->Lines->Get(0), QByteArray("HELLOTYPE YOUR MESSAGE HERE OR LOAD A TXT FILE"));
    QCOMPARE(memo->Lines->Count(), 1);
}

void TestTyping::keysThatTypeNothingKeepTheirUse_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("caret");
    // From "ABC" with the caret after "B".
    QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << QByteArray("ABC") << 1;
    QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier) << QByteArray("ABC") << 3;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << QByteArray("AB") << 2;
    // The Tab key types nothing, unlike Ctrl+I, which puts a tab into the text.
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << QByteArray("ABC") << 2;
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << QByteArray("ABC") << 2;
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << int(Qt::ControlModifier) << QByteArray("ABC") << 2;
    QTest::newRow("Ctrl+comma") << int(Qt::Key_Comma) << int(Qt::ControlModifier) << QByteArray("ABC") << 2;
    QTest::newRow("Alt+Q") << int(Qt::Key_Q) << int(Qt::AltModifier) << QByteArray("ABC") << 2;
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier) << QByteArray("ABC") << 2;
}

void TestTyping::keysThatTypeNothingKeepTheirUse()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QByteArray, after);
    QFETCH(int, caret);
    memo->Lines->SetText("ABC");
    setCaret(*memo, 2, 2);
    MessageLog log;
    QTest::keyClick(memo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(memo->Lines->Text(), after);
    QCOMPARE(memo->textCursor().position(), caret);
}

void TestTyping::menuShortcutsNeverReachTheFilter()
{
    MessageLog log;
    DialogAnswer cancel(QString{});
    // Had the filter seen them, these would be control codes 15 and 19 and bring a notice. Two
    // dialogs shown and an empty log prove that the menu took both keys.
    QTest::keyClick(memo, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(cancel.shown, 2);
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(memo->Lines->Text(), kStartText);
}

void TestTyping::inputMethodTextIsFiltered()
{
    memo->Lines->SetText("AB");
    memo->moveCursor(QTextCursor::End);
    MessageLog log;
    // The last commit mixes passed and refused characters: D and E go in and only U+00E2 is
    // refused, so one bad character does not cost the whole commit.
    for (const QString &commit : {QStringLiteral("\u00E9"), QStringLiteral("C"), QStringLiteral("D\u00E2E")}) {
        QInputMethodEvent event;
        event.setCommitString(commit);
        QApplication::sendEvent(memo, &event);
    }
    // One notice for each refused character, in the order they came: 233 is U+00E9 and 226 is
    // U+00E2.
    QCOMPARE(log.texts(), QStringList({QStringLiteral("Sorry, only uppercase letters allowed! (key: 233)"),
                                       QStringLiteral("Sorry, only uppercase letters allowed! (key: 226)")}));
    QCOMPARE(memo->Lines->Text(), QByteArray("ABCDE"));
}

void TestTyping::pasteIsSoundButUnfiltered_data()
{
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("replaced");  // what the paste tells, "" for nothing
    QTest::newRow("clipboard without any format") << false << QString() << QByteArray("AB") << QString();
    // The lone CR and the lone LF both become CR LF, as when a file is loaded.
    QTest::newRow("lower case and line breaks kept")
        << true << QStringLiteral("x1\r\ny\rz\n") << QByteArray("Ax1\r\ny\r\nz\r\nB") << QString();
    // The euro sign has a code in the set, 0x80, and is kept, so only the check mark is reported.
    QTest::newRow("outside the set becomes ?") << true << QStringLiteral("\u20AC\u2713") << QByteArray("A\x80?B")
                                               << QStringLiteral("Replaced: \"✓\" → \"?\" (1).");
    QTest::newRow("NUL ends the text") << true << QString::fromUtf16(u"CD\0EF", 5) << QByteArray("ACDB") << QString();
    // The literal is split because a hex escape takes in all hex digits that follow, and the d
    // after \xF3 is one. The letter at \xF3 is in the set, so it is missing from the notice.
    QTest::newRow("close forms told") << true << QStringLiteral("Łódź") << QByteArray("AL\xF3" "dzB")
                                      << QStringLiteral("Replaced: \"Ł\" → \"L\" (1), \"ź\" → \"z\" (1).");
    // E and the combining accent become the single code 0xC9. Nothing is lost by that, so nothing
    // is told.
    QTest::newRow("decomposed letters composed") << true << QStringLiteral("CAFE\u0301") << QByteArray("ACAF\xC9" "B")
                                                 << QString();
    QTest::newRow("invisible characters dropped") << true << QStringLiteral("\u2764\uFE0F") << QByteArray("A?B")
                                                  << QStringLiteral("Replaced: \"❤\" → \"?\" (1), U+FE0F dropped (1).");
}

void TestTyping::pasteIsSoundButUnfiltered()
{
    QFETCH(bool, hasText);
    QFETCH(QString, clipboard);
    QFETCH(QByteArray, after);
    QFETCH(QString, replaced);
    memo->Lines->SetText("AB");
    setCaret(*memo, 1, 1);
    auto *data = new QMimeData;
    if (hasText)
        data->setText(clipboard);
    // The clipboard takes ownership of the data, so it is not deleted here. In the row without
    // text it holds no format whatsoever.
    QGuiApplication::clipboard()->setMimeData(data);

    MessageLog log;
    QSignalSpy told(memo, &TMemo::pasteReplaced);
    // Pastes with Shift+Insert, since Ctrl+V is refused as control code 22.
    QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(memo->Lines->Text(), after);
    // Taking first() of an empty list is not allowed, so a paste that told nothing is turned into
    // an empty string before the comparison.
    QCOMPARE(told.isEmpty() ? QString() : told.first().first().toString(), replaced);
    // One step takes the paste back.
    if (after != "AB")
        memo->undo();
    QCOMPARE(memo->Lines->Text(), QByteArray("AB"));
}

int main(int argc, char *argv[])
{
    // Created before the test, whose init() builds windows. The notices in
    // keysArePassedOrRefused() carry this program's name as their title.
    TApplication application(argc, argv);
    TestTyping test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_typing.moc"
