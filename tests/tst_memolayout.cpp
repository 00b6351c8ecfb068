#include "editor/memo.h"
#include "editor/memolayout.h"
#include "editor/textload.h"
#include "editor/typingfilter.h"
#include "message/charset.h"
#include "message/message.h"
#include "testsupport.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextLayout>
#include <memory>

// The editor's rows against those of a stock QPlainTextEdit set up the same
// way: they must be the same rows, long words included.
class TestMemoLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void rowsAreQtsRows_data();
    void rowsAreQtsRows();
    void rowsStayQtsAfterEditsInsideALongWord_data();
    void rowsStayQtsAfterEditsInsideALongWord();
    void rowsFollowTheWidth();
    void anEditInsideALongWordLeavesItsRowsUntilAsked_data();
    void anEditInsideALongWordLeavesItsRowsUntilAsked();
    void longWordsAreAlwaysLaidOutHere_data();
    void longWordsAreAlwaysLaidOutHere();
    void qtLaysOutAnEditedParagraphAtOnce();
    void qtReadsTheWrapModeForEveryRow();
    void scratchLayoutOfARowIsTheRowItself_data();
    void scratchLayoutOfARowIsTheRowItself();
    void overlongWordsAreFound_data();
    void overlongWordsAreFound();
    void oneWordAtTheCapacityLoadsAndTakesEnter();

private:
    // Both editors with rows `textWidth` pixels wide (0: as shown) and the
    // font at `pointSize` (0: as it is).
    void setUp(int textWidth, int pointSize);
    MemoLayout &layout() const;

    std::unique_ptr<TMemo> memo;
    std::unique_ptr<QPlainTextEdit> stock;
};

namespace {

QStringList rowsOf(QPlainTextEdit &edit)
{
    QStringList rows;
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(edit.document()->documentLayout());
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
        layout->ensureBlockLayout(b);
        const QString text = b.text();
        for (int i = 0; i < b.layout()->lineCount(); ++i)
            rows << text.mid(b.layout()->lineAt(i).textStart(), b.layout()->lineAt(i).textLength());
    }
    return rows;
}

QStringList memoRows(TMemo &memo)
{
    QStringList rows;
    const int count = memo.Lines->Count();
    for (int i = 0; i < count; ++i)
        rows << message::decode(memo.Lines->Get(i));
    return rows;
}

// Every row as it is placed, so that two editors' rows compare whole: where
// it starts in its paragraph and how many characters it holds, where it
// stands, how wide its text is and how high it is; and each paragraph's
// rows together, as the editor scrolls and paints by them.
QStringList rowGeometry(QPlainTextEdit &edit)
{
    QStringList rows;
    QAbstractTextDocumentLayout *layout = edit.document()->documentLayout();
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
        // Through the virtual call, so that TMemo's layout lays out its own.
        const QRectF rect = layout->blockBoundingRect(b);
        const QTextLayout *rowLayout = b.layout();
        rows << QStringLiteral("paragraph %1: %2 rows in %3 x %4")
                    .arg(b.blockNumber()).arg(rowLayout->lineCount()).arg(rect.width()).arg(rect.height());
        for (int i = 0; i < rowLayout->lineCount(); ++i) {
            const QTextLine row = rowLayout->lineAt(i);
            rows << QStringLiteral("  %1+%2 at (%3, %4), %5 wide, %6 high")
                        .arg(row.textStart()).arg(row.textLength()).arg(row.x()).arg(row.y())
                        .arg(row.naturalTextWidth()).arg(row.height());
        }
    }
    rows << QStringLiteral("%1 rows in all").arg(edit.document()->lineCount());
    return rows;
}

int textWidthOf(const QPlainTextEdit &edit)
{
    return edit.viewport()->width() - 2 * qRound(edit.document()->documentMargin());
}

QString repeated(const QString &piece, int times)
{
    return piece.repeated(times);
}

QString everyCode()
{
    return message::decode(everyCodeButLineBreaks());
}

} // namespace

