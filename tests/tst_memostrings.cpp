/*
 * Exercises the line access of a TMemo shown on screen: bytes with CR LF breaks go in through
 * Lines, come back whole or row by row, and are compared. Rows are displayed rows, so a wrapped
 * paragraph has several and the results depend on the widget's width. Each test, and each row of
 * its data table, gets a fresh memo from init(), which cleanup() destroys. The _data functions run
 * before init(), so they must build their tables without the memo. Lengths in bytes count a break
 * as two, caret positions count it as one.
 */
#include "editor/memo.h"
#include "testsupport.h"
#include "message/message.h"
#include "message/codepage.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <memory>

// Lets a CodePage travel through the data tables, which store their cells as QVariant. It has to
// stand outside any namespace and before the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(message::CodePage)

class TestMemoStrings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void countLeavesOutTheFinalEmptyRow_data();
    void countLeavesOutTheFinalEmptyRow();
    void getReadsDisplayedRows();
    void put_data();
    void put();
    void putCannotBeUndone();
    void addGoesIntoTheFinalEmptyRow_data();
    void addGoesIntoTheFinalEmptyRow();
    void wrappedParagraphIsTwoLinesUntilItFits();
    void rowsAreCountedOutOfViewAndBeforePainting();
    void rowLongerThan4096IsReadWhole();
    void everyCodeSurvivesTheEditor();
    void charCountIsTheRowsTogether_data();
    void charCountIsTheRowsTogether();
    void hasText_data();
    void hasText();
    void linesWithAppendedAreThoseAPutMakes_data();
    void linesWithAppendedAreThoseAPutMakes();
    void caretAfterLeavesTheEditorAsAPutWould();
    void everyByteComesBackUnderEveryCodePage_data();
    void everyByteComesBackUnderEveryCodePage();
    void pasteGoesInThroughTheCodePage_data();
    void pasteGoesInThroughTheCodePage();
    void replaceAllIsOneEditThatUndoTakesBack();

private:
    // Null while a _data function runs; set only between init() and cleanup().
    std::unique_ptr<TMemo> memo;
};

void TestMemoStrings::init()
{
    memo = std::make_unique<TMemo>();
    // The size decides where text wraps: at this width twoRowParagraph() takes two rows, as does
    // the 160-character line used for counting 600 rows. Changing it changes the expected counts.
    showAt(*memo, 688, 434);
}

void TestMemoStrings::cleanup()
{
    memo.reset();
}

// A break at the very end opens one more displayed row, which Count() leaves out. "ABC\r\n" shows
// "ABC" and an empty row but counts 1; with two breaks the count is 2, and the last counted row is
// the empty one between them.
void TestMemoStrings::countLeavesOutTheFinalEmptyRow_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("last");
    QTest::newRow("empty") << QByteArray() << 0 << QByteArray();
    QTest::newRow("ABC") << QByteArray("ABC") << 1 << QByteArray("ABC");
    QTest::newRow("ABC and a break") << QByteArray("ABC\r\n") << 1 << QByteArray("ABC");
    QTest::newRow("ABC and two breaks") << QByteArray("ABC\r\n\r\n") << 2 << QByteArray();
    QTest::newRow("empty line inside") << QByteArray("AB\r\n\r\nC") << 3 << QByteArray("C");
}

void TestMemoStrings::countLeavesOutTheFinalEmptyRow()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(QByteArray, last);
    memo->Lines->SetText(text);
    QCOMPARE(memo->Lines->Count(), count);
    // For the empty editor this asks for row -1, which must give empty bytes.
    QCOMPARE(memo->Lines->Get(count - 1), last);
}

void TestMemoStrings::getReadsDisplayedRows()
{
    // Four rows are displayed although Count() would leave out the last. Get(3) reads that final
    // empty row, and the indexes beyond it give the same empty bytes, so Get() alone cannot tell
    // whether a row exists.
    memo->Lines->SetText("AB\r\n\r\nCD\r\n");
    const QList<QByteArray> expected = {"AB", "", "CD", ""};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(memo->Lines->Get(i), expected[i]);
    QCOMPARE(memo->Lines->Get(4), QByteArray());
    QCOMPARE(memo->Lines->Get(100), QByteArray());
}

