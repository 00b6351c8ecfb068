#pragma once
// Where the program's windows go on a screen, as arithmetic over rectangles:
// the main window's place, and the sign preview's beside it. Every rectangle
// is a window's frame (title bar and borders included) in the desktop's
// coordinates; `area` is the part of a screen that windows may take (the
// screen less its panels, QScreen::availableGeometry()).

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

namespace placement {

// `frame` moved just enough to lie wholly inside `area`; along a side where
// the area is the smaller, at the area's left or top edge.
QRect keptInside(const QRect &area, const QRect &frame);

// Where the main window goes: `preferred` where that fits the area, else
// moved just enough to be wholly visible (or to the area's left or top edge
// where the area is smaller than the window). Its size never changes, so
// neither do the editor's rows.
QPoint mainWindowPosition(const QRect &area, const QRect &preferred);

// Pixels between the main window and the preview beside it.
constexpr int kGap = 8;

// Where a preview frame of `size` goes next to the main window's frame
// `main`: beside it on the first side where it lies wholly inside the area,
// in the order right, left, below, above, aligned with the main window's top
// (right, left) or left edge (below, above) as far as the area allows. With
// no room on any side it goes over the main window, in the area's
// bottom-right corner: what it covers is the end of the editor's rows, while
// the menu bar, the gauge and the start of the text stay in view.
QPoint previewPosition(const QRect &area, const QRect &main, const QSize &size);

// Where the preview goes each time it opens: where the user moved it while
// it was last open (`movedTo`, its frame's top-left corner there) as long as
// a frame of `size` there lies wholly inside the area and does not cover the
// main window; else anew, as previewPosition() places it. A place the user
// chose before the main window moved must not end up over the editor.
QPoint previewOpeningPosition(const QRect &area, const QRect &main, const QSize &size,
                              const std::optional<QPoint> &movedTo);

// A window as the window manager stacks it: its id, its frame, and whether
// it is on the screen at all (not minimised, not hidden).
struct StackedWindow {
    std::uint32_t id;
    QRect frame;
    bool shown;
};

// Whether a window shown above window `id` in `stack` (bottom first, as the
// window manager's _NET_CLIENT_LIST_STACKING) overlaps its frame; false
// when `id` is not in the stack.
bool coveredInStack(const std::vector<StackedWindow> &stack, std::uint32_t id);

} // namespace placement
