// SPDX-License-Identifier: GPL-3.0-or-later
// Keys and mouse presses: the window takes every key press itself while it is active and
// carries it out through the key table.

#include "app/VDWind.h"

#include "session/KeyTable.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWindow>

#include <utility>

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

KeyEvent ToKeyEvent(const QKeyEvent& key) {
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

} // namespace

bool TVeldraWind::AppEventsMessage(QObject* receiver, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Menu short cuts show their keys, but the keys are carried out here, in the framed and
        // the full-screen state alike.
        if (!KeysAreForTheWindow(receiver)) return false;
        event->accept();
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!RunState || !KeysAreForTheWindow(receiver)) return false;
        if (TitleTimer) EndTitle(this);
        CarryOut(CommandForKey(ToKeyEvent(*key)), key->isAutoRepeat());
        return true;
    }
    case QEvent::MouseButtonPress:
        if (TitleTimer && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            EndTitle(this);
        return false;
    case QEvent::Show:
        AwaitKeyboardFor(receiver);
        return false;
    case QEvent::Expose:
        if (!AwaitingKeyboard.isNull() && receiver == AwaitingKeyboard->windowHandle() &&
            AwaitingKeyboard->windowHandle()->isExposed())
            std::exchange(AwaitingKeyboard, nullptr)->activateWindow();
        return false;
    default:
        return false;
    }
}

void TVeldraWind::AwaitKeyboardFor(QObject* shown) {
    // A dialog, message box or small window of the program asks for the keyboard once it is on
    // screen: a Wayland compositor gives a new window none over a full-screen one by itself, and
    // hands it over when asked through its activation protocol, for a window it already shows.
    auto* widget = qobject_cast<QWidget*>(shown);
    if (!widget || widget == this || !widget->isWindow()) return;
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::Dialog || type == Qt::Window) AwaitingKeyboard = widget;
}

bool TVeldraWind::KeysAreForTheWindow(QObject* receiver) const {
    // Keys the window system delivers to this window are for it, whatever the toolkit believes
    // about activation: not every window manager hands activation back when a dialog closes.
    // Only an open menu or pop-up, a modal window, or the menu bar still stepping through its
    // titles after Esc closed a menu, keeps the keys.
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    const bool delivered =
        (receiver && receiver == windowHandle()) || (widget && widget->window() == this);
    return delivered && !QApplication::activePopupWidget() && !QApplication::activeModalWidget() &&
           !VD_Menu->hasFocus();
}
