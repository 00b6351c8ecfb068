/*
 * Checks that applicationTitleFor drops the folders, cuts the name at its first dot and lowercases
 * what follows the first character, with one run per data row.
 */
#include "vcl/apptext.h"

#include <QTest>

class TestAppText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void applicationTitle_data();
    void applicationTitle();
};

// In `.hidden` the first dot comes first, so the cut leaves an empty title.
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

QTEST_GUILESS_MAIN(TestAppText)
#include "tst_apptext.moc"
