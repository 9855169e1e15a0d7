// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application-wide filter standing for the message hook: it sees key and mouse presses
// before anything else, with the object they are delivered to, and decides which keys are the
// main window's to carry out. It also hands the keyboard to each dialog or small window of the
// program once that is on screen.

#include "session/Command.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QMenuBar;
class QWidget;

class KeyboardRouting : public QObject {
public:
    // What the window does with the presses that are its own.
    struct WindowHooks {
        std::function<bool()> takesKeys; // false once the window has closed
        std::function<void()> endTitle;  // a key or a left click ends the title display, if shown
        std::function<void(const KeyAction&, bool autoRepeat)> carryOut;
    };

    // Routes for window, whose menu bar is menuBar; the filter is the window's child.
    KeyboardRouting(QWidget& window, const QMenuBar& menuBar, WindowHooks hooks);

    // Returns true when the event was handled.
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    // Whether keys delivered to receiver are the window's to carry out.
    bool KeysAreForTheWindow(QObject* receiver) const;
    // Notes a window of the program that has just been shown, to ask the window system for the
    // keyboard for it once it is on screen.
    void AwaitKeyboardFor(QObject* shown);

    QWidget& window_;
    const QMenuBar& menuBar_;
    WindowHooks hooks_;
    QPointer<QWidget> awaitingKeyboard_; // shown, not yet on screen
};
