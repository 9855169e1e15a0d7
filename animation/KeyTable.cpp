#include "KeyTable.h"

KeyAction KeyCommandFor(const KeyEvent& event) {
    for (const KeyBinding& row : KeyBindings) {
        if (row.Code != event.Code) continue;
        if (row.NeedsCtrl && !event.Ctrl) continue;
        if (row.MainKeyboardOnly && event.Keypad) continue;
        return row.Action;
    }
    return {};
}
