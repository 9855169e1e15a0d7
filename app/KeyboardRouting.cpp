// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KeyboardRouting.h"

#include "app/QtKeys.h"
#include "session/KeyTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

KeyboardRouting::KeyboardRouting(QWidget& window, const QMenuBar& menuBar, WindowHooks hooks)
    : QObject(&window), window_(window), menuBar_(menuBar), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("VD_AppEvents"));
}

namespace {

// A key held with Alt is the menus' (a mnemonic): the key table has no Alt keys. Alt alone stays
// the window's, so the menu bar never steps into its titles by it and takes the letter typed
// next: the window's commands keep every single key.
bool IsMnemonic(const QEvent* event) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() != Qt::Key_Alt && (key->modifiers() & Qt::AltModifier);
}

bool IsAlt(const QEvent* event) {
    return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Alt;
}

} // namespace

bool KeyboardRouting::eventFilter(QObject* receiver, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Menu short cuts show their keys, but the keys are carried out here, in the framed and
        // the full-screen state alike.
        if (IsMnemonic(event) || !KeysAreForTheWindow(receiver)) return false;
        event->accept();
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsMnemonic(event) || !hooks_.takesKeys() || !KeysAreForTheWindow(receiver))
            return false;
        hooks_.endTitle();
        // Alt alone runs nothing; it goes on to the style, which underlines the mnemonics.
        if (IsAlt(event)) return false;
        hooks_.carryOut(CommandForKey(KeyEventOf(*key)), key->isAutoRepeat());
        return true;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) hooks_.endTitle();
        return false;
    case QEvent::Show:
        AwaitKeyboardFor(receiver);
        return false;
    case QEvent::Expose:
        if (!awaitingKeyboard_.isNull() && receiver == awaitingKeyboard_->windowHandle() &&
            awaitingKeyboard_->windowHandle()->isExposed())
            std::exchange(awaitingKeyboard_, nullptr)->activateWindow();
        return false;
    default:
        return false;
    }
}

void KeyboardRouting::AwaitKeyboardFor(QObject* shown) {
    // A dialog, message box or small window of the program asks for the keyboard once it is on
    // screen: a Wayland compositor gives a new window none over a full-screen one by itself, and
    // hands it over when asked through its activation protocol, for a window it already shows.
    auto* widget = qobject_cast<QWidget*>(shown);
    if (!widget || widget == &window_ || !widget->isWindow()) return;
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::Dialog || type == Qt::Window) awaitingKeyboard_ = widget;
}

bool KeyboardRouting::KeysAreForTheWindow(QObject* receiver) const {
    // Keys the window system delivers to this window are for it, whatever the toolkit believes
    // about activation: not every window manager hands activation back when a dialog closes.
    // Only an open menu or pop-up, a modal window, or the menu bar still stepping through its
    // titles after Esc closed a menu, keeps the keys.
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    const bool delivered = (receiver && receiver == window_.windowHandle()) ||
                           (widget && widget->window() == &window_);
    return delivered && !QApplication::activePopupWidget() && !QApplication::activeModalWidget() &&
           !menuBar_.hasFocus();
}
