// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu bar and the right-button pop-up, built from one table so that they always hold the
// same items. An item carries out its command; its short cut is the command's key in the key
// table. The File and View items are enabled as their menus open, from what the run holds.

#include "session/Command.h"
#include "session/Session.h"

#include <QObject>

#include <functional>

class QMenu;
class QMenuBar;

class MainMenus : public QObject {
public:
    // What the items' states depend on, asked as a menu opens.
    struct RunState {
        bool opened; // a picture is open: Revert, Save, Save As
        bool undo;   // there is a step to undo
        bool saved;  // the run has saved pictures: the slideshows
    };

    // Fills bar and popup; carryOut runs an item's command, state tells what the run holds.
    MainMenus(QMenuBar& bar, QMenu& popup, std::function<void(const KeyAction&)> carryOut,
              std::function<RunState()> state);

    // Ticks the items of the switches as they stand.
    void ShowSwitches(const Session::Switches& switches);

private:
    void Build(QWidget& top, bool popup);
    void FileOpens();
    void ViewOpens();
    void SetEnabled(const char* mainItem, const char* popupItem, bool enabled);
    void SetChecked(const char* mainItem, const char* popupItem, bool checked);

    QMenuBar& bar_;
    QMenu& popup_;
    std::function<void(const KeyAction&)> carryOut_;
    std::function<RunState()> state_;
};
