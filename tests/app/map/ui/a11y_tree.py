#!/usr/bin/python3
# a11y_tree.py: the accessibility tree of a running program (AT-SPI), one line a node:
# "role|name|showing|x,y,w,h" (screen coordinates, showing 1 or 0). Used by the real
# program's end-to-end runs to find page elements (buttons, links, balloons) and where
# they are on the screen.
# Usage: a11y_tree.py APP_NAME [--find ROLE NAME]   (--find: the first showing match's
#        centre as "x y", exit 1 when none)
import sys
import gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi


def walk(node, depth, out):
    if node is None or depth > 60:
        return
    try:
        role = node.get_role_name()
        name = (node.get_name() or '').replace('\n', ' ').replace('|', '/')
        states = node.get_state_set()
        showing = states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.VISIBLE)
        try:
            e = node.get_extents(Atspi.CoordType.SCREEN)
            box = (e.x, e.y, e.width, e.height)
        except Exception:
            box = (0, 0, 0, 0)
        out.append((role, name, 1 if showing else 0, box))
        for i in range(node.get_child_count()):
            walk(node.get_child_at_index(i), depth + 1, out)
    except Exception:
        return


def main():
    app_name = sys.argv[1]
    desktop = Atspi.get_desktop(0)
    out = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and (app.get_name() or '') == app_name:
            walk(app, 0, out)
    if len(sys.argv) >= 5 and sys.argv[2] == '--find':
        role, name = sys.argv[3], sys.argv[4]
        for r, n, showing, (x, y, w, h) in out:
            if r == role and n == name and showing and w > 0 and h > 0:
                print(x + w // 2, y + h // 2)
                return 0
        return 1
    for r, n, showing, box in out:
        print('%s|%s|%d|%d,%d,%d,%d' % ((r, n, showing) + box))
    return 0 if out else 1


sys.exit(main())
