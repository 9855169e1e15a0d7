// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key table in Qt's terms: which key of the table a Qt key press is, and the short cut a
// menu item shows for a command.

#include "session/Command.h"
#include "session/KeySymbols.h"

#include <QKeySequence>

class QKeyEvent;

// The key of the table a press is: by the X symbol and key code X11 and Wayland hand over, else
// by the symbol of the key Qt names.
KeyEvent KeyEventOf(const QKeyEvent& key);

// The command's key in the key table as a short cut; empty when no key runs it.
QKeySequence ShortcutOf(Command command);
