// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The single-key commands of the main window: which key does what. The window turns each key
// press into a KeyEvent and carries out the action CommandForKey gives; keys without a command
// give Command::None and are consumed silently.
//
// A letter answers to its key whether Shift is held or not; Ctrl matters only for O (open with
// transition) and for the 8 of the main keyboard (seal switch). F10 starts the random slideshow,
// as the short cut of "Slideshow Random" says.

#include "animation/ScrollFactory.h"

#include <cstdint>
#include <string>
#include <vector>

// The keys of the table. Digits of the keypad are the digit keys with Keypad set.
enum class KeyCode : std::uint8_t {
    Other = 0,
    Pause = 0x13,
    Escape = 0x1B,
    Space = 0x20,
    Left = 0x25,
    Up = 0x26,
    Right = 0x27,
    Down = 0x28,
    Digit0 = 0x30,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A = 0x41,
    L = 0x4C,
    O = 0x4F,
    P = 0x50,
    Q = 0x51,
    R = 0x52,
    S = 0x53,
    T = 0x54,
    U = 0x55,
    F4 = 0x73,
    F5 = 0x74,
    F9 = 0x78,
    F10 = 0x79,
    Minus = 0xBD, // the key that types '-' on the main keyboard
};

struct KeyEvent {
    KeyCode Code = KeyCode::Other;
    bool Ctrl = false;
    bool Shift = false;
    bool Keypad = false; // the key lies on the numeric keypad
};

// Every command of the program, named after the operation it runs; keys, menu items and the
// help page's table of keys all name these.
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

struct KeyAction {
    ::Command Command = ::Command::None;
    ScrollDirection ScrollDir = ScrollDirection::None; // StartScroll: where to
    int Number = 0; // StrategyDigit: 0 to 9; NumberedStrategy: the strategy's number
    bool operator==(const KeyAction&) const = default;
};

// One row of the key table; the first row that matches a key event gives its action.
struct KeyBinding {
    KeyCode Code;
    bool NeedsCtrl;        // matches only with Ctrl held
    bool MainKeyboardOnly; // does not match the keypad's key of the same code
    KeyAction Action;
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

// A key press as the window system reports it.
struct PressedKey {
    std::uint32_t Symbol = 0;  // the X keysym it types now, layout and Shift applied; 0 unknown
    std::uint32_t KeyCode = 0; // the X key code (the Linux input code plus 8); 0 unknown
    bool Ctrl = false;
    bool Shift = false;
    bool Keypad = false; // the key lies on the numeric keypad
};

// Which key of the table a press is. Its symbol decides: a letter by the letter it types,
// wherever the layout puts it and in either case; Esc, the F-keys, arrows, Space, Pause and the
// keypad by theirs, whatever code a key map gives them; the main keyboard's minus wherever it
// lies. A key of the digit row whose symbol is no digit (an AZERTY row unshifted, Shift with a
// digit on most layouts) is the digit of its place.
KeyEvent IdentifyKey(const PressedKey& key);

// Whether an auto-repeated press of a held key is left out: it would restart the animation that
// its first press started (the same scroll, or the fade of a repeated strategy) before a single
// frame could move, so holding the key would freeze the picture.
bool RepeatRestartsRunningAnimation(const KeyAction& action, ScrollDirection scroll,
                                    bool fadeRunning);