// The caret columns are document positions. In "AB\r\nCD" the second line starts at 3, so after
// XYZ replaces CD the caret stands at 3 + 3 = 6, the end of the new text.
void TestMemoStrings::put_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("s");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caretAfter");

    QTest::newRow("-1 fills an empty editor") << QByteArray() << 0 << -1 << QByteArray("1") << QByteArray("1") << 1;
    QTest::newRow("second line") << QByteArray("AB\r\nCD") << 0 << 1 << QByteArray("XYZ") << QByteArray("AB\r\nXYZ") << 6;
    QTest::newRow("-1 is the caret's line") << QByteArray("AB\r\nCD") << 4 << -1 << QByteArray("XYZ") << QByteArray("AB\r\nXYZ") << 6;
    // Row 1 exists here because of the final break, though Count() is 1, so Put() fills it and the
    // caret ends at 4 + 3 = 7. Without the break, as in "ABC" below, index 1 is out of range and
    // neither text nor caret changes.
    QTest::newRow("the empty final row") << QByteArray("ABC\r\n") << 0 << 1 << QByteArray("XYZ") << QByteArray("ABC\r\nXYZ") << 7;
    QTest::newRow("past the final row: nothing") << QByteArray("ABC\r\n") << 2 << 2 << QByteArray("XYZ") << QByteArray("ABC\r\n") << 2;
    QTest::newRow("past the last row: nothing") << QByteArray("ABC") << 1 << 1 << QByteArray("XYZ") << QByteArray("ABC") << 1;
    // Only the characters of the row go; its break stays, so the second line does not move up.
    QTest::newRow("empty text removes the characters") << QByteArray("AB\r\nCD") << 3 << 0 << QByteArray() << QByteArray("\r\nCD") << 0;
}

void TestMemoStrings::put()
{
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(int, index);
    QFETCH(QByteArray, s);
    QFETCH(QByteArray, expected);
    QFETCH(int, caretAfter);

    memo->Lines->SetText(text);
    setCaret(*memo, caret, caret);
    memo->Lines->Put(index, s);
    QCOMPARE(memo->Lines->Text(), expected);
    QCOMPARE(memo->textCursor().position(), caretAfter);
    // setCaret() takes an anchor and a position; equal values mean no selection beforehand, and
    // Put() must not leave one.
    QVERIFY(!memo->textCursor().hasSelection());
}

void TestMemoStrings::putCannotBeUndone()
{
    memo->Lines->SetText("AB");
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(QStringLiteral("C"));
    // Makes sure there is a step to undo. Otherwise the undo() below would do nothing whatever
    // Put() did with the history.
    QVERIFY(memo->document()->isUndoAvailable());
    memo->Lines->Put(0, "XY");
    memo->undo();
    QCOMPARE(memo->Lines->Text(), QByteArray("XY"));
}

// Whether the result ends in a break depends on the text before. Into an empty final row, or an
// empty editor, NEW goes with a break after it; after "A" the break goes in front instead, and the
// result ends in text.
void TestMemoStrings::addGoesIntoTheFinalEmptyRow_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty editor") << QByteArray() << QByteArray("NEW\r\n");
    QTest::newRow("ends in a break") << QByteArray("A\r\n") << QByteArray("A\r\nNEW\r\n");
    QTest::newRow("ends in text") << QByteArray("A") << QByteArray("A\r\nNEW");
}

void TestMemoStrings::addGoesIntoTheFinalEmptyRow()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    memo->Lines->SetText(text);
    memo->Lines->Add("NEW");
    QCOMPARE(memo->Lines->Text(), expected);
}

void TestMemoStrings::wrappedParagraphIsTwoLinesUntilItFits()
{
    const QByteArray paragraph = twoRowParagraph();
    memo->Lines->SetText(paragraph);
    QCOMPARE(memo->Lines->Count(), 2);
    // The wrap is no break: the two rows joined give the paragraph back with nothing added or
    // lost.
    QCOMPARE(memo->Lines->Get(0) + memo->Lines->Get(1), paragraph);
    QVERIFY(memo->Lines->Get(0).endsWith(' ')); // the space at the wrap stays on its row

    // Rows follow the current width, so the same text must count as one row once it fits, without
    // being set again.
    memo->resize(3000, 434);
    QCOMPARE(memo->Lines->Count(), 1);
    QCOMPARE(memo->Lines->Get(0), paragraph);
}

