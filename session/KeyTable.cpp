// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/KeyTable.h"

// Answers from the one table KeyBindings which command a key runs, which key a menu shows and
// which keys the help lists, so a changed binding shows in each. Row order matters, because
// CommandForKey and KeyFor stop at the first match. The help's wording stands apart in KeyHelp,
// where a new command needs a row of its own to be listed.
KeyAction CommandForKey(const KeyEvent& event) {
    for (const KeyBinding& row : KeyBindings) {
        if (row.Code != event.Code) continue;
        // Only a missing Ctrl rejects a row, so Ctrl+S still saves.
        if (row.NeedsCtrl && !event.Ctrl) continue;
        // Ctrl with the keypad's 8 passes over the seal row here and goes on to the plain digit
        // row, entering 8.
        if (row.MainKeyboardOnly && event.Keypad) continue;
        return row.Action;
    }
    return {};
}

// The pointer stays good for the whole run, as the table is static. For PauseSwitch it gives the
// Pause row, which stands before P.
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
        // The F-key codes are consecutive: F9 is 0x78, and 0x78 - 0x73 + 4 gives 9.
        name += std::to_string(int(binding.Code) - int(KeyCode::F4) + 4);
        break;
    case KeyCode::Minus:
        name = "-";
        break;
    case KeyCode::Other:
        break;
    default: // letters and digits stand for themselves
        // Works because these codes equal the ASCII characters, 0x41 being 'A'. A new key whose
        // code is not its character needs a case above.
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
        // Only the digits form a range, which relies on their rows standing from 0 to 9 in the
        // table.
        KeyHelpRow row{{}, said.command == Command::StrategyDigit, said.does};
        for (const KeyBinding& binding : KeyBindings)
            if (binding.Action.Command == said.command) row.keys.push_back(KeyName(binding));
        help.push_back(std::move(row));
    }
    return help;
}

// Does not check that the press is a repeat, so the caller must ask only for repeated ones. With a
// scroll to the right running, Right gives true and Left gives false.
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
