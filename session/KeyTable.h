// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The single-key commands of the main window: which key does what. The window turns each key
// press into a KeyEvent and carries out the action KeyCommandFor gives; keys without a command
// give KeyCommand::None and are consumed silently.
//
// A letter answers to its key whether Shift is held or not; Ctrl matters only for O (open with
// transition) and for the 8 of the main keyboard (seal switch). F10 is not in the table: it
// acts only as the short cut of "Slideshow Random".

#include <cstdint>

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
    Minus = 0xBD, // the key that types '-' on the main keyboard
};

struct KeyEvent {
    KeyCode Code = KeyCode::Other;
    bool Ctrl = false;
    bool Shift = false;
    bool Keypad = false; // the key lies on the numeric keypad
};

// Named after the window operation each one calls.
enum class KeyCommand {
    None,
    SpaceTap,       // pause for 2000 ms, or stop everything on a second tap (SpaceTap)
    PauseSwitch,    // freeze or resume the animation timer
    Close,          // close the main window
    RevertImage,    // back to the opened picture
    SlidesSaved,    // sequential slideshow (sender VD_ViewSldSeq)
    FullScrMode,    // switch full-screen mode
    StartScroll,    // mirror scroll in direction ScrollDir
    MinimApp,       // minimise
    AutoModeToggle, // automatic mode on or off
    OutlinesToggle, // "Show Outlines" on or off
    OpenImage,      // "Open..." (sender VD_FileOpen)
    OpenImageTrans, // "Open With Transition..." (sender VD_FileOpenTrans)
    QuickModeToggle,
    RunStrategy, // the current strategy again, only when StrategyNo is not 0
    ImageSave,
    UseTransToggle,
    UndoAction,
    SealSwitch,    // invert ChopOn and say "VELDRA logo on" / "VELDRA logo off"
    StrategyDigit, // one digit Digit of a two-digit strategy number (DigitEntry)
};

struct KeyAction {
    KeyCommand Command = KeyCommand::None;
    char ScrollDir = ' '; // StartScroll: 'L', 'U', 'R' or 'D'
    int Digit = 0;        // StrategyDigit: 0 to 9
    bool operator==(const KeyAction&) const = default;
};

// One row of the key table; the first row that matches a key event gives its action.
struct KeyBinding {
    KeyCode Code;
    bool NeedsCtrl;        // matches only with Ctrl held
    bool MainKeyboardOnly; // does not match the keypad's key of the same code
    KeyAction Action;
};

constexpr KeyAction Runs(KeyCommand command) {
    return {command, ' ', 0};
}
constexpr KeyAction ScrollsTo(char dir) {
    return {KeyCommand::StartScroll, dir, 0};
}
constexpr KeyAction EntersDigit(int d) {
    return {KeyCommand::StrategyDigit, ' ', d};
}

// The key table. Rows that need Ctrl stand before the plain row of the same key.
inline constexpr KeyBinding KeyBindings[] = {
    {KeyCode::Space, false, false, Runs(KeyCommand::SpaceTap)},
    {KeyCode::Pause, false, false, Runs(KeyCommand::PauseSwitch)},
    {KeyCode::P, false, false, Runs(KeyCommand::PauseSwitch)},
    {KeyCode::F4, false, false, Runs(KeyCommand::Close)},
    {KeyCode::F5, false, false, Runs(KeyCommand::RevertImage)},
    {KeyCode::F9, false, false, Runs(KeyCommand::SlidesSaved)},
    {KeyCode::Escape, false, false, Runs(KeyCommand::FullScrMode)},
    {KeyCode::Left, false, false, ScrollsTo('L')},
    {KeyCode::Up, false, false, ScrollsTo('U')},
    {KeyCode::Right, false, false, ScrollsTo('R')},
    {KeyCode::Down, false, false, ScrollsTo('D')},
    {KeyCode::Minus, false, true, Runs(KeyCommand::MinimApp)},
    {KeyCode::A, false, false, Runs(KeyCommand::AutoModeToggle)},
    {KeyCode::L, false, false, Runs(KeyCommand::OutlinesToggle)},
    {KeyCode::O, true, false, Runs(KeyCommand::OpenImageTrans)},
    {KeyCode::O, false, false, Runs(KeyCommand::OpenImage)},
    {KeyCode::Q, false, false, Runs(KeyCommand::QuickModeToggle)},
    {KeyCode::R, false, false, Runs(KeyCommand::RunStrategy)},
    {KeyCode::S, false, false, Runs(KeyCommand::ImageSave)},
    {KeyCode::T, false, false, Runs(KeyCommand::UseTransToggle)},
    {KeyCode::U, false, false, Runs(KeyCommand::UndoAction)},
    {KeyCode::Digit8, true, true, Runs(KeyCommand::SealSwitch)},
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

KeyAction KeyCommandFor(const KeyEvent& event);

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
bool RepeatRestartsRunningAnimation(const KeyAction& action, char scrollDir, bool fadeRunning);
