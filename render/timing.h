#pragma once
// When each frame of an animation of the sign shows, in GIF's hundredths
// of a second.
//
// The sign moves one column every 1/speed seconds. A GIF's delays are whole
// hundredths, so each column's time is rounded from the loop's start rather
// than one delay at a time: what one delay rounds off, the next one makes up,
// and the whole loop lasts its true time to within 5 ms. Viewers (the web
// browsers above all) hold a frame shorter than kMinCentiseconds for a tenth
// of a second, so above 50 columns a second a frame shows the column due at
// its time and the columns between are passed over, as a screen that shows
// the sign at a fixed rate passes them over too.

#include <vector>

namespace render {

// The shortest delay viewers keep: 2 hundredths.
constexpr int kMinCentiseconds = 2;

struct FrameTime {
    long column = 0;       // loop columns moved since the start
    int centiseconds = 0;  // how long it shows
};

// The frames of one loop of `loopColumns` (1 and up) columns at
// `columnsPerSecond` (1 to 200): the first at column 0, each later one at the
// first column due kMinCentiseconds or more after it; their delays add up
// to the loop's time in whole hundredths, rounded.
std::vector<FrameTime> frameTimes(long loopColumns, int columnsPerSecond);

} // namespace render
