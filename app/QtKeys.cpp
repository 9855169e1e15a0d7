// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtKeys.h"

#include "session/KeyTable.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// X11 and Wayland hand over the key's X symbol and its key code; other platforms do not.
bool NativeKeysAreX() {
    static const bool x = QGuiApplication::platformName() == QLatin1String("xcb") ||
                          QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return x;
}

// The Qt keys of the key table's keys that are not Latin-1 characters; letters, digits, Space
// and minus are their own.
struct QtKeyRow {
    KeyCode code;
    Qt::Key key;
};
constexpr QtKeyRow QtKeys[] = {
    {KeyCode::Pause, Qt::Key_Pause}, {KeyCode::Escape, Qt::Key_Escape},
    {KeyCode::Left, Qt::Key_Left},   {KeyCode::Up, Qt::Key_Up},
    {KeyCode::Right, Qt::Key_Right}, {KeyCode::Down, Qt::Key_Down},
    {KeyCode::F4, Qt::Key_F4},       {KeyCode::F5, Qt::Key_F5},
    {KeyCode::F9, Qt::Key_F9},       {KeyCode::F10, Qt::Key_F10},
};

// The X symbol of a key Qt names, for platforms that give none: Latin-1 keys are their own
// symbols, the others those of the key table's key.
std::uint32_t SymbolOfQtKey(int key) {
    if (key > 0 && key < 0x100) return std::uint32_t(key);
    for (const QtKeyRow& row : QtKeys)
        if (row.key == key) return SymbolOf(row.code);
    return 0;
}

// The Qt key of a key of the key table.
Qt::Key QtKeyOf(KeyCode code) {
    for (const QtKeyRow& row : QtKeys)
        if (row.code == code) return row.key;
    return code == KeyCode::Minus ? Qt::Key_Minus : Qt::Key(int(code));
}

} // namespace

KeyEvent KeyEventOf(const QKeyEvent& key) {
    PressedKey pressed;
    if (NativeKeysAreX()) {
        pressed.Symbol = key.nativeVirtualKey();
        pressed.KeyCode = key.nativeScanCode();
    }
    if (!pressed.Symbol) pressed.Symbol = SymbolOfQtKey(key.key());
    pressed.Ctrl = key.modifiers() & Qt::ControlModifier;
    pressed.Shift = key.modifiers() & Qt::ShiftModifier;
    pressed.Keypad = key.modifiers() & Qt::KeypadModifier;
    return IdentifyKey(pressed);
}

QKeySequence ShortcutOf(Command command) {
    const KeyBinding* key = KeyFor(command);
    if (!key) return {};
    return key->NeedsCtrl ? QKeySequence(Qt::CTRL | QtKeyOf(key->Code))
                          : QKeySequence(QtKeyOf(key->Code));
}
