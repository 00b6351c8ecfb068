// The rows --export lays out without a window are the main window's rows at
// its start-up size: a save from the window and an export without it give the
// same file.
#include "app/Unit1.h"
#include "app/windowrows.h"
#include "editor/memoexport.h"
#include "editor/textload.h"
#include "testsupport.h"

#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>

class TestWindowRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportWithoutTheWindowIsTheWindowsSave_data();
    void exportWithoutTheWindowIsTheWindowsSave();
    void widthIsTheWidthOfTheRows();
};

void TestWindowRows::exportWithoutTheWindowIsTheWindowsSave_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("start-up text") << kStartText;
    QTest::newRow("lines") << QByteArray("HELLO\r\nWORLD\r\n\r\nA THIRD LINE\r\n");
    QByteArray paragraph;
    for (int i = 0; i < 12; ++i)
        paragraph += "SCROLLING MESSAGE ";
    QTest::newRow("long paragraph") << paragraph;
    QByteArray high;
    for (int c = 128; c < 256; ++c)
        high += char(c);
    QTest::newRow("bytes 128-255") << high;
    // Narrow letters in a word wider than a row: a few pixels of width move
    // the break.
    QTest::newRow("word longer than a row") << QByteArray(400, 'I');
}

void TestWindowRows::exportWithoutTheWindowIsTheWindowsSave()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString fromWindow = dir.filePath("window.hex");
    const QString withoutWindow = dir.filePath("rows.hex");

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Offscreen reports a frame, which the window makes room for; without a
    // window manager a window keeps the size it was laid out at.
    QTRY_VERIFY(form.size() != mainWindowBounds().size());
    form.resize(mainWindowBounds().size());
    loadText(*form.Memo1, text);
    {
        DialogAnswer answer(fromWindow);
        form.SavetoHEXfile1->Action()->trigger();
    }
    withWindowRows(text, 0, [&](TMemoStrings &rows) { exportHex(rows, withoutWindow); });
    QCOMPARE(readAll(withoutWindow), readAll(fromWindow));
    QVERIFY(readAll(fromWindow).startsWith(':'));

    // Records of 16 bytes, as --record-bytes 16 writes them without any rows.
    TMenuItem *const records16 = form.fixedRecordItems.back();
    QCOMPARE(records16->Action()->text(), QStringLiteral("16 bytes per record"));
    records16->Action()->trigger();
    {
        DialogAnswer answer(fromWindow);
        form.SavetoHEXfile1->Action()->trigger();
    }
    hexfile::exportInRecords(QByteArray(text).replace("\r\n", ""), withoutWindow, 16);
    QCOMPARE(readAll(withoutWindow), readAll(fromWindow));
}

void TestWindowRows::widthIsTheWidthOfTheRows()
{
    // A width of exactly the text's keeps it on one row; a pixel less breaks
    // it at the space.
    const QByteArray text = "HI HELLO";
    const int width = QFontMetrics(mainWindowFont()).horizontalAdvance(QString::fromLatin1(text));
    QList<int> rows;
    for (const int textWidth : {0, width, width - 1})
        withWindowRows(text, textWidth, [&](TMemoStrings &lines) { rows << lines.Count(); });
    QCOMPARE(rows, (QList<int>{1, 1, 2}));
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TestWindowRows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowrows.moc"
