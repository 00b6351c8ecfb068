#include "message/error.h"
#include "vcl/apptext.h"

#include <QTest>

using message::withFullStop;

class TestAppText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void applicationTitle_data();
    void applicationTitle();
    void fullStop_data();
    void fullStop();
};

void TestAppText::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("this program") << "/usr/bin/scrollhex" << "scrollhex";
    QTest::newRow("cut before the first dot") << "C:/TOOLS/SIGN.TOOL.EXE" << "Sign";
    QTest::newRow("first character as written") << "./scrollHEX.bin" << "scrollhex";
    QTest::newRow("relative") << "Project1" << "Project1";
    QTest::newRow("hidden file") << "/opt/.hidden" << "";
}

void TestAppText::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleFor(path), title);
}

void TestAppText::fullStop_data()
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

void TestAppText::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(message), shown);
}

QTEST_GUILESS_MAIN(TestAppText)
#include "tst_apptext.moc"
