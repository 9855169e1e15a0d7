// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of the program. Keys (the key table), menu items and the help page's table of
// keys all name these; the session and, for its information windows, the main window carry them
// out.

#include "animation/ScrollFactory.h"

// Every command of the program, named after the operation it runs.
enum class Command {
    None,
    SpaceTap,       // pause for 2000 ms, or stop everything on a second tap (SpaceTap)
    PauseSwitch,    // freeze or resume the animation timer
    Close,          // close the main window
    RevertImage,    // back to the opened picture
    SlidesSaved,    // the slideshow of the run's saved pictures, in order
    SlidesRandom,   // the same at random; nothing while none is saved
    FullScrMode,    // switch full-screen mode
    StartScroll,    // mirror scroll in direction ScrollDir
    MinimApp,       // minimise
    AutoModeToggle, // automatic mode on or off
    OutlinesToggle, // "Show Outlines" on or off
    OpenImage,      // "Open..."
    OpenImageTrans, // "Open With Transition..."
    QuickModeToggle,
    RunStrategy, // the current strategy again, only when StrategyNo is not 0
    ImageSave,
    ImageSaveAs,
    UseSaveToggle, // "Use Save Directory for Source Images" on or off
    UseTransToggle,
    UndoAction,
    SealSwitch,       // invert ChopOn and say "VELDRA logo on" / "VELDRA logo off"
    StrategyDigit,    // one digit Number of a two-digit strategy number (DigitEntry)
    NumberedStrategy, // strategy Number, from its menu item
    QuickStartInfo,   // the window's own: the quick-start window
    HelpPage,         // the window's own: the help page
    AboutBox,         // the window's own: the About window
};

// A command with what it is carried out on.
struct KeyAction {
    ::Command Command = ::Command::None;
    ScrollDirection ScrollDir = ScrollDirection::None; // StartScroll: where to
    int Number = 0; // StrategyDigit: 0 to 9; NumberedStrategy: the strategy's number
    bool operator==(const KeyAction&) const = default;
};

constexpr KeyAction Runs(Command command) {
    return {command, ScrollDirection::None, 0};
}
constexpr KeyAction ScrollsTo(ScrollDirection dir) {
    return {Command::StartScroll, dir, 0};
}
constexpr KeyAction EntersDigit(int d) {
    return {Command::StrategyDigit, ScrollDirection::None, d};
}
