#include "sign/scrollclock.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// A clock that moves only when the test moves it.
class TestClock : public sign::Clock {
public:
    std::chrono::nanoseconds time = 12345s;  // any start will do
    std::chrono::nanoseconds now() const override { return time; }
};

// Ticks as a timer of the preview's interval gives them, each late by up to
// `maxLate` (spread evenly, repeatably), until `duration` has passed; the
// columns the clock hands out on the way.
long runFor(sign::ScrollClock &clock, TestClock &time, int speed, std::chrono::nanoseconds duration,
            std::chrono::microseconds maxLate)
{
    const std::chrono::nanoseconds end = time.time + duration;
    long columns = 0;
    for (long tick = 0; time.time < end; ++tick) {
        const auto late = std::chrono::microseconds(maxLate.count() ? (tick * 7919) % (maxLate.count() + 1) : 0);
        time.time = std::min(end, time.time + std::chrono::milliseconds(sign::ScrollClock::tickMs(speed)) + late);
        columns += clock.take();
    }
    return columns;
}

} // namespace

class TestScrollClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anySpeedHoldsWithinOnePercentOverTenSeconds_data();
    void anySpeedHoldsWithinOnePercentOverTenSeconds();
    void aNewSpeedCountsFromWhenItIsSet();
    void startingAgainOwesNothing();
    void ticksComeAtLeastOnceAColumn();
};

void TestScrollClock::anySpeedHoldsWithinOnePercentOverTenSeconds_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("maxLateUs");
    for (const int speed : {1, 7, 30, 139, 150, 186, 199, 200}) {
        QTest::addRow("%d columns/s, on time", speed) << speed << 0;
        QTest::addRow("%d columns/s, up to 3 ms late", speed) << speed << 3000;
    }
}

void TestScrollClock::anySpeedHoldsWithinOnePercentOverTenSeconds()
{
    QFETCH(int, speed);
    QFETCH(int, maxLateUs);
    TestClock time;
    sign::ScrollClock clock(time);
    clock.start(speed);
    const long columns = runFor(clock, time, speed, 10s, std::chrono::microseconds(maxLateUs));
    // Whole columns: all of them after exactly ten seconds.
    QCOMPARE(columns, 10L * speed);
}

void TestScrollClock::aNewSpeedCountsFromWhenItIsSet()
{
    TestClock time;
    sign::ScrollClock clock(time);
    clock.start(30);
    long columns = runFor(clock, time, 30, 5s, 2000us);
    clock.setSpeed(200);
    columns += runFor(clock, time, 200, 5s, 2000us);
    QCOMPARE(columns, 5L * 30 + 5L * 200);
}

void TestScrollClock::startingAgainOwesNothing()
{
    TestClock time;
    sign::ScrollClock clock(time);
    clock.start(10);
    time.time += 950ms;
    QCOMPARE(clock.take(), 9L);  // half a column owed
    clock.start(10);
    time.time += 50ms;
    QCOMPARE(clock.take(), 0L);
    time.time += 50ms;
    QCOMPARE(clock.take(), 1L);
}

// At every speed the timer fires at least once a column, and not more
// often than whole milliseconds need; a speed below the range counts as its least.
void TestScrollClock::ticksComeAtLeastOnceAColumn()
{
    for (int speed = sign::kMinSpeed; speed <= sign::kMaxSpeed; ++speed) {
        const int ms = sign::ScrollClock::tickMs(speed);
        QVERIFY2(ms >= 1 && ms * speed <= 1000, qPrintable(QStringLiteral("%1 columns/s: %2 ms").arg(speed).arg(ms)));
        QVERIFY2((ms + 1) * speed > 1000, qPrintable(QStringLiteral("%1 columns/s: %2 ms").arg(speed).arg(ms)));
    }
    QCOMPARE(sign::ScrollClock::tickMs(0), sign::ScrollClock::tickMs(sign::kMinSpeed));
}

QTEST_GUILESS_MAIN(TestScrollClock)
#include "tst_scrollclock.moc"