void TestMemoStrings::rowsAreCountedOutOfViewAndBeforePainting()
{
    // Sixteen characters are added until 150 is reached, giving ten repeats or 160 characters.
    // That wraps once at the width from init(), so 300 lines make 600 rows, the last line being
    // rows 598 and 599.
    QByteArray line;
    while (line.size() < 150)
        line += "WORDS THAT WRAP ";
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += line + "\r\n";
    // No event processing between setting the text and counting.
    memo->Lines->SetText(text);
    QCOMPARE(memo->Lines->Count(), 600);
    QCOMPARE(memo->Lines->Get(598) + memo->Lines->Get(599), line);
    // Backwards after forwards: the remembered position must not mislead.
    QVERIFY(!memo->Lines->Get(0).isEmpty());
    QVERIFY(line.startsWith(memo->Lines->Get(0)));
}

void TestMemoStrings::rowLongerThan4096IsReadWhole()
{
    // A window wide enough for 5,000 narrow characters on one row.
    memo->resize(100000, 60);
    // Dots offer no space to wrap at, and 5000 is beyond the 4096 of the test's name, so a read
    // cut off there would show up as a short row.
    const QByteArray row(5000, '.');
    memo->Lines->SetText(row);
    QCOMPARE(memo->Lines->Count(), 1);
    QCOMPARE(memo->Lines->Get(0), row);
}

void TestMemoStrings::everyCodeSurvivesTheEditor()
{
    const QByteArray all = everyCodeButLineBreaks();
    memo->Lines->SetText(all);
    QCOMPARE(memo->Lines->Text(), all);
    // The second half sends the same bytes through Put(), where -1 means the caret's row, here the
    // one row of an emptied editor. They may wrap, so the rows are joined before comparing.
    memo->Lines->Clear();
    memo->Lines->Put(-1, all);
    QByteArray joined;
    for (int i = 0; i < memo->Lines->Count(); ++i)
        joined += memo->Lines->Get(i);
    QCOMPARE(joined, all);
}

void TestMemoStrings::charCountIsTheRowsTogether_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one line") << QByteArray("ABC");
    QTest::newRow("final break") << QByteArray("ABC\r\n");
    QTest::newRow("empty lines") << QByteArray("\r\nAB\r\n\r\nC\r\n\r\n");
    QTest::newRow("wrapped paragraphs") << twoRowParagraph() + "\r\n" + twoRowParagraph();
    QTest::newRow("every code") << everyCodeButLineBreaks();
}

// The export's size check relies on this without reading the rows.
void TestMemoStrings::charCountIsTheRowsTogether()
{
    QFETCH(QByteArray, text);
    memo->Lines->SetText(text);
    qsizetype rows = 0;
    for (int i = 0; i < memo->Lines->Count(); ++i)
        rows += memo->Lines->Get(i).size();
    QCOMPARE(memo->Lines->CharCount(), rows);
    // Breaks are two bytes each and are not counted. "\r\nAB\r\n\r\nC\r\n\r\n" has 13 bytes and 5
    // breaks, so 13 - 10 = 3 characters remain.
    QCOMPARE(memo->Lines->CharCount(), text.size() - 2 * text.count("\r\n"));
}

// Several of the differing texts have the same length as the shown one, such as "AB\r\nCD" and
// "ABXYCD" with six bytes each, so comparing lengths cannot be enough.
void TestMemoStrings::hasText_data()
{
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("has");
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    QTest::newRow("same lines") << QByteArray("AB\r\n\r\nCD\r\n") << QByteArray("AB\r\n\r\nCD\r\n") << true;
    QTest::newRow("first character") << QByteArray("AB\r\nCD") << QByteArray("XB\r\nCD") << false;
    QTest::newRow("last character") << QByteArray("AB\r\nCD") << QByteArray("AB\r\nCX") << false;
    QTest::newRow("break moved") << QByteArray("AB\r\nCD") << QByteArray("ABC\r\nD") << false;
    QTest::newRow("break for two characters") << QByteArray("AB\r\nCD") << QByteArray("ABXYCD") << false;
    QTest::newRow("longer") << QByteArray("AB") << QByteArray("AB\r\n") << false;
    QTest::newRow("every code") << everyCodeButLineBreaks() << everyCodeButLineBreaks() << true;
    QByteArray swapped = everyCodeButLineBreaks();
    // The indexes are positions in the array, not codes, because some codes are left out of it.
    // Length and set of bytes stay the same; only the order differs.
    std::swap(swapped[0x80], swapped[0x81]);
    QTest::newRow("two codes swapped") << everyCodeButLineBreaks() << swapped << false;
}

