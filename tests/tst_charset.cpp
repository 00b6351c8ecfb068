/*
 * Checks the one-byte character set that messages are kept in, here Windows-1252 with its five
 * undefined codes kept as control characters, and the filter that brings any text into that set.
 */
#include "message/charset.h"

#include <QTest>

class TestCharset : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyCodeRoundTrips();
    void windows1252AndItsGaps_data();
    void windows1252AndItsGaps();
    void sanitize_data();
    void sanitize();
};

void TestCharset::everyCodeRoundTrips()
{
    QByteArray all;
    // Starts at 1, since a NUL ends the text.
    for (int c = 1; c < 256; ++c)
        all += char(c);
    const QString text = message::decode(all);
    QCOMPARE(text.size(), all.size());
    QCOMPARE(message::encode(text), all);
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 255); // no two codes share a character
}

void TestCharset::windows1252AndItsGaps_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("unicode");
    QTest::newRow("A") << 0x41 << 0x41;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    // Each undefined code stands for the character of its own number, so it survives decoding and
    // encoding.
    QTest::newRow("undefined 81") << 0x81 << 0x81;
    QTest::newRow("undefined 8D") << 0x8D << 0x8D;
    QTest::newRow("undefined 8F") << 0x8F << 0x8F;
    QTest::newRow("undefined 90") << 0x90 << 0x90;
    QTest::newRow("undefined 9D") << 0x9D << 0x9D;
    QTest::newRow("Y diaeresis") << 0x9F << 0x178;
    QTest::newRow("no-break space") << 0xA0 << 0xA0;
    QTest::newRow("e acute") << 0xE9 << 0xE9;
}

void TestCharset::windows1252AndItsGaps()
{
    QFETCH(int, code);
    QFETCH(int, unicode);
    QCOMPARE(int(message::toChar(uchar(code)).unicode()), unicode);
    QCOMPARE(message::toCode(QChar(char16_t(unicode))), code);
}

void TestCharset::sanitize_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("kept") << QStringLiteral("AB c\u20AC\u00E9\t") << QStringLiteral("AB c\u20AC\u00E9\t");
    // CR LF is one break, so "A\r\nB" becomes "A\nB" without an empty line between.
    QTest::newRow("line breaks") << QStringLiteral("A\r\nB\rC\nD\u2028E\u2029F") << QStringLiteral("A\nB\nC\nD\nE\nF");
    QTest::newRow("outside the set") << QStringLiteral("A\u2713B\u0100") << QStringLiteral("A?B?");
    // The emoji is two UTF-16 units but gives one "?".
    QTest::newRow("surrogate pair is one character") << QStringLiteral("A\U0001F600B") << QStringLiteral("A?B");
    // The length of 5 carries the text past its NUL into the QString; sanitize then has to cut it
    // there.
    QTest::newRow("NUL ends the text") << QString::fromUtf16(u"AB\0CD", 5) << QStringLiteral("AB");
}

void TestCharset::sanitize()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(message::sanitize(input), expected);
}

QTEST_GUILESS_MAIN(TestCharset)
#include "tst_charset.moc"
