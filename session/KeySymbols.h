// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys the program answers to and which of them a press is. X11 and Wayland report a press
// by the X key symbol it types and its X key code; the list of the symbols that type each key is
// kept here alone, for the key table and for the window on platforms that report no symbol.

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
    F10 = 0x79,
    Minus = 0xBD, // the key that types '-' on the main keyboard
};

struct KeyEvent {
    KeyCode Code = KeyCode::Other;
    bool Ctrl = false;
    bool Shift = false;
    bool Keypad = false; // the key lies on the numeric keypad
};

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

// The X symbol the key types off the keypad (a letter's in lower case); 0 for KeyCode::Other.
std::uint32_t SymbolOf(KeyCode key);