void TestMemoStrings::hasText()
{
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, text);
    QFETCH(bool, has);
    memo->Lines->SetText(shown);
    QCOMPARE(memo->Lines->HasText(text), has);
    // HasText() has to agree with a comparison of the full text, whatever the table expects.
    QCOMPARE(memo->Lines->HasText(text), memo->Lines->Text() == text);
}

void TestMemoStrings::linesWithAppendedAreThoseAPutMakes_data()
{
    // A text, or with `fill` set the shortest text of head, fill repeated and
    // tail on which "1" no longer fits in the last row.
    QTest::addColumn<QByteArray>("head");
    // '\0' means no fill: the head is then set as it stands.
    QTest::addColumn<char>("fill");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty editor") << QByteArray() << '\0' << QByteArray() << 1;
    QTest::newRow("fits") << QByteArray("HELLO \r\nWORLD ") << '\0' << QByteArray() << 1;
    QTest::newRow("empty last line") << QByteArray("AB\r\n\r\n") << '\0' << QByteArray() << 1;
    QTest::newRow("tab in the last row") << QByteArray("A\tB") << '\0' << QByteArray() << 1;
    QTest::newRow("last word moves down") << twoRowParagraph() << 'I' << QByteArray() << 2;
    // The last row is already full and ends in a space, so only the "1" moves to a new row; in the
    // case above the last word goes down with it.
    QTest::newRow("after a full row's space") << twoRowParagraph() << 'I' << QByteArray(" ") << 2;
    QTest::newRow("one long word") << QByteArray() << 'A' << QByteArray() << 2;
    QTest::newRow("long word after words") << QByteArray("WORDS FIRST ") << 'M' << QByteArray(300, 'M') << 2;
}

void TestMemoStrings::linesWithAppendedAreThoseAPutMakes()
{
    QFETCH(QByteArray, head);
    QFETCH(char, fill);
    QFETCH(QByteArray, tail);
    QFETCH(int, lines);
    if (fill)
        markerWrapsOnto(*memo->Lines, head, fill, tail);
    else
        memo->Lines->SetText(head);
    const QByteArray text = memo->Lines->Text();
    // An empty editor has a count of 0, so this is -1, which Get() reads as empty and Put() takes
    // as the caret's row. For "AB\r\n\r\n" it is 1, the empty line before the final empty row, so
    // one line "1" is expected.
    const int last = memo->Lines->Count() - 1;

    // The prediction has to come before the Put() it is compared with, and must leave the text
    // alone.
    const QList<AnsiString> predicted = memo->Lines->LinesWithAppended(last, "1");
    QCOMPARE(memo->Lines->Text(), text);
    memo->Lines->Put(last, memo->Lines->Get(last) + '1');
    QList<AnsiString> put;
    // Starts at 0 when last is -1, since the text put into an empty editor is in row 0.
    for (int i = qMax(last, 0); i < memo->Lines->Count(); ++i)
        put << memo->Lines->Get(i);
    QCOMPARE(predicted, put);
    QCOMPARE(predicted.size(), lines);
}

void TestMemoStrings::caretAfterLeavesTheEditorAsAPutWould()
{
    const QByteArray paragraph = twoRowParagraph();
    memo->Lines->SetText(paragraph + "\r\n");
    QTest::keyClicks(memo.get(), "AB");
    QVERIFY(memo->document()->isUndoAvailable());
    // Selects five characters, so that the check below shows the selection is dropped.
    setCaret(*memo, 0, 5);
    const QByteArray text = memo->Lines->Text();

    memo->Lines->CaretAfter(memo->Lines->Count() - 1);
    QCOMPARE(memo->Lines->Text(), text);
    // The two typed characters make the first line paragraph.size() + 2 long, so the caret stands
    // at its end, before the break. The final empty row is not counted and is not where it goes.
    QCOMPARE(memo->textCursor().position(), paragraph.size() + 2);
    QVERIFY(!memo->textCursor().hasSelection());
    QVERIFY(!memo->document()->isUndoAvailable());
}

