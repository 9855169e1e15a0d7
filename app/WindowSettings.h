// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The six settings that outlive a run: the open dialog's folder, the four switches and whether
// the quick-start window opens. Read once at start, written at close when any changed.

#include "session/Session.h"

#include <string>

struct WindowSettings {
    std::string OpenDir; // as stored; empty when none is
    Session::Switches Switches;
    bool ShowStart = true;

    bool operator==(const WindowSettings&) const = default;

    // The stored settings, each missing one at its default. A settings file that cannot be
    // opened gives the defaults silently; a damaged value is shown and the rest kept.
    static WindowSettings Read();
    // Stores them; an error is shown, a settings file that cannot be opened is left alone.
    void Write() const;
};

// Where the open dialog starts when no folder is stored: the pictures folder, else home.
std::string FirstOpenFolder();
