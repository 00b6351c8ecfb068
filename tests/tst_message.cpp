/*
 * Checks the size gauge, the question asked before saving too large a message, the table of memory
 * sizes and the full stop added to messages. A text is reduced to its data bytes, then to the
 * bytes needed, and that number is measured against the chosen memory.
 */
#include "message/error.h"
#include "message/message.h"

#include <QTest>

namespace {

// Has 41 characters before its break, so the gauge shows 42.
const QByteArray kStartupText("TYPE YOUR MESSAGE HERE OR LOAD A TXT FILE\r\n");

} // namespace

class TestMessage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gaugeAndSaveQuestion_data();
    void gaugeAndSaveQuestion();
    void memorySizesDoubleFrom256BTo64KiB();
    void fullStop_data();
    void fullStop();
};

void TestMessage::gaugeAndSaveQuestion_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("memory");
    QTest::addColumn<QString>("gauge");
    QTest::addColumn<bool>("over");
    QTest::newRow("empty editor") << QByteArray() << qsizetype(65536) << QStringLiteral("1 / 65536 bytes") << false;
    QTest::newRow("start-up text") << kStartupText << qsizetype(65536) << QStringLiteral("42 / 65536 bytes") << false;
    // The four break bytes inside and two at the end vanish: A and B are two bytes, plus one,
    // gives 3.
    QTest::newRow("line breaks add no byte")
        << QByteArray("A\r\n\r\nB\r\n") << qsizetype(65536) << QStringLiteral("3 / 65536 bytes") << false;
    // The limit itself is allowed: 255 + 1 = 256 is not over 256.
    QTest::newRow("just fits") << QByteArray(255, 'A') << qsizetype(256) << QStringLiteral("256 / 256 bytes") << false;
    QTest::newRow("300 characters over 256")
        << QByteArray(300, 'A') << qsizetype(256) << QStringLiteral("301 / 256 bytes") << true;
}

void TestMessage::gaugeAndSaveQuestion()
{
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, memory);
    QFETCH(QString, gauge);
    QFETCH(bool, over);
    const qsizetype needed = message::neededBytes(message::dataBytes(text).size());
    QCOMPARE(message::gaugeText(needed, memory), gauge);
    QCOMPARE(message::overMemory(needed, memory), over);
    // The question is compared with fixed numbers, so another row that goes over needs its own
    // expected text here.
    if (over)
        QCOMPARE(message::saveQuestion(needed, memory),
                 QStringLiteral("The message needs 301 bytes, but the chosen memory holds 256. Save anyway?"));
}

void TestMessage::memorySizesDoubleFrom256BTo64KiB()
{
    const auto &sizes = message::memorySizes();
    QCOMPARE(sizes.size(), std::size_t(9));
    // Each entry doubles the one before, from 256 << 0 to 256 << 8 = 65536.
    for (std::size_t i = 0; i < sizes.size(); ++i)
        QCOMPARE(sizes[i].bytes, qsizetype(256) << i);
    QCOMPARE(QLatin1String(sizes.front().caption), QLatin1String("256 B (24C02)"));
    QCOMPARE(QLatin1String(sizes[3].caption), QLatin1String("2 KiB (24C16, 2716)"));
    QCOMPARE(QLatin1String(sizes.back().caption), QLatin1String("64 KiB (27512)"));
}

// The rows turn on the last character's code: those above the full stop's 46 gain one, such as '/'
// (47) and ':' (58). Others, such as '-' (45) and ')' (41), stay, as does an empty message.
void TestMessage::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "File access denied" << "File access denied.";
    QTest::newRow("digit") << "I/O error 28" << "I/O error 28.";
    QTest::newRow("slash") << "Cannot open file /tmp/" << "Cannot open file /tmp/.";
    QTest::newRow("colon") << "Failed:" << "Failed:.";
    QTest::newRow("above 127") << "Cannot open file caf\u00E9" << "Cannot open file caf\u00E9.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("bracket") << "(key: 97)" << "(key: 97)";
    QTest::newRow("exclamation") << "Sorry!" << "Sorry!";
    QTest::newRow("space") << "Trailing " << "Trailing ";
    QTest::newRow("hyphen, code 45") << "A-" << "A-";
    QTest::newRow("empty") << "" << "";
}

void TestMessage::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(message::withFullStop(message), shown);
}

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestMessage)
#include "tst_message.moc"
