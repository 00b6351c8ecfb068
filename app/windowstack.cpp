/*
 * Asks the X server, over Qt's own connection, for the window manager's stacking list and turns
 * the part from the given window upwards into frames with a shown flag, which
 * placement::coveredInStack then judges. Each query waits for its reply, and a failed one yields
 * an empty value, so a window may vanish while the list is walked.
 */
#include "windowstack.h"

#include "placement/placement.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb allocates replies with malloc, so they must go back through free, not delete.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

class XServer {
public:
    explicit XServer(xcb_connection_t *connection)
        : c_(connection)
        , root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
    {
    }

    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char *name) const
    {
        // True asks for an existing atom only: a name nobody has registered gives None instead of
        // being created.
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, true, std::uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // A property of 32-bit values; empty when the window has none.
    std::vector<std::uint32_t> values(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c_, xcb_get_property(c_, false, window, property, type, 0, 4096), nullptr));
        // A missing property comes back with format 0, and a None atom makes the request fail;
        // both end here.
        if (!reply || reply->format != 32)
            return {};
        const auto *begin = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
        // The length is in bytes, so 16 of them make four values.
        return {begin, begin + xcb_get_property_value_length(reply.get()) / 4};
    }

    // The client area in the root window's coordinates; empty when the window is gone.
    QRect clientArea(xcb_window_t window) const
    {
        const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr));
        const Reply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr));
        if (!geometry || !origin)
            return {};
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }

private:
    xcb_connection_t *c_;
    xcb_window_t root_;
};

} // namespace

bool coveredByOtherWindows(const QWidget *window)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    const XServer display(x11->connection());
    const xcb_atom_t stacking = display.atom("_NET_CLIENT_LIST_STACKING");
    const xcb_atom_t extents = display.atom("_NET_FRAME_EXTENTS");
    const xcb_atom_t state = display.atom("_NET_WM_STATE");
    const xcb_atom_t hidden = display.atom("_NET_WM_STATE_HIDDEN");
    if (stacking == XCB_ATOM_NONE)
        return false;

    const auto self = std::uint32_t(window->winId());
    const std::vector<std::uint32_t> ids = display.values(display.root(), stacking, XCB_ATOM_WINDOW);
    std::vector<placement::StackedWindow> stack;
    bool above = false;  // only this window and those above it matter
    // The list runs from bottom to top, so windows before this one lie beneath it; if this one is
    // not listed, the stack stays empty.
    for (const std::uint32_t id : ids) {
        above = above || id == self;
        if (!above)
            continue;
        QRect frame = display.clientArea(id);
        const std::vector<std::uint32_t> border = display.values(id, extents, XCB_ATOM_CARDINAL);
        // A client area at (100, 120) of 400 x 300 with borders 1, 1, 24, 1 becomes a frame at
        // (99, 96) of 402 x 325.
        if (border.size() == 4)  // left, right, top, bottom
            frame.adjust(-int(border[0]), -int(border[2]), int(border[1]), int(border[3]));
        const std::vector<std::uint32_t> states = display.values(id, state, XCB_ATOM_ATOM);
        // Minimised windows stay in the stacking list, so the hidden state has to rule them out.
        const bool shown = !frame.isEmpty() && std::find(states.begin(), states.end(), hidden) == states.end();
        stack.push_back({id, frame, shown});
    }
    return placement::coveredInStack(stack, self);
}
