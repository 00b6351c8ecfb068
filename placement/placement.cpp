/*
 * Computes window positions from rectangles alone. keptBetween() clamps one axis, keptInside()
 * applies it to both, and previewPosition() uses it to align the preview before testing the four
 * sides. previewOpeningPosition() tries a remembered place first and falls back on
 * previewPosition().
 */
#include "placement.h"

#include <algorithm>

namespace placement {

namespace {

// The start of a span of `size` at `preferred`, moved into [low, high]; the
// low end wins when the span is longer than the range.
int keptBetween(int preferred, int size, int low, int high)
{
    // `high` is inclusive, hence the + 1: a size of 300 at 900 in [0, 999] starts at min(900, 700)
    // = 700. A size of 1200 gives -200, which max() lifts to 0.
    return std::max(low, std::min(preferred, high + 1 - size));
}

} // namespace

QRect keptInside(const QRect &area, const QRect &frame)
{
    return QRect(QPoint(keptBetween(frame.left(), frame.width(), area.left(), area.right()),
                        keptBetween(frame.top(), frame.height(), area.top(), area.bottom())),
                 frame.size());
}

QPoint mainWindowPosition(const QRect &area, const QRect &preferred)
{
    return keptInside(area, preferred).topLeft();
}

QPoint previewPosition(const QRect &area, const QRect &main, const QSize &size)
{
    const int besideY = keptBetween(main.top(), size.height(), area.top(), area.bottom());
    const int besideX = keptBetween(main.left(), size.width(), area.left(), area.right());
    // QRect::right() and bottom() are the last pixel inside, so + 1 steps out before the gap.
    const QPoint sides[] = {
        {main.right() + 1 + kGap, besideY},
        {main.left() - kGap - size.width(), besideY},
        {besideX, main.bottom() + 1 + kGap},
        {besideX, main.top() - kGap - size.height()},
    };
    for (const QPoint &at : sides)
        if (area.contains(QRect(at, size)))
            return at;
    // keptInside() alters this corner place when the preview is larger than the area, keeping its
    // left or top edge in view.
    return keptInside(area, QRect(area.bottomRight() - QPoint(size.width(), size.height()) + QPoint(1, 1), size))
        .topLeft();
}

QPoint previewOpeningPosition(const QRect &area, const QRect &main, const QSize &size,
                              const std::optional<QPoint> &movedTo)
{
    if (movedTo) {
        const QRect kept(*movedTo, size);
        if (area.contains(kept) && !kept.intersects(main))
            return *movedTo;
    }
    return previewPosition(area, main, size);
}

bool coveredInStack(const std::vector<StackedWindow> &stack, std::uint32_t id)
{
    const auto self = std::find_if(stack.begin(), stack.end(), [id](const StackedWindow &w) { return w.id == id; });
    if (self == stack.end())
        return false;
    // Starts after the window itself, since a later entry in the list lies above it.
    return std::any_of(self + 1, stack.end(),
                       [&](const StackedWindow &w) { return w.shown && w.frame.intersects(self->frame); });
}

} // namespace placement
