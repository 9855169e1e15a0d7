// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pictures of our own for the menu bar's File and View items, drawn at 16 x 16.

#include <QIcon>

enum class MenuGlyph { None, Open, OpenTrans, Revert, Save, SaveAs, Exit, Undo, Full };

// The glyph's picture; an empty icon for MenuGlyph::None.
QIcon MakeMenuGlyph(MenuGlyph glyph);