void TestMemoLayout::init()
{
    memo = std::make_unique<TMemo>();
    showAt(*memo, 688, 434);
    stock = std::make_unique<QPlainTextEdit>();
    stock->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    stock->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    stock->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stock->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stock->setFrameStyle(memo->frameStyle());
    stock->setFont(memo->font());
    showAt(*stock, 688, 434);
    QCOMPARE(stock->viewport()->width(), memo->viewport()->width());
}

void TestMemoLayout::cleanup()
{
    memo.reset();
    stock.reset();
}

void TestMemoLayout::setUp(int textWidth, int pointSize)
{
    for (QPlainTextEdit *edit : {static_cast<QPlainTextEdit *>(memo.get()), stock.get()}) {
        if (pointSize > 0) {
            QFont font = edit->font();
            font.setPointSize(pointSize);
            edit->setFont(font);
        }
        if (textWidth > 0)
            edit->resize(edit->width() + textWidth - textWidthOf(*edit), edit->height());
    }
    if (textWidth > 0)
        QCOMPARE(textWidthOf(*memo), textWidth);
    QCOMPARE(textWidthOf(*stock), textWidthOf(*memo));
}

MemoLayout &TestMemoLayout::layout() const
{
    auto *own = dynamic_cast<MemoLayout *>(memo->document()->documentLayout());
    Q_ASSERT(own);
    return *own;
}

void TestMemoLayout::rowsAreQtsRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("textWidth");  // 0: the editor as shown, 678 pixels of text
    QTest::addColumn<int>("pointSize");  // 0: the editor's own font, DejaVu Sans 9 pt
    const auto row = [](const char *name, const QString &text, int textWidth = 0, int pointSize = 0) {
        QTest::newRow(name) << text << textWidth << pointSize;
    };
    row("one long word", QString(3000, u'A'));
    row("words around a long word", "HELLO " + QString(2000, u'W') + " BYE BYE");
    row("long word ends a paragraph", "FIRST LINE\n" + repeated("AB ", 40) + QString(900, u'M'));
    row("narrow and wide letters", "X " + QString(700, u'i') + QString(700, u'M') + " Y");
    row("punctuation that never breaks", QString(1500, u'!'));
    row("hyphens break it", repeated("ABCDEF-", 400));
    row("space before a closing bracket", repeated("A )", 600));
    row("no-break spaces", QString(1200, QChar(0xA0)) + "AAA");
    row("soft hyphens, shown only at a row's end", QString(300, QChar(0xAD)) + repeated("HELLO WORLD ", 30));
    row("control characters", repeated(QStringLiteral("A\x01\x02\t"), 500));
    row("every code, repeated", repeated(everyCode(), 12));
    row("word of exactly one row and more",
        repeated(QString(97, u'A') + ' ', 3) + repeated(QString(98, u'A') + ' ', 3));
    row("several paragraphs of long words",
        repeated(QString(400, u'Q') + '\n' + repeated("SHORT ", 30) + '\n', 5).chopped(1));
    row("ordinary words", repeated("SCROLLING MESSAGE ", 200));

    // The window's font and --width 148. Kerned pairs make the sum of single
    // advances up to 1.37 times the word as laid out (Y followed by „), or
    // 0.96 times (A after A): only Qt's measure tells whether a word fits.
    const QString kerned = message::decode("Y\x84");
    row("kerned word that fits, as --export --width 148 has it", kerned.repeated(15) + " BB", 148, 8);
    row("kerned word that fits, before a long word", kerned.repeated(15) + " BB " + QString(300, u'W'), 148, 8);
    row("kerned word a little too long", kerned.repeated(17) + " BB " + kerned.repeated(17), 148, 8);
    // As laid out the word is 142.3 pixels and its L reaches a pixel past
    // that: breaking anywhere, the L does not fit; as a word it does.
    row("word that fits but for its last letter's overhang",
        kerned.repeated(15) + "L BB " + QString(300, u'W'), 143, 8);
    row("kerned long word", "BB " + kerned.repeated(100) + " BB", 148, 8);
    row("word wider than the sum of its letters",
        repeated(QString(19, u'A') + ' ', 3) + QString(400, u'W'), 148, 8);
    row("every code at 148 pixels", repeated(everyCode(), 4), 148, 8);
    row("long word, 20 pixels", "HELLO " + QString(600, u'W') + " BYE", 20);
    row("words, 20 pixels", repeated("SCROLLING MESSAGE ", 20) + QString(100, u'M'), 20);
    row("every code, 1 pixel", everyCode(), 1);
}

