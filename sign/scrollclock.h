#pragma once
// How far a scrolling sign has moved, from the time that passed on a
// monotonic clock rather than from the number of timer ticks: a timer's
// interval is whole milliseconds and each tick comes a little late, so a
// column a tick would run 200 columns a second at about 186 and 150 at 139.
// Columns are handed out whole; the fraction of a column carries over to the
// next take, so no time is lost however the ticks fall.
//
//   ScrollClock clock;          // std::chrono::steady_clock
//   clock.start(30);            // 30 columns a second from now
//   ... every ScrollClock::tickMs(30) ms:
//   offset += clock.take();     // 0, 1 or more whole columns

#include <chrono>
#include <cstdint>

namespace sign {

// Columns a second a sign scrolls at.
constexpr int kMinSpeed = 1;
constexpr int kMaxSpeed = 200;

// Where the time comes from, so that a test can set it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::nanoseconds now() const = 0;
};

// std::chrono::steady_clock.
class SteadyClock : public Clock {
public:
    std::chrono::nanoseconds now() const override;
};

class ScrollClock {
public:
    // `clock` must outlive this; by default a SteadyClock of its own.
    ScrollClock();
    explicit ScrollClock(const Clock &clock);

    // Counts from now at `columnsPerSecond` (1 and up), nothing owed.
    void start(int columnsPerSecond);
    // From now on at `columnsPerSecond`; the time so far counts at the speed it had.
    void setSpeed(int columnsPerSecond);
    // Whole columns passed since the start or the last take.
    long take();

    // The interval to take at, in whole milliseconds: never longer than a
    // column, so that each column shows as soon as the timer allows.
    static int tickMs(int columnsPerSecond);

private:
    void catchUp();

    SteadyClock steady_;
    const Clock &clock_;
    std::chrono::nanoseconds last_{};
    std::int64_t owed_ = 0;  // column-nanoseconds passed and not yet taken: a column is 10^9
    int speed_ = 1;
};

} // namespace sign
