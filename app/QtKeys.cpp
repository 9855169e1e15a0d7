// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// X11 and Wayland hand over the key's X symbol and its key code; other platforms do not.
bool NativeKeysAreX() {
    static const bool x = QGuiApplication::platformName() == QLatin1String("xcb") ||
                          QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return x;
}

// The X symbol of a key Qt names, for platforms that give none: Latin-1 keys are their own
// symbols; the others of the key table are listed.
std::uint32_t SymbolOfQtKey(int key) {
    if (key > 0 && key < 0x100) return std::uint32_t(key);
    switch (key) {
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Pause:
        return 0xff13;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_F4:
        return 0xffc1;
    case Qt::Key_F5:
        return 0xffc2;
    case Qt::Key_F9:
        return 0xffc6;
    case Qt::Key_F10:
        return 0xffc7;
    default:
        return 0;
    }
}

// The Qt key of a key of the key table; letters and digits are their own.
Qt::Key QtKeyOf(KeyCode code) {
    switch (code) {
    case KeyCode::Pause:
        return Qt::Key_Pause;
    case KeyCode::Escape:
        return Qt::Key_Escape;
    case KeyCode::Space:
        return Qt::Key_Space;
    case KeyCode::Left:
        return Qt::Key_Left;
    case KeyCode::Up:
        return Qt::Key_Up;
    case KeyCode::Right:
        return Qt::Key_Right;
    case KeyCode::Down:
        return Qt::Key_Down;
    case KeyCode::F4:
        return Qt::Key_F4;
    case KeyCode::F5:
        return Qt::Key_F5;
    case KeyCode::F9:
        return Qt::Key_F9;
    case KeyCode::F10:
        return Qt::Key_F10;
    case KeyCode::Minus:
        return Qt::Key_Minus;
    default:
        return Qt::Key(int(code));
    }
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