void TestMemoLayout::rowsAreQtsRows()
{
    QFETCH(QString, text);
    QFETCH(int, textWidth);
    QFETCH(int, pointSize);
    setUp(textWidth, pointSize);
    memo->setPlainText(text);
    stock->setPlainText(text);
    const QStringList rows = memoRows(*memo);
    QCOMPARE(rows, rowsOf(*stock));
    QCOMPARE(rowGeometry(*memo), rowGeometry(*stock));
    QCOMPARE(rows.join(QString()), QString(text).remove(u'\n'));
}

void TestMemoLayout::rowsStayQtsAfterEditsInsideALongWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("erased");
    const QString word(2500, u'A');
    QTest::newRow("letter in the middle") << word << 1200 << "B" << 0;
    QTest::newRow("space splits it") << word << 1200 << " " << 0;
    QTest::newRow("space joins two long words") << word + ' ' + word << 2500 << QString() << 1;
    QTest::newRow("line break splits it") << word << 700 << "\n" << 0;
    QTest::newRow("second paragraph") << "FIRST\n" + word << 1800 << "XY" << 0;
    QTest::newRow("before a following paragraph") << word + "\nLAST" << 2400 << "Z" << 0;
}

void TestMemoLayout::rowsStayQtsAfterEditsInsideALongWord()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(QString, typed);
    QFETCH(int, erased);
    memo->setPlainText(text);
    memo->Lines->Count();  // laid out before the edit
    for (QPlainTextEdit *edit : {static_cast<QPlainTextEdit *>(memo.get()), stock.get()}) {
        if (edit == stock.get())
            edit->setPlainText(text);
        QTextCursor cursor(edit->document());
        cursor.setPosition(at);
        cursor.setPosition(at + erased, QTextCursor::KeepAnchor);
        cursor.insertText(typed);
    }
    QCOMPARE(memoRows(*memo), rowsOf(*stock));
    QCOMPARE(rowGeometry(*memo), rowGeometry(*stock));
}

void TestMemoLayout::rowsFollowTheWidth()
{
    const QString text = "START " + QString(3000, u'W') + " END";
    memo->setPlainText(text);
    stock->setPlainText(text);
    memo->Lines->Count();
    memo->resize(400, 300);
    stock->resize(400, 300);
    QCOMPARE(memoRows(*memo), rowsOf(*stock));
    QCOMPARE(rowGeometry(*memo), rowGeometry(*stock));
}

void TestMemoLayout::anEditInsideALongWordLeavesItsRowsUntilAsked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("erased");
    const QString word(2500, u'A');
    QTest::newRow("only paragraph") << word << 1200 << "B" << 0;
    QTest::newRow("letters erased") << word << 1200 << QString() << 3;
    QTest::newRow("paragraph before another") << word + "\nLAST" << 1200 << "B" << 0;
    QTest::newRow("last paragraph") << "FIRST\n" + word << 1800 << "XY" << 0;
}

