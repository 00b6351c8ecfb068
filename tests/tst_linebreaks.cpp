#include "files/linebreaks.h"

#include <QTest>

class TestLineBreaks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toEditorText_data();
    void toEditorText();
};

void TestLineBreaks::toEditorText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("LF") << QByteArray("AB\nCD") << QByteArray("AB\r\nCD");
    QTest::newRow("lone CR") << QByteArray("AB\rCD\r") << QByteArray("AB\r\nCD\r\n");
    QTest::newRow("CR LF stays") << QByteArray("AB\r\nCD\r\n") << QByteArray("AB\r\nCD\r\n");
    QTest::newRow("LF CR is two breaks") << QByteArray("A\n\rB") << QByteArray("A\r\n\r\nB");
    QTest::newRow("CR CR LF") << QByteArray("A\r\r\nB") << QByteArray("A\r\n\r\nB");
    QTest::newRow("NUL ends the text") << QByteArray("AB\0CD\n", 6) << QByteArray("AB");
    QTest::newRow("CR before a NUL") << QByteArray("AB\r\0\n", 5) << QByteArray("AB\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("high bytes kept") << QByteArray("\xE9\x80\xFF") << QByteArray("\xE9\x80\xFF");
}

void TestLineBreaks::toEditorText()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    QCOMPARE(files::toEditorText(file), text);
}

QTEST_GUILESS_MAIN(TestLineBreaks)
#include "tst_linebreaks.moc"
