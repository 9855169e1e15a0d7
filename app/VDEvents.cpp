// SPDX-License-Identifier: GPL-3.0-or-later
// Keys and mouse presses: the window takes every key press itself while it is active and
// carries it out through the key table.

#include "VDWind.h"

#include "Clock.h"
#include "KeyTable.h"
#include "Messages.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

namespace {

// X11 and Wayland hand over the key code of the physical key; other platforms do not.
bool NativeCodesAreKeyCodes() {
    static const bool keyCodes =
        QGuiApplication::platformName() == QLatin1String("xcb") ||
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return keyCodes;
}

// The key table speaks of keys as the keyboard has them; Qt names them by what they type, so
// the physical key decides where the platform gives it, and Qt's name only elsewhere.
KeyEvent ToKeyEvent(const QKeyEvent& key) {
    KeyEvent e;
    e.Ctrl = key.modifiers() & Qt::ControlModifier;
    e.Shift = key.modifiers() & Qt::ShiftModifier;
    e.Keypad = key.modifiers() & Qt::KeypadModifier;
    if (NativeCodesAreKeyCodes() && !e.Keypad) {
        e.Code = UsKeyAtKeyCode(key.nativeScanCode());
        if (e.Code != KeyCode::Other) return e;
    }
    const int k = key.key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        e.Code = KeyCode(int(KeyCode::Digit0) + (k - Qt::Key_0));
        return e;
    }
    switch (k) {
    case Qt::Key_Space:
        e.Code = KeyCode::Space;
        break;
    case Qt::Key_Pause:
        e.Code = KeyCode::Pause;
        break;
    case Qt::Key_Escape:
        e.Code = KeyCode::Escape;
        break;
    case Qt::Key_Left:
        e.Code = KeyCode::Left;
        break;
    case Qt::Key_Up:
        e.Code = KeyCode::Up;
        break;
    case Qt::Key_Right:
        e.Code = KeyCode::Right;
        break;
    case Qt::Key_Down:
        e.Code = KeyCode::Down;
        break;
    case Qt::Key_F4:
        e.Code = KeyCode::F4;
        break;
    case Qt::Key_F5:
        e.Code = KeyCode::F5;
        break;
    case Qt::Key_F9:
        e.Code = KeyCode::F9;
        break;
    case Qt::Key_Minus:
        e.Code = KeyCode::Minus;
        break;
    case Qt::Key_A:
        e.Code = KeyCode::A;
        break;
    case Qt::Key_L:
        e.Code = KeyCode::L;
        break;
    case Qt::Key_O:
        e.Code = KeyCode::O;
        break;
    case Qt::Key_P:
        e.Code = KeyCode::P;
        break;
    case Qt::Key_Q:
        e.Code = KeyCode::Q;
        break;
    case Qt::Key_R:
        e.Code = KeyCode::R;
        break;
    case Qt::Key_S:
        e.Code = KeyCode::S;
        break;
    case Qt::Key_T:
        e.Code = KeyCode::T;
        break;
    case Qt::Key_U:
        e.Code = KeyCode::U;
        break;
    default:
        e.Code = KeyCode::Other;
        break;
    }
    return e;
}

} // namespace

bool TVeldraWind::AppEventsMessage(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Menu short cuts show their keys, but the keys are carried out here, in the framed and
        // the full-screen state alike.
        if (!KeysAreForTheWindow()) return false;
        event->accept();
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!KeysAreForTheWindow()) return false;
        if (TitleTimer) EndTitle(this);
        if (key->key() == Qt::Key_F10)
            SlideshowRandomShortcut();
        else
            CarryOutKey(*key);
        return true;
    }
    case QEvent::MouseButtonPress:
        if (TitleTimer && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            EndTitle(this);
        return false;
    default:
        return false;
    }
}

bool TVeldraWind::KeysAreForTheWindow() const {
    // An open menu, or the menu bar still stepping through its titles after Esc closed one,
    // moves, opens and closes with the keys itself.
    return isActiveWindow() && !QApplication::activePopupWidget() && !VD_Menu->hasFocus();
}

void TVeldraWind::CarryOutKey(const QKeyEvent& key) {
    const KeyAction action = KeyCommandFor(ToKeyEvent(key));
    if (key.isAutoRepeat() && RepeatRestartsRunningAnimation(action, ScrollDir, TransRunning))
        return;
    auto item = [this](const char* name) { return findChild<QAction*>(QString::fromLatin1(name)); };
    switch (action.Command) {
    case KeyCommand::None:
        break;
    case KeyCommand::SpaceTap:
        SpaceBarTap();
        break;
    case KeyCommand::PauseSwitch:
        PauseSwitch();
        break;
    case KeyCommand::Close:
        VeldraExit(this);
        break;
    case KeyCommand::RevertImage:
        RevertImage(this);
        break;
    case KeyCommand::SlidesSaved:
        SlidesSaved(item("VD_ViewSldSeq"));
        break;
    case KeyCommand::FullScrMode:
        FullScrMode(this);
        break;
    case KeyCommand::StartScroll:
        StartScroll(action.ScrollDir);
        break;
    case KeyCommand::MinimApp:
        MinimApp(this);
        break;
    case KeyCommand::AutoModeToggle:
        AutoModeToggle(this);
        break;
    case KeyCommand::OutlinesToggle:
        OutlinesToggle(this);
        break;
    case KeyCommand::OpenImage:
        OpenImage(item("VD_FileOpen"));
        break;
    case KeyCommand::OpenImageTrans:
        OpenImage(item("VD_FileOpenTrans"));
        break;
    case KeyCommand::QuickModeToggle:
        QuickModeToggle();
        break;
    case KeyCommand::RunStrategy:
        if (StrategyNo != 0) RunStrategy(false);
        break;
    case KeyCommand::ImageSave:
        ImageSave(this);
        break;
    case KeyCommand::UseTransToggle:
        UseTransToggle(this);
        break;
    case KeyCommand::UndoAction:
        UndoAction(this);
        break;
    case KeyCommand::SealSwitch:
        SealSwitch();
        break;
    case KeyCommand::StrategyDigit:
        if (const auto number = Digits.Enter(action.Digit, GetTickCount())) {
            StrategyNo = *number;
            RunStrategy(false);
        }
        break;
    }
}

void TVeldraWind::SlideshowRandomShortcut() {
    // F10 is the short cut of "Slideshow Random" alone, enabled as the menu would show it now.
    ViewMenuSets(nullptr);
    auto* item = findChild<QAction*>(QStringLiteral("VD_ViewSldRnd"));
    if (item && item->isEnabled()) item->trigger();
}

void TVeldraWind::SpaceBarTap() {
    if (AutoMode.Running() && (TransRunning || ScrollDir != ' ')) {
        // Automatic mode drops the running animation; the screen keeps its last frame.
        TransRunning = false;
        ScrollDir = ' ';
        CurTransition.reset();
    }
    if (Space.Tap(GetTickCount()) == SpaceTapResult::StopAll) StopAll();
}

void TVeldraWind::PauseSwitch() {
    if (Paused) {
        Paused = false;
        VD_Timer->start();
    } else if (VD_Timer->isActive()) {
        VD_Timer->stop();
        Paused = true;
    }
}

void TVeldraWind::SealSwitch() {
    ChopOn = !ChopOn;
    ShowMessage(ChopOn ? "VELDRA logo on" : "VELDRA logo off");
}
