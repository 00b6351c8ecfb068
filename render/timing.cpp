#include "timing.h"

#include <cassert>

namespace render {

std::vector<FrameTime> frameTimes(long loopColumns, int columnsPerSecond)
{
    assert(loopColumns >= 1 && columnsPerSecond >= 1);
    const long long speed = columnsPerSecond;
    // Column c's time from the loop's start, 100 c / speed hundredths, a half rounded up.
    auto due = [speed](long c) { return (200 * (long long)c + speed) / (2 * speed); };
    std::vector<FrameTime> frames;
    frames.reserve(std::size_t(loopColumns));
    long shown = 0;
    long long shownAt = 0;
    for (long c = 1; c < loopColumns; ++c) {
        const long long at = due(c);
        if (at - shownAt < kMinCentiseconds)
            continue;
        frames.push_back({shown, int(at - shownAt)});
        shown = c;
        shownAt = at;
    }
    const long long rest = due(loopColumns) - shownAt;
    // A last frame too short to show: the one before it holds on instead.
    if (rest >= kMinCentiseconds || frames.empty())
        frames.push_back({shown, int(rest)});
    else
        frames.back().centiseconds += int(rest);
    return frames;
}

} // namespace render