// Qt would lay the paragraph out at once by its own rule, in time that grows
// with the word's length squared; the layout has it only cleared, and lays it
// out itself when its rows are asked for.
void TestMemoLayout::anEditInsideALongWordLeavesItsRowsUntilAsked()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(QString, typed);
    QFETCH(int, erased);
    for (QPlainTextEdit *edit : {static_cast<QPlainTextEdit *>(memo.get()), stock.get()}) {
        edit->setPlainText(text);
        rowGeometry(*edit);  // every row laid out before the edit
        // In an edit block, as Enter's handler makes its edit: a cursor's
        // edit outside one asks for the rows at once (for its own x).
        QTextCursor cursor(edit->document());
        cursor.beginEditBlock();
        cursor.setPosition(at);
        cursor.setPosition(at + erased, QTextCursor::KeepAnchor);
        cursor.insertText(typed);
        cursor.endEditBlock();
    }
    const QTextBlock block = memo->document()->findBlock(at);
    QCOMPARE(block.layout()->lineCount(), 0);

    const int laidOut = layout().paragraphsLaidOut();
    memo->document()->documentLayout()->blockBoundingRect(block);
    QCOMPARE(layout().paragraphsLaidOut(), laidOut + 1);
    QVERIFY(block.layout()->lineCount() > 20);
    QCOMPARE(rowGeometry(*memo), rowGeometry(*stock));
}

void TestMemoLayout::longWordsAreAlwaysLaidOutHere_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("layouts");
    QTest::newRow("a letter typed in the word") << "type" << 1;
    QTest::newRow("Backspace in the word") << "backspace" << 1;
    QTest::newRow("the caret moved about") << "move" << 0;
    QTest::newRow("the editor painted") << "paint" << 0;
    QTest::newRow("the editor narrowed") << "narrow" << 1;
}

// Whatever the widget does, a long word's rows are laid out here, once for
// each change, never by Qt's own rule (which would be as fast only for
// ordinary words).
void TestMemoLayout::longWordsAreAlwaysLaidOutHere()
{
    QFETCH(QString, action);
    QFETCH(int, layouts);
    memo->setPlainText(QString(3000, u'A') + "\nLAST");
    setCaret(*memo, 1500, 1500);
    memo->setFocus();
    memo->Lines->Count();
    const QTextBlock block = memo->document()->firstBlock();
    const int laidOut = layout().paragraphsLaidOut();

    if (action == "type") {
        QTest::keyClick(memo.get(), Qt::Key_B);
    } else if (action == "backspace") {
        QTest::keyClick(memo.get(), Qt::Key_Backspace);
    } else if (action == "move") {
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Home})
            QTest::keyClick(memo.get(), key);
    } else if (action == "narrow") {
        memo->resize(memo->width() / 2, memo->height());
    }
    memo->grab();  // paints the rows in view
    memo->Lines->Count();  // and asks for every other row

    QVERIFY(block.layout()->lineCount() > 20);
    QCOMPARE(layout().paragraphsLaidOut(), laidOut + layouts);
}

// Why the layout widens an edit inside one of its paragraphs (see
// anEditInsideALongWordLeavesItsRowsUntilAsked): Qt itself lays such a
// paragraph out at once, long word or not.
void TestMemoLayout::qtLaysOutAnEditedParagraphAtOnce()
{
    stock->setPlainText(repeated("SCROLLING MESSAGE ", 100) + "\nLAST");
    rowGeometry(*stock);
    QTextCursor cursor(stock->document());
    cursor.setPosition(500);
    cursor.insertText(QStringLiteral("NEW "));
    const QTextBlock block = stock->document()->firstBlock();
    QVERIFY(block.layout()->lineCount() > 1);
    const QTextLine last = block.layout()->lineAt(block.layout()->lineCount() - 1);
    QCOMPARE(last.textStart() + last.textLength(), block.length() - 1);
}

