#pragma once
// What the window manager of an X display knows of how windows lie over
// each other, as placement::coveredInStack needs it.

class QWidget;

// Whether a window that the window manager stacks above `window` (a shown
// top-level widget) overlaps it on the screen, frames included, so that part
// of it is hidden. False where that cannot be known: not on X, or a window
// manager that keeps no _NET_CLIENT_LIST_STACKING.
bool coveredByOtherWindows(const QWidget *window);
