#include "sign/checks.h"

#include <QTest>

class TestSignChecks : public QObject {
    Q_OBJECT
private Q_SLOTS:
};

QTEST_GUILESS_MAIN(TestSignChecks)
#include "tst_signchecks.moc"
