// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/KeyTable.h"

KeyAction CommandForKey(const KeyEvent& event) {
    for (const KeyBinding& row : KeyBindings) {
        if (row.Code != event.Code) continue;
        if (row.NeedsCtrl && !event.Ctrl) continue;
        if (row.MainKeyboardOnly && event.Keypad) continue;
        return row.Action;
    }
    return {};
}

const KeyBinding* KeyFor(Command command) {
    for (const KeyBinding& row : KeyBindings)
        if (row.Action.Command == command) return &row;
    return nullptr;
}

std::string KeyName(const KeyBinding& binding) {
    std::string name;
    switch (binding.Code) {
    case KeyCode::Pause:
        name = "Pause";
        break;
    case KeyCode::Escape:
        name = "Esc";
        break;
    case KeyCode::Space:
        name = "Space";
        break;
    case KeyCode::Left:
        name = "\u2190";
        break;
    case KeyCode::Up:
        name = "\u2191";
        break;
    case KeyCode::Right:
        name = "\u2192";
        break;
    case KeyCode::Down:
        name = "\u2193";
        break;
    case KeyCode::F4:
    case KeyCode::F5:
    case KeyCode::F9:
    case KeyCode::F10:
        name = 'F';
        name += std::to_string(int(binding.Code) - int(KeyCode::F4) + 4);
        break;
    case KeyCode::Minus:
        name = "-";
        break;
    case KeyCode::Other:
        break;
    default: // letters and digits stand for themselves
        name = std::string(1, char(binding.Code));
        break;
    }
    std::string shown = binding.NeedsCtrl ? "Ctrl+" : "";
    shown += name;
    return shown;
}

std::vector<KeyHelpRow> KeyHelp() {
    struct Said {
        Command command;
        const char* does;
    };
    static constexpr Said Rows[] = {
        {Command::OpenImage, "open a picture"},
        {Command::OpenImageTrans, "open a picture with a fade"},
        {Command::StrategyDigit, "a two-digit strategy number, typed within two seconds, runs it"},
        {Command::RunStrategy, "run the current strategy again"},
        {Command::QuickModeToggle, "quick mode: repeat the current strategy every two seconds"},
        {Command::AutoModeToggle, "automatic mode: the program composes by itself"},
        {Command::StartScroll, "endless mirror scrolls"},
        {Command::SpaceTap, "tap once to pause two seconds, twice to stop everything"},
        {Command::PauseSwitch, "freeze and resume the animation"},
        {Command::UseTransToggle, "soft fades on or off"},
        {Command::OutlinesToggle, "outlines on or off"},
        {Command::UndoAction, "one step back"},
        {Command::RevertImage, "back to the opened picture"},
        {Command::ImageSave, "save"},
        {Command::SlidesSaved, "slideshow of this run's saved pictures, in order"},
        {Command::SlidesRandom, "slideshow of this run's saved pictures, at random"},
        {Command::FullScrMode, "full screen on or off"},
        {Command::MinimApp, "minimise"},
        {Command::SealSwitch, "stamp the seal into saved pictures, or not"},
        {Command::Close, "exit"},
    };
    std::vector<KeyHelpRow> help;
    for (const Said& said : Rows) {
        KeyHelpRow row{{}, said.command == Command::StrategyDigit, said.does};
        for (const KeyBinding& binding : KeyBindings)
            if (binding.Action.Command == said.command) row.keys.push_back(KeyName(binding));
        help.push_back(std::move(row));
    }
    return help;
}

namespace {

// The X keysyms of the table's keys; a keypad symbol marks the key as the keypad's.
struct SymbolRow {
    std::uint32_t symbol;
    KeyCode key;
    bool keypad;
};
// clang-format off
constexpr SymbolRow KeySymbols[] = {
    {0xff1b, KeyCode::Escape, false}, {0x0020, KeyCode::Space, false},
    {0xff13, KeyCode::Pause, false},  {0x002d, KeyCode::Minus, false},
    {0xffc1, KeyCode::F4, false},     {0xffc2, KeyCode::F5, false}, {0xffc6, KeyCode::F9, false},
    {0xffc7, KeyCode::F10, false},
    {0xff51, KeyCode::Left, false},   {0xff52, KeyCode::Up, false},
    {0xff53, KeyCode::Right, false},  {0xff54, KeyCode::Down, false},
    {0xff96, KeyCode::Left, true},    {0xff97, KeyCode::Up, true},
    {0xff98, KeyCode::Right, true},   {0xff99, KeyCode::Down, true},
    {'a', KeyCode::A, false}, {'l', KeyCode::L, false}, {'o', KeyCode::O, false},
    {'p', KeyCode::P, false}, {'q', KeyCode::Q, false}, {'r', KeyCode::R, false},
    {'s', KeyCode::S, false}, {'t', KeyCode::T, false}, {'u', KeyCode::U, false},
    {'0', KeyCode::Digit0, false}, {'1', KeyCode::Digit1, false}, {'2', KeyCode::Digit2, false},
    {'3', KeyCode::Digit3, false}, {'4', KeyCode::Digit4, false}, {'5', KeyCode::Digit5, false},
    {'6', KeyCode::Digit6, false}, {'7', KeyCode::Digit7, false}, {'8', KeyCode::Digit8, false},
    {'9', KeyCode::Digit9, false},
    {0xffb0, KeyCode::Digit0, true}, {0xffb1, KeyCode::Digit1, true}, {0xffb2, KeyCode::Digit2, true},
    {0xffb3, KeyCode::Digit3, true}, {0xffb4, KeyCode::Digit4, true}, {0xffb5, KeyCode::Digit5, true},
    {0xffb6, KeyCode::Digit6, true}, {0xffb7, KeyCode::Digit7, true}, {0xffb8, KeyCode::Digit8, true},
    {0xffb9, KeyCode::Digit9, true},
};
// clang-format on

// The key codes of the digit row, 1 to 9 and then 0, on every PC keyboard.
constexpr std::uint32_t DigitRowFirstCode = 10, DigitRowLastCode = 19;

} // namespace

KeyEvent IdentifyKey(const PressedKey& key) {
    KeyEvent event;
    event.Ctrl = key.Ctrl;
    event.Shift = key.Shift;
    event.Keypad = key.Keypad;
    // Letters answer in either case.
    const std::uint32_t symbol =
        key.Symbol >= 'A' && key.Symbol <= 'Z' ? key.Symbol - 'A' + 'a' : key.Symbol;
    for (const SymbolRow& row : KeySymbols) {
        if (row.symbol != symbol) continue;
        event.Code = row.key;
        event.Keypad = event.Keypad || row.keypad;
        return event;
    }
    if (!key.Keypad && key.KeyCode >= DigitRowFirstCode && key.KeyCode <= DigitRowLastCode) {
        const std::uint32_t place = key.KeyCode - DigitRowFirstCode; // 0 for the 1 key
        event.Code = place == 9 ? KeyCode::Digit0 : KeyCode(int(KeyCode::Digit1) + int(place));
    }
    return event;
}

bool RepeatRestartsRunningAnimation(const KeyAction& action, ScrollDirection scroll,
                                    bool fadeRunning) {
    switch (action.Command) {
    case Command::StartScroll:
        return action.ScrollDir == scroll;
    case Command::RunStrategy:
        return fadeRunning;
    default:
        return false;
    }
}
