/*
 * Turns elapsed time into whole columns: catchUp() books the time since `last_` into `owed_` at
 * the current speed, and take() pays out the whole columns.
 */
#include "scrollclock.h"

#include <algorithm>

namespace sign {

namespace {

constexpr std::int64_t kColumn = 1'000'000'000;  // column-nanoseconds: one column at one column a second

} // namespace

std::chrono::nanoseconds SteadyClock::now() const
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

ScrollClock::ScrollClock()
    : clock_(steady_)
{
}

ScrollClock::ScrollClock(const Clock &clock)
    : clock_(clock)
{
}

void ScrollClock::start(int columnsPerSecond)
{
    speed_ = std::max(1, columnsPerSecond);
    last_ = clock_.now();
    owed_ = 0;
}

void ScrollClock::catchUp()
{
    const std::chrono::nanoseconds now = clock_.now();
    owed_ += (now - last_).count() * speed_;
    last_ = now;
}

void ScrollClock::setSpeed(int columnsPerSecond)
{
    catchUp();
    speed_ = std::max(1, columnsPerSecond);
}

long ScrollClock::take()
{
    catchUp();
    const std::int64_t columns = owed_ / kColumn;
    // At 30 columns a second, 50 ms owe 1.5 * 10^9: one column goes out and half a column stays
    // owed.
    owed_ -= columns * kColumn;
    return long(columns);
}

int ScrollClock::tickMs(int columnsPerSecond)
{
    // Whole division rounds down: 30 columns a second give 33 ms.
    return std::max(1, 1000 / std::max(1, columnsPerSecond));
}

} // namespace sign
