/*
 * Checks how a file's bytes become the editor's text, where line breaks are CR LF and the first
 * NUL byte ends the text, and how the bytes lost after that NUL are counted and reported. Both
 * tests take their rows from the matching _data slot.
 */
#include "files/linebreaks.h"

#include <QTest>

class TestLineBreaks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toEditorText_data();
    void toEditorText();
    void nulEndSaysWhatIsLeftOut_data();
    void nulEndSaysWhatIsLeftOut();
};

void TestLineBreaks::toEditorText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("LF") << QByteArray("AB\nCD") << QByteArray("AB\r\nCD");
    QTest::newRow("lone CR") << QByteArray("AB\rCD\r") << QByteArray("AB\r\nCD\r\n");
    QTest::newRow("CR LF stays") << QByteArray("AB\r\nCD\r\n") << QByteArray("AB\r\nCD\r\n");
    // Only CR followed by LF is a pair; in the opposite order each byte is a break of its own.
    QTest::newRow("LF CR is two breaks") << QByteArray("A\n\rB") << QByteArray("A\r\n\r\nB");
    QTest::newRow("CR CR LF") << QByteArray("A\r\r\nB") << QByteArray("A\r\n\r\nB");
    // The explicit size is needed: without it QByteArray would stop at the NUL and the row would
    // test plain "AB".
    QTest::newRow("NUL ends the text") << QByteArray("AB\0CD\n", 6) << QByteArray("AB");
    // The CR is completed to CR LF although a NUL follows it; the LF beyond the NUL plays no part.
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

void TestLineBreaks::nulEndSaysWhatIsLeftOut_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qsizetype>("nulByte");
    QTest::addColumn<qsizetype>("leftOut");
    QTest::addColumn<QString>("text");
    // A null string marks rows with no message to compare.
    const QString none;
    QTest::newRow("no NUL") << QByteArray("AB\nCD") << qsizetype(0) << qsizetype(0) << none;
    // The position counts from 1, leaving 0 to mean no NUL, so the bytes left out are the size
    // less the position: 6 - 3 = 3.
    QTest::newRow("in the middle") << QByteArray("AB\0CD\n", 6) << qsizetype(3) << qsizetype(3)
                                   << "the text ends at a NUL byte (byte 3); 3 bytes after it are left out";
    QTest::newRow("first") << QByteArray("\0AB", 3) << qsizetype(1) << qsizetype(2)
                           << "the text ends at a NUL byte (byte 1); 2 bytes after it are left out";
    QTest::newRow("one byte after it") << QByteArray("AB\0C", 4) << qsizetype(3) << qsizetype(1)
                                       << "the text ends at a NUL byte (byte 3); 1 byte after it is left out";
    // A later NUL counts as an ordinary byte left out: 4 - 2 = 2.
    QTest::newRow("the first of two") << QByteArray("A\0B\0", 4) << qsizetype(2) << qsizetype(2)
                                      << "the text ends at a NUL byte (byte 2); 2 bytes after it are left out";
    QTest::newRow("last: nothing left out") << QByteArray("AB\0", 3) << qsizetype(3) << qsizetype(0) << none;
}

void TestLineBreaks::nulEndSaysWhatIsLeftOut()
{
    QFETCH(QByteArray, file);
    QFETCH(qsizetype, nulByte);
    QFETCH(qsizetype, leftOut);
    QFETCH(QString, text);
    const files::NulEnd end = files::nulEnd(file);
    QCOMPARE(end.nulByte, nulByte);
    QCOMPARE(end.leftOut, leftOut);
    // isNull() tells a row without a message from one that expects an empty text.
    if (!text.isNull())
        QCOMPARE(files::nulEndText(end), text);
}

QTEST_GUILESS_MAIN(TestLineBreaks)
#include "tst_linebreaks.moc"