void TestMemoStrings::everyByteComesBackUnderEveryCodePage_data()
{
    QTest::addColumn<message::CodePage>("page");
    for (const message::CodePage page : message::kCodePages)
        QTest::newRow(qPrintable(message::codePageName(page))) << page;
}

void TestMemoStrings::everyByteComesBackUnderEveryCodePage()
{
    QFETCH(message::CodePage, page);
    // Every byte a line can hold (a NUL ends a text, CR and LF end lines), and a line break.
    const QByteArray text = everyCodeButLineBreaks() + "\r\n" + everyCodeButLineBreaks();
    memo->Lines->SetText(text);
    // The list starts and ends with the page under test, so the bytes must survive both leaving it
    // and returning. For Cp437 the second step sets the page already in use.
    for (const message::CodePage other : {page, message::CodePage::Cp437, message::CodePage::Windows1252, page}) {
        memo->setCodePage(other);
        QCOMPARE(memo->codePage(), other);
        QCOMPARE(memo->Lines->Text(), text);
        // Shown in the page (0x80 is the 125th byte: 0, CR and LF are left out), saved row by row as the same bytes.
        QCOMPARE(memo->document()->firstBlock().text().at(0x80 - 3), message::shownChar(other, 0x80));
        QByteArray rows;
        for (int i = 0; i < memo->Lines->Count(); ++i)
            rows += memo->Lines->Get(i);
        QCOMPARE(rows, QByteArray(text).replace("\r\n", ""));
    }
}

// Characters the page lacks become a close form or '?'. In Windows-1252, Ł turns into L and the
// arrow into '?', while ó and € have codes F3 and 80. The split in "L\xF3" "dz" keeps the d from
// being read as part of the hex escape.
void TestMemoStrings::pasteGoesInThroughTheCodePage_data()
{
    QTest::addColumn<message::CodePage>("page");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Windows-1252: close forms") << message::CodePage::Windows1252 << QStringLiteral("Łódź → €")
                                               << QByteArray("L\xF3" "dz ? \x80");
    QTest::newRow("CP437: its own characters") << message::CodePage::Cp437 << QStringLiteral("☺ é ░ Ê")
                                               << QByteArray("\x01 \x82 \xB0 E");
    // In CP437 the note sits at code 0D. Taken over as such it would be a carriage return and
    // split the line, so it becomes '?'.
    QTest::newRow("CP437: lines stay lines, ♪ is no CR") << message::CodePage::Cp437 << QStringLiteral("A♪\nB")
                                                         << QByteArray("A?\r\nB");
    QTest::newRow("ISO-8859-15: the euro") << message::CodePage::Iso8859_15 << QStringLiteral("5 € – 6 ¤")
                                           << QByteArray("5 \xA4 - 6 ?");
}

void TestMemoStrings::pasteGoesInThroughTheCodePage()
{
    QFETCH(message::CodePage, page);
    QFETCH(QString, pasted);
    QFETCH(QByteArray, bytes);
    memo->Lines->SetText(QByteArray());
    // The page has to be set before pasting, as it decides which bytes the characters become.
    memo->setCodePage(page);
    QApplication::clipboard()->setText(pasted);
    memo->paste();
    QCOMPARE(memo->Lines->Text(), bytes);
}

void TestMemoStrings::replaceAllIsOneEditThatUndoTakesBack()
{
    // The two bytes C3 9C and the single byte DC differ in length, so the replacement shifts the
    // text after them; one undo() must restore all of it.
    memo->Lines->SetText("GR\xC3\x9CSSE\r\nX");
    QVERIFY(memo->replaceAll("GR\xDCSSE\r\nX"));
    QCOMPARE(memo->Lines->Text(), QByteArray("GR\xDCSSE\r\nX"));
    memo->undo();
    QCOMPARE(memo->Lines->Text(), QByteArray("GR\xC3\x9CSSE\r\nX"));
    // Too long for the editor: nothing changes.
    QVERIFY(!memo->replaceAll(QByteArray(message::kMemoCapacity + 1, 'A')));
    QCOMPARE(memo->Lines->Text(), QByteArray("GR\xC3\x9CSSE\r\nX"));
}

// Creates a QApplication, which the widgets and the clipboard need.
QTEST_MAIN(TestMemoStrings)
#include "tst_memostrings.moc"
