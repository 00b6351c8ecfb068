#pragma once
// What assistive technology (a screen reader, over AT-SPI on Linux) is told
// about the windows beyond what Qt's own interfaces tell it: Qt's menu bar
// exposes its menus only, so the memory gauge in its corner is made a child
// of the main window, a label whose name is its text; a combo box with an
// accessible name of its own is announced by that name, not by its current
// item; the sign preview is a window and its matrix an animation.

// Installs the interfaces once; later calls do nothing.
void installAccessibleInterfaces();
