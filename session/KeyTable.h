// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The single-key commands of the main window: which key runs which command. The window turns each
// key press into a KeyEvent (IdentifyKey) and carries out the action CommandForKey gives; keys
// without a command give Command::None and are consumed silently.
//
// A letter answers to its key whether Shift is held or not; Ctrl matters only for O (open with
// transition) and for the 8 of the main keyboard (seal switch). F10 starts the random slideshow,
// as the short cut of "Slideshow Random" says.

#include "session/Command.h"
#include "session/KeySymbols.h"

#include <string>
#include <vector>

// One row of the key table; the first row that matches a key event gives its action.
struct KeyBinding {
    KeyCode Code;
    bool NeedsCtrl;        // matches only with Ctrl held
    bool MainKeyboardOnly; // does not match the keypad's key of the same code
    KeyAction Action;
};

// The key table. Rows that need Ctrl stand before the plain row of the same key.
inline constexpr KeyBinding KeyBindings[] = {
    {KeyCode::Space, false, false, Runs(Command::SpaceTap)},
    {KeyCode::Pause, false, false, Runs(Command::PauseSwitch)},
    {KeyCode::P, false, false, Runs(Command::PauseSwitch)},
    {KeyCode::F4, false, false, Runs(Command::Close)},
    {KeyCode::F5, false, false, Runs(Command::RevertImage)},
    {KeyCode::F9, false, false, Runs(Command::SlidesSaved)},
    {KeyCode::F10, false, false, Runs(Command::SlidesRandom)},
    {KeyCode::Escape, false, false, Runs(Command::FullScrMode)},
    {KeyCode::Left, false, false, ScrollsTo(ScrollDirection::Left)},
    {KeyCode::Up, false, false, ScrollsTo(ScrollDirection::Up)},
    {KeyCode::Right, false, false, ScrollsTo(ScrollDirection::Right)},
    {KeyCode::Down, false, false, ScrollsTo(ScrollDirection::Down)},
    {KeyCode::Minus, false, true, Runs(Command::MinimApp)},
    {KeyCode::A, false, false, Runs(Command::AutoModeToggle)},
    {KeyCode::L, false, false, Runs(Command::OutlinesToggle)},
    {KeyCode::O, true, false, Runs(Command::OpenImageTrans)},
    {KeyCode::O, false, false, Runs(Command::OpenImage)},
    {KeyCode::Q, false, false, Runs(Command::QuickModeToggle)},
    {KeyCode::R, false, false, Runs(Command::RunStrategy)},
    {KeyCode::S, false, false, Runs(Command::ImageSave)},
    {KeyCode::T, false, false, Runs(Command::UseTransToggle)},
    {KeyCode::U, false, false, Runs(Command::UndoAction)},
    {KeyCode::Digit8, true, true, Runs(Command::SealSwitch)},
    {KeyCode::Digit0, false, false, EntersDigit(0)},
    {KeyCode::Digit1, false, false, EntersDigit(1)},
    {KeyCode::Digit2, false, false, EntersDigit(2)},
    {KeyCode::Digit3, false, false, EntersDigit(3)},
    {KeyCode::Digit4, false, false, EntersDigit(4)},
    {KeyCode::Digit5, false, false, EntersDigit(5)},
    {KeyCode::Digit6, false, false, EntersDigit(6)},
    {KeyCode::Digit7, false, false, EntersDigit(7)},
    {KeyCode::Digit8, false, false, EntersDigit(8)},
    {KeyCode::Digit9, false, false, EntersDigit(9)},
};

KeyAction CommandForKey(const KeyEvent& event);

// The first row of the table that runs the command; null when no key runs it. The menus show it as
// their items' short cuts.
const KeyBinding* KeyFor(Command command);

// How the help names a key: "O", "Ctrl+O", "Esc", "F9", "Space", "←".
std::string KeyName(const KeyBinding& binding);

// A row of the help page's table of keys: the names of every key that runs the command, and
// what it does. Range is true when the keys run from the first to the last (the digits).
struct KeyHelpRow {
    std::vector<std::string> keys;
    bool range;
    const char* does;
};
// The help page's rows, in the order it lists them, each command's keys from the key table.
std::vector<KeyHelpRow> KeyHelp();

// Whether an auto-repeated press of a held key is left out: it would restart the animation that
// its first press started (the same scroll, or the fade of a repeated strategy) before a single
// frame could move, so holding the key would freeze the picture.
bool RepeatRestartsRunningAnimation(const KeyAction& action, ScrollDirection scroll,
                                    bool fadeRunning);
