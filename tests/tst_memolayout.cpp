#include "editor/memo.h"
#include "editor/memolayout.h"
#include "editor/textload.h"
#include "editor/typingfilter.h"
#include "message/charset.h"
#include "testsupport.h"

#include <QPlainTextDocumentLayout>
#include <QTest>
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
    void scratchLayoutOfARowIsTheRowItself_data();
    void scratchLayoutOfARowIsTheRowItself();
    void overlongWordsAreFound_data();
    void overlongWordsAreFound();
    void oneWordAtTheCapacityLoadsAndTakesEnter();

private:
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
        rows << charset::decode(memo.Lines->Get(i));
    return rows;
}

QString repeated(const QString &piece, int times)
{
    return piece.repeated(times);
}

QString everyCode()
{
    return charset::decode(everyCodeButLineBreaks());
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

void TestMemoLayout::rowsAreQtsRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one long word") << QString(3000, u'A');
    QTest::newRow("words around a long word") << "HELLO " + QString(2000, u'W') + " BYE BYE";
    QTest::newRow("long word ends a paragraph") << "FIRST LINE\n" + repeated("AB ", 40) + QString(900, u'M');
    QTest::newRow("narrow and wide letters") << "X " + QString(700, u'i') + QString(700, u'M') + " Y";
    QTest::newRow("punctuation that never breaks") << QString(1500, u'!');
    QTest::newRow("hyphens break it") << repeated("ABCDEF-", 400);
    QTest::newRow("space before a closing bracket") << repeated("A )", 600);
    QTest::newRow("no-break spaces") << QString(1200, QChar(0xA0)) + "AAA";
    QTest::newRow("soft hyphens, shown only at a row's end")
        << QString(300, QChar(0xAD)) + repeated("HELLO WORLD ", 30);
    QTest::newRow("control characters") << repeated(QStringLiteral("A\x01\x02\t"), 500);
    QTest::newRow("every code, repeated") << repeated(everyCode(), 12);
    QTest::newRow("word of exactly one row and more")
        << repeated(QString(97, u'A') + ' ', 3) + repeated(QString(98, u'A') + ' ', 3);
    QTest::newRow("several paragraphs of long words")
        << repeated(QString(400, u'Q') + '\n' + repeated("SHORT ", 30) + '\n', 5).chopped(1);
    QTest::newRow("ordinary words") << repeated("SCROLLING MESSAGE ", 200);
}

void TestMemoLayout::rowsAreQtsRows()
{
    QFETCH(QString, text);
    memo->setPlainText(text);
    stock->setPlainText(text);
    const QStringList rows = memoRows(*memo);
    QCOMPARE(rows, rowsOf(*stock));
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
}

void TestMemoLayout::scratchLayoutOfARowIsTheRowItself_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("long word") << QString(1000, u'A');
    QTest::newRow("words") << repeated("HELLO WORLD ", 30);
}

// A layout of the text alone, apart from the document (as the export makes
// it for the marker), gives the editor's rows.
void TestMemoLayout::scratchLayoutOfARowIsTheRowItself()
{
    QFETCH(QString, text);
    memo->setPlainText(text);
    const auto *layout = dynamic_cast<const TMemoLayout *>(memo->document()->documentLayout());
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
    const QByteArray word(kMemoCapacity - 3, 'A');
    LoadText(*memo, word);
    QVERIFY(memo->Lines->Count() > 10000);
    memo->moveCursor(QTextCursor::End);
    memo->OnKeyPress = [this](unsigned char &key) {
        if (key == 13)
            typingfilter::addClosingSpace(*memo->Lines);
    };
    QTest::keyClick(memo.get(), Qt::Key_Return);
    QCOMPARE(memo->Lines->TextLength(), kMemoCapacity);
    QCOMPARE(memo->Lines->Text(), word + " \r\n");
    QByteArray joined;
    for (int i = 0; i < memo->Lines->Count(); ++i)
        joined += memo->Lines->Get(i);
    QCOMPARE(joined, word + ' ');
}

QTEST_MAIN(TestMemoLayout)
#include "tst_memolayout.moc"
