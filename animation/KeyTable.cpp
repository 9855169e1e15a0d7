// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyTable.h"

// The first row that fits wins, so the order of KeyBindings decides between rows that share a
// code. An event that fits no row gets a value-initialised action.
KeyAction KeyCommandFor(const KeyEvent& event) {
    for (const KeyBinding& row : KeyBindings) {
        if (row.Code != event.Code) continue;
        // Works one way only: a row without NeedsCtrl also accepts an event with Ctrl held, so a
        // Ctrl row has to stand before a plain row of the same code.
        if (row.NeedsCtrl && !event.Ctrl) continue;
        if (row.MainKeyboardOnly && event.Keypad) continue;
        return row.Action;
    }
    return {};
}

// The comparison is made at full width, so 265 is not taken for 9.
KeyCode UsKeyAtKeyCode(std::uint32_t keyCode) {
    // clang-format off
    static constexpr struct { std::uint8_t keyCode; KeyCode key; } UsLayout[] = {
        {9, KeyCode::Escape},
        {10, KeyCode::Digit1}, {11, KeyCode::Digit2}, {12, KeyCode::Digit3}, {13, KeyCode::Digit4},
        {14, KeyCode::Digit5}, {15, KeyCode::Digit6}, {16, KeyCode::Digit7}, {17, KeyCode::Digit8},
        {18, KeyCode::Digit9}, {19, KeyCode::Digit0}, {20, KeyCode::Minus},
        {24, KeyCode::Q}, {27, KeyCode::R}, {28, KeyCode::T}, {30, KeyCode::U}, {32, KeyCode::O},
        {33, KeyCode::P}, {38, KeyCode::A}, {39, KeyCode::S}, {46, KeyCode::L},
        {65, KeyCode::Space}, {70, KeyCode::F4}, {71, KeyCode::F5}, {75, KeyCode::F9},
        {111, KeyCode::Up}, {113, KeyCode::Left}, {114, KeyCode::Right}, {116, KeyCode::Down},
        {127, KeyCode::Pause},
    };
    // clang-format on
    for (const auto& row : UsLayout)
        if (row.keyCode == keyCode) return row.key;
    return KeyCode::Other;
}

bool RepeatRestartsRunningAnimation(const KeyAction& action, char scrollDir, bool fadeRunning) {
    switch (action.Command) {
    case KeyCommand::StartScroll:
        // A repeat counts only in the direction already running: 'L' during 'L' gives true, 'R'
        // during 'L' false.
        return action.ScrollDir == scrollDir;
    case KeyCommand::RunStrategy:
        return fadeRunning;
    default:
        return false;
    }
}