// The layout switches Qt's wrap mode between rows of one layout, and lays a
// row out a second time in another mode: Qt must read the mode for each row
// it lays out, and leave the rows before it as they are.
void TestMemoLayout::qtReadsTheWrapModeForEveryRow()
{
    const QString text = repeated("HELLO WORLD ", 4);
    const QFont font = memo->document()->defaultFont();
    const qreal width = QFontMetricsF(font).horizontalAdvance(QStringLiteral("HELLO WO"));
    QTextOption anywhere, words;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    words.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const auto firstRowOf = [&](const QString &part, const QTextOption &option) {
        QTextLayout alone(part, font);
        alone.setTextOption(option);
        alone.beginLayout();
        QTextLine row = alone.createLine();
        row.setLineWidth(width);
        alone.endLayout();
        return part.left(row.textLength());
    };

    // Rows in turn: anywhere; words; anywhere and then again words; words.
    QTextLayout mixed(text, font);
    mixed.beginLayout();
    QStringList rows;
    for (int i = 0; i < 4; ++i) {
        QTextLine row = mixed.createLine();
        mixed.setTextOption(i % 2 ? words : anywhere);
        row.setLineWidth(width);
        if (i == 2) {
            mixed.setTextOption(words);
            row.setLineWidth(width);
        }
        rows << text.mid(row.textStart(), row.textLength());
    }
    mixed.endLayout();

    int start = 0;
    for (int i = 0; i < 4; ++i) {
        const QString rest = text.mid(start);
        // The two modes make different rows here, so the mode shows.
        QVERIFY(firstRowOf(rest, anywhere) != firstRowOf(rest, words));
        QCOMPARE(rows[i], firstRowOf(rest, i == 0 ? anywhere : words));
        start += int(rows[i].size());
    }
}

void TestMemoLayout::scratchLayoutOfARowIsTheRowItself_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("long word") << QString(1000, u'A');
    QTest::newRow("words") << repeated("HELLO WORLD ", 30);
    // Its letters add up to more than 1.25 rows; as laid out it fits.
    QTest::newRow("kerned word that fits") << message::decode("Y\x84").repeated(65) + " BB";
}

// A layout of the text alone, apart from the document (as the export makes
// it for the marker), gives the editor's rows.
void TestMemoLayout::scratchLayoutOfARowIsTheRowItself()
{
    QFETCH(QString, text);
    memo->setPlainText(text);
    const auto *layout = dynamic_cast<const MemoLayout *>(memo->document()->documentLayout());
    QVERIFY(layout);
    QCOMPARE(layout->rowsOf(text, memo->document()->firstBlock()), memoRows(*memo));
}

void TestMemoLayout::overlongWordsAreFound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("overlong");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("words") << repeated("SCROLLING MESSAGE ", 100) << false;
    QTest::newRow("a word of two rows") << "AB " + QString(200, u'M') << true;
    QTest::newRow("long but hyphenated") << repeated("ABCDEFG-", 100) << false;
    QTest::newRow("long and unbreakable punctuation") << QString(300, u'!') << true;
}

void TestMemoLayout::overlongWordsAreFound()
{
    QFETCH(QString, text);
    QFETCH(bool, overlong);
    QCOMPARE(memolayout::hasOverlongWord(text, memo->document()->defaultFont(), 680), overlong);
}

// The worst case the editor takes: one word as long as its capacity. It loads,
// Enter at its end goes through the typing rules, and the rows join back
// into the text.
void TestMemoLayout::oneWordAtTheCapacityLoadsAndTakesEnter()
{
    // Room left for Enter's closing space and line break.
    const QByteArray word(message::kMemoCapacity - 3, 'A');
    loadText(*memo, word);
    QVERIFY(memo->Lines->Count() > 10000);
    memo->moveCursor(QTextCursor::End);
    memo->OnKeyPress = [this](unsigned char &key) {
        if (key == 13)
            typingfilter::addClosingSpace(*memo->Lines);
    };
    QTest::keyClick(memo.get(), Qt::Key_Return);
    QCOMPARE(memo->Lines->TextLength(), message::kMemoCapacity);
    QCOMPARE(memo->Lines->Text(), word + " \r\n");
    QByteArray joined;
    for (int i = 0; i < memo->Lines->Count(); ++i)
        joined += memo->Lines->Get(i);
    QCOMPARE(joined, word + ' ');
}

QTEST_MAIN(TestMemoLayout)
#include "tst_memolayout.moc"
