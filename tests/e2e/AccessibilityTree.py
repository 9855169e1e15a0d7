# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader finds of the program, read over AT-SPI from its accessibility tree.

    AccessibilityTree.py VIEW [PICTURE]

VIEW is what is on screen: quick-start, main or popup (PICTURE: the opened picture's file name,
if one is open), open-dialog or about. The check passes when every node the view lists is in
the tree with its role and name, and every control of the program's own windows there has a
name; the tree is read again until it does, for some seconds, since it follows the screen with
a delay. On failure the program's tree is printed.
"""

import sys
import time

import pyatspi

PROGRAM = "VELDRA Tessival Duvuzizov"

# Roles whose nodes need no name of their own: they hold or separate named ones.
UNNAMED_ROLES = {"filler", "separator", "scroll bar", "redundant object"}


def caption(picture):
    return f"{PROGRAM} - {picture}" if picture else PROGRAM


def main_window(picture):
    frame = ("frame", caption(picture))
    menus = [
        ("File", "Open..."),
        ("View", "Toggle Full Screen Mode"),
        ("Creative Tessival Strategies", "01 Serialization"),
        ("Help", "About..."),
    ]
    chains = [[frame, ("canvas", caption(picture))], [frame, ("menu bar", "Menu bar")]]
    for title, item in menus:
        chains.append([frame, ("menu bar", "Menu bar"), ("menu item", title),
                       ("popup menu", title), ("menu item", item)])
    return frame, chains


def popup(picture):
    frame = ("frame", caption(picture))
    chains = [[frame, ("popup menu", "Menu"), ("menu item", "Minimize")]]
    for title in ("File", "View", "Creative Tessival Strategies", "Help"):
        chains.append([frame, ("popup menu", "Menu"), ("menu item", title)])
    return ("popup menu", "Menu"), chains


def quick_start():
    window = ("dialog", "Starting the Tessival Duvuzizov")
    panel = ("frame", "Starting the Tessival Duvuzizov")
    controls = [("image", "VELDRA logo"), ("label", PROGRAM), ("label", "Version 1.8"),
                ("text", "Keys"), ("check box", "Don't show"), ("link", "HELP"),
                ("push button", "Exit")]
    return window, [[window, panel, control] for control in controls]


def about():
    window = ("dialog", "About VELDRA")
    panel = ("frame", "About VELDRA")
    controls = [("image", "VELDRA logo"), ("label", PROGRAM), ("label", "Version 1.8"),
                ("label", "Licence: GPL-3.0-or-later"), ("link", "help.html")]
    return window, [[window, panel, c] for c in controls] + [[window, ("push button", "Done")]]


def open_dialog():
    window = ("dialog", "Open Image File")
    panel = ("frame", "Preview")
    controls = [("label", "Previewed file"), ("label", "Preview picture"),
                ("check box", "Preview"), ("label", "Picture size")]
    return panel, [[window, panel, control] for control in controls]


def describe(node):
    return f"[{node.getRoleName()}] {node.name!r}"


def children(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


def matches(node, role, name):
    return node.getRoleName() == role and node.name == name


def find_chain(top, chain):
    """The last node of chain, each found below the one before; None where one is missing."""
    node = top
    for role, name in chain:
        node = next((d for d in descendants(node) if matches(d, role, name)), None)
        if node is None:
            return None
    return node


def unnamed_below(node):
    return [describe(d) for d in [node, *descendants(node)]
            if not d.name and d.getRoleName() not in UNNAMED_ROLES]


def program(desktop):
    return next((app for app in children(desktop) if app.name == "VELDRA"), None)


def print_tree(node, depth=0):
    print("  " * depth + describe(node))
    if depth < 8:
        for child in children(node):
            print_tree(child, depth + 1)


def check(view, picture):
    named, chains = {
        "main": lambda: main_window(picture),
        "popup": lambda: popup(picture),
        "quick-start": quick_start,
        "about": about,
        "open-dialog": open_dialog,
    }[view]()
    app = program(pyatspi.Registry.getDesktop(0))
    if app is None:
        return None, ["the program is not on the accessibility bus"]
    faults = [" > ".join(f"{r} {n!r}" for r, n in chain) + ": missing"
              for chain in chains if find_chain(app, chain) is None]
    # Every control of the window the view names (or of the panel, in Qt's file dialog) is named.
    if not faults:
        whole = next((d for d in descendants(app) if matches(d, *named)), None)
        faults += [f"no name: {node}" for node in unnamed_below(whole)]
    return app, faults


def run():
    view = sys.argv[1]
    picture = sys.argv[2] if len(sys.argv) > 2 else None
    deadline = time.monotonic() + 15
    while True:
        try:
            app, faults = check(view, picture)
        except Exception as error:  # the tree changed while it was read
            app, faults = None, [f"reading the tree: {error}"]
        if not faults:
            print(f"accessibility tree: {view} as expected")
            return 0
        if time.monotonic() > deadline:
            break
        time.sleep(0.5)
    print(f"accessibility tree ({view}):")
    for fault in faults:
        print("  " + fault)
    if app is not None:
        print_tree(app)
    return 1


if __name__ == "__main__":
    sys.exit(run())
