#!/usr/bin/python3
# Reads the program's windows over AT-SPI, as a screen reader does, and checks
# what one would announce. Each command waits (up to X11_WAIT_SECONDS) for
# what it expects, then exits 0, or prints what it found and exits 1.
#
#   accessibility.py gauge PID TEXT
#       the main window has a label child named TEXT: the memory gauge
#   accessibility.py preview PID SHOWN CHECK...
#       the preview's controls are named by their labels, its matrix is named
#       "Sign" and described as showing SHOWN, the checks are labels, one a
#       check, in this order; View > Sign preview is checked
#   accessibility.py closed PID
#       View > Sign preview is not checked
#   accessibility.py named PID ROLE NAME
#       a window of the program holds a ROLE (an AT-SPI role name, such as
#       "text" or "progress bar") named NAME
#   accessibility.py labelled PID ROLE
#       a window of the program holds a ROLE named by a label beside it:
#       its name is the text of a label of the same window
#   accessibility.py focused PID ROLE NAME
#       the object with the keyboard focus is a ROLE named NAME
#   accessibility.py where PID ROLE NAME
#       as named, and prints "X Y WIDTH HEIGHT" of it on the screen
import os
import sys
import time

import pyatspi
from gi.repository import GLib

MAIN_TITLE = "Scrolling message HEX file creator"
WAIT_SECONDS = float(os.environ.get("X11_WAIT_SECONDS", "15"))


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    raise LookupError(f"no application with pid {pid} on the accessibility bus")


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def find_all(node, wanted):
    found = []
    stack = [node]
    while stack:
        current = stack.pop()
        if current is None:
            continue
        if wanted(current):
            found.append(current)
        stack.extend(reversed(children(current)))
    return found


def window(app, title):
    for frame in children(app):
        if frame.getRoleName() == "frame" and frame.name == title:
            return frame
    raise LookupError(f'no window "{title}"')


def role_names(node, role):
    return [n.name for n in find_all(node, lambda n: n.getRoleName() == role)]


def menu_item(app, name):
    items = find_all(window(app, MAIN_TITLE),
                     lambda n: n.name == name and n.getRoleName() in ("menu item", "check menu item"))
    if not items:
        raise LookupError(f'no menu item "{name}"')
    return items[0]


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def gauge(app, text):
    main = window(app, MAIN_TITLE)
    labels = [c.name for c in children(main) if c.getRoleName() == "label"]
    assert labels == [text], f"labels of the main window: {labels}, not the gauge's {text!r}"


def preview(app, shown, checks):
    frame = window(app, "Sign preview")
    combos = role_names(frame, "combo box")
    assert combos == ["Rows", "Colour", "Font", "Code page"], f"combo boxes: {combos}"
    # Each box's value is read too, as its text.
    values = [n.queryText().getText(0, -1) for n in find_all(frame, lambda n: n.getRoleName() == "combo box")]
    assert values == ["8", "Red", "Built-in 5\u00d77", "Windows-1252"], f"combo box values: {values}"
    editors = [n.name for n in find_all(window(app, MAIN_TITLE), lambda n: n.getRoleName() == "text")]
    assert editors == ["Message"], f"the editor's name: {editors}"
    spins = role_names(frame, "spin button")
    assert spins == ["Columns", "Speed", "Size", "First row"], f"spin buttons: {spins}"
    buttons = role_names(frame, "push button")
    assert buttons == ["Pause", "Restart", "Step back", "Step forward", "Export font..."], f"buttons: {buttons}"
    matrix = find_all(frame, lambda n: n.getRoleName() == "animation")
    assert [m.name for m in matrix] == ["Sign"], f"animations: {[m.name for m in matrix]}"
    assert matrix[0].description == f"Shows: {shown}", f"the sign's description: {matrix[0].description!r}"
    areas = find_all(frame, lambda n: n.name == "Message checks")
    assert len(areas) == 1, "no area named Message checks"
    listed = role_names(areas[0], "label")
    assert listed == checks, f"checks: {listed}"
    assert checked(menu_item(app, "Sign preview")), "View > Sign preview is not checked while the preview is open"


def closed(app):
    assert not checked(menu_item(app, "Sign preview")), "View > Sign preview is checked with the preview closed"


def named(app, role, name):
    found = [n for frame in children(app) for n in find_all(frame, lambda n: n.getRoleName() == role)]
    names = [n.name for n in found]
    assert name in names, f'no {role} named "{name}": {names}'
    return found[names.index(name)]


def labelled(app, role):
    for frame in children(app):
        labels = role_names(frame, "label")
        for name in role_names(frame, role):
            assert name and name in labels, f'the {role} is named "{name}", no label of its window: {labels}'
            return
    raise LookupError(f"no {role}")


def focused(app, role, name):
    found = [(n.getRoleName(), n.name) for frame in children(app)
             for n in find_all(frame, lambda n: n.getState().contains(pyatspi.STATE_FOCUSED))]
    assert (role, name) in found, f'the focus is on {found}, not a {role} "{name}"'


def where(app, role, name):
    extents = named(app, role, name).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    assert extents.width > 0 and extents.height > 0, f'the {role} "{name}" has no size'
    print(extents.x, extents.y, extents.width, extents.height)


def main(argv):
    command, pid, rest = argv[1], int(argv[2]), argv[3:]
    check = {
        "gauge": lambda app: gauge(app, rest[0]),
        "preview": lambda app: preview(app, rest[0], rest[1:]),
        "closed": closed,
        "named": lambda app: named(app, rest[0], rest[1]),
        "where": lambda app: where(app, rest[0], rest[1]),
        "labelled": lambda app: labelled(app, rest[0]),
        "focused": lambda app: focused(app, rest[0], rest[1]),
    }[command]
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        try:
            check(application(pid))
            return 0
        except (AssertionError, LookupError, GLib.Error) as failure:
            if time.monotonic() > deadline:
                print(f"FAIL: {command}: {failure}", file=sys.stderr)
                return 1
        time.sleep(0.1)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
