// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader sees of the main window: its widgets, and its pop-up menus while they are
// open. A pop-up is a window of its own, which the toolkit leaves out of the application's tree
// and out of its owner's children alike; listed here, a reader that walks the tree finds the
// menu the right mouse button or the Menu key opened, under the window it belongs to.

class QWidget;

// From then on, window (a top-level window) lists its open pop-up menus among its children.
void ListPopupsAsChildren(QWidget& window);
