#!/usr/bin/python3
# a11y_tree.py: reads the accessibility tree of a running program over the AT-SPI bus
# (as a screen reader does) and checks that every button the user can see has a name,
# and that each tool-bar tip of the English string table names one of them.
# Usage: a11y_tree.py PID EN_PO [DEADLINE_SECONDS]   exit 0: all named
import re
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

BUTTONS = {Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON}


def tool_tips(po):
    """The texts of the tool-bar keys ("tool:<id>") of a string table."""
    text = open(po, encoding="utf-8").read()
    return set(re.findall(r'msgctxt "tool:\d+"\nmsgid "[^"]*"\nmsgstr "([^"]*)"', text))


def application(pid, deadline):
    while time.time() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.3)
    return None


def buttons(node, out, depth=0):
    if node is None or depth > 60:
        return
    states = node.get_state_set()
    if not states.contains(Atspi.StateType.SHOWING) and depth > 2:
        return
    if node.get_role() in BUTTONS:
        out.append(node)
    for i in range(node.get_child_count()):
        buttons(node.get_child_at_index(i), out, depth + 1)


def main():
    pid, po = int(sys.argv[1]), sys.argv[2]
    deadline = time.time() + (float(sys.argv[3]) if len(sys.argv) > 3 else 60)
    app = application(pid, deadline)
    if app is None:
        print("the program is not on the accessibility bus")
        return 1
    wanted = tool_tips(po)
    while True:
        found = []
        buttons(app, found)
        names = [b.get_name() for b in found]
        missing = wanted - set(names)
        unnamed = [b for b in found if not b.get_name()]
        if not missing and not unnamed and found:
            print("%d named buttons, among them the %d tool-bar tips" % (len(found), len(wanted)))
            return 0
        if time.time() > deadline:
            print("buttons: %s" % sorted(n for n in names if n))
            print("tool-bar tips without a button: %s" % sorted(missing))
            for b in unnamed:
                parent = b.get_parent()
                print("unnamed %s in %s %r" % (b.get_role_name(), parent.get_role_name() if parent else "-",
                                              parent.get_name() if parent else ""))
            return 1
        time.sleep(0.5)


if __name__ == "__main__":
    sys.exit(main())
