// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/DigitEntry.h"
#include "session/KeySymbols.h"
#include "session/KeyTable.h"
#include "session/SpaceTap.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds a key event with the modifiers and the keypad flag off unless given, in the order Ctrl,
// Shift, keypad.
KeyEvent Press(KeyCode code, bool ctrl = false, bool shift = false, bool keypad = false) {
    return {code, ctrl, shift, keypad};
}

// The rows also fix which modifiers count. Ctrl turns O into another command but leaves A and
// minus alone, and Shift changes none of the keys tried with it. Ctrl+8 is a command on the main
// row only: on the keypad it stays the digit 8, as Ctrl+7 stays 7. The keypad arrow scrolls like
// the plain one, while the keypad minus does nothing.
TEST(KeyTable, MapsEachKeyToItsCommand) {
    struct Case {
        const char* name;
        KeyEvent event;
        KeyAction expected;
    };
    // clang-format off
    const Case cases[] = {
        {"Space", Press(KeyCode::Space), Runs(Command::SpaceTap)},
        {"Pause", Press(KeyCode::Pause), Runs(Command::PauseSwitch)},
        {"P", Press(KeyCode::P), Runs(Command::PauseSwitch)},
        {"F4", Press(KeyCode::F4), Runs(Command::Close)},
        {"F5", Press(KeyCode::F5), Runs(Command::RevertImage)},
        {"F9", Press(KeyCode::F9), Runs(Command::SlidesSaved)},
        {"F10", Press(KeyCode::F10), Runs(Command::SlidesRandom)},
        {"Esc", Press(KeyCode::Escape), Runs(Command::FullScrMode)},
        {"Left", Press(KeyCode::Left), {Command::StartScroll, ScrollDirection::Left, 0}},
        {"Up", Press(KeyCode::Up), {Command::StartScroll, ScrollDirection::Up, 0}},
        {"Right", Press(KeyCode::Right), {Command::StartScroll, ScrollDirection::Right, 0}},
        {"Down", Press(KeyCode::Down), {Command::StartScroll, ScrollDirection::Down, 0}},
        {"keypad arrow", Press(KeyCode::Left, false, false, true), {Command::StartScroll, ScrollDirection::Left}},
        {"minus", Press(KeyCode::Minus), Runs(Command::MinimApp)},
        {"minus with Ctrl", Press(KeyCode::Minus, true, true), Runs(Command::MinimApp)},
        {"keypad minus", Press(KeyCode::Minus, false, false, true), Runs(Command::None)},
        {"A", Press(KeyCode::A), Runs(Command::AutoModeToggle)},
        {"Ctrl+A", Press(KeyCode::A, true), Runs(Command::AutoModeToggle)},
        {"L", Press(KeyCode::L), Runs(Command::OutlinesToggle)},
        {"O", Press(KeyCode::O), Runs(Command::OpenImage)},
        {"Shift+O", Press(KeyCode::O, false, true), Runs(Command::OpenImage)},
        {"Ctrl+O", Press(KeyCode::O, true), Runs(Command::OpenImageTrans)},
        {"Ctrl+Shift+O", Press(KeyCode::O, true, true), Runs(Command::OpenImageTrans)},
        {"Q", Press(KeyCode::Q), Runs(Command::QuickModeToggle)},
        {"R", Press(KeyCode::R), Runs(Command::RunStrategy)},
        {"Shift+R", Press(KeyCode::R, false, true), Runs(Command::RunStrategy)},
        {"S", Press(KeyCode::S), Runs(Command::ImageSave)},
        {"T", Press(KeyCode::T), Runs(Command::UseTransToggle)},
        {"U", Press(KeyCode::U), Runs(Command::UndoAction)},
        {"Ctrl+8", Press(KeyCode::Digit8, true), Runs(Command::SealSwitch)},
        {"8", Press(KeyCode::Digit8), {Command::StrategyDigit, ScrollDirection::None, 8}},
        {"Shift+8", Press(KeyCode::Digit8, false, true), {Command::StrategyDigit, ScrollDirection::None, 8}},
        {"Ctrl+keypad 8", Press(KeyCode::Digit8, true, false, true), {Command::StrategyDigit, ScrollDirection::None, 8}},
        {"Ctrl+7", Press(KeyCode::Digit7, true), {Command::StrategyDigit, ScrollDirection::None, 7}},
        {"0", Press(KeyCode::Digit0), {Command::StrategyDigit, ScrollDirection::None, 0}},
        {"keypad 1", Press(KeyCode::Digit1, false, false, true), {Command::StrategyDigit, ScrollDirection::None, 1}},
        {"9", Press(KeyCode::Digit9), {Command::StrategyDigit, ScrollDirection::None, 9}},
        {"other key", Press(KeyCode::Other, true), Runs(Command::None)},
    };
    // clang-format on
    for (const Case& c : cases) {
        const KeyAction action = CommandForKey(c.event);
        // Compares the whole action, so a stray direction or digit fails a row even when the
        // command is right; the message spells out all three parts.
        EXPECT_EQ(action, c.expected)
            << c.name << ": command " << int(action.Command) << " dir '"
            << ScrollLetter(action.ScrollDir) << "' digit " << action.Number;
    }
}

// The typed symbol decides first, and the place helps only where the symbol names no key of the
// table. '!' at code 10 becomes Digit1 by its place, but 's' at code 10 is S and '-' at code 15 is
// Minus. The fallback covers the digit row, codes 10 to 19 for 1 to 9 and then 0: ')' at code 20
// stays Other although a US layout has minus there.
TEST(KeyTable, KeysAreKnownByWhatTheyTypeOnEveryLayout) {
    // Presses as X11 and Wayland report them: the X symbol the key types with the layout and
    // Shift applied, and the key code of its place.
    struct Case {
        const char* name;
        // Filled in the order symbol, key code, and then flags, of which the second is Shift and
        // the third the keypad.
        PressedKey pressed;
        KeyCode key;
        bool keypad;
    };
    // Gives the bare flag in the rows below a readable name.
    constexpr bool shift = true;
    // clang-format off
    const Case cases[] = {
        {"us a", {'a', 38}, KeyCode::A, false},
        {"us Shift+a", {'A', 38, false, shift}, KeyCode::A, false},
        {"us q", {'q', 24}, KeyCode::Q, false},
        {"us Shift+1 types !", {'!', 10, false, shift}, KeyCode::Digit1, false},
        {"us Shift+0 types )", {')', 19, false, shift}, KeyCode::Digit0, false},
        {"us minus", {'-', 20}, KeyCode::Minus, false},
        {"fr a, where us has q", {'a', 24}, KeyCode::A, false},
        {"fr q, where us has a", {'q', 38}, KeyCode::Q, false},
        {"fr 1 key types &", {'&', 10}, KeyCode::Digit1, false},
        {"fr 2 key types e acute", {0xe9, 11}, KeyCode::Digit2, false},
        {"fr 0 key types a grave", {0xe0, 19}, KeyCode::Digit0, false},
        {"fr Shift+3 types 3", {'3', 12, false, shift}, KeyCode::Digit3, false},
        {"fr 6 key types minus", {'-', 15}, KeyCode::Minus, false},
        {"fr key of us minus types )", {')', 20}, KeyCode::Other, false},
        {"de Shift+7 types /", {'/', 16, false, shift}, KeyCode::Digit7, false},
        {"de minus, where us has slash", {'-', 61}, KeyCode::Minus, false},
        {"de z, where us has y", {'z', 29}, KeyCode::Other, false},
        {"dvorak a", {'a', 38}, KeyCode::A, false},
        {"dvorak o, where us has s", {'o', 39}, KeyCode::O, false},
        {"dvorak s, where us has semicolon", {'s', 47}, KeyCode::S, false},
        {"dvorak p, where us has r", {'p', 27}, KeyCode::P, false},
        {"dvorak r, where us has o", {'r', 32}, KeyCode::R, false},
        {"F5 at the code of Esc", {0xffc2, 9}, KeyCode::F5, false},
        {"Esc at the code of F5", {0xff1b, 71}, KeyCode::Escape, false},
        {"s at a code of the digit row", {'s', 10}, KeyCode::S, false},
        {"Space", {0x20, 65}, KeyCode::Space, false},
        {"Pause", {0xff13, 127}, KeyCode::Pause, false},
        {"F4", {0xffc1, 70}, KeyCode::F4, false},
        {"F9", {0xffc6, 75}, KeyCode::F9, false},
        {"F10", {0xffc7, 76}, KeyCode::F10, false},
        {"Up", {0xff52, 111}, KeyCode::Up, false},
        {"Left", {0xff51, 113}, KeyCode::Left, false},
        {"keypad 1, Num Lock on", {0xffb1, 87, false, false, true}, KeyCode::Digit1, true},
        {"keypad 1, Num Lock off", {0xff9c, 87, false, false, true}, KeyCode::Other, true},
        {"keypad left, Num Lock off", {0xff96, 83, false, false, true}, KeyCode::Left, true},
        {"keypad minus", {0xffad, 82, false, false, true}, KeyCode::Other, true},
        {"a key with no symbol on the digit row", {0, 12}, KeyCode::Digit3, false},
        {"a key with no symbol elsewhere", {0, 38}, KeyCode::Other, false},
        {"Return", {0xff0d, 36}, KeyCode::Other, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        const KeyEvent event = IdentifyKey(c.pressed);
        EXPECT_EQ(event.Code, c.key) << c.name;
        // The keypad flag survives even when the key itself comes out as Other, as for the keypad
        // minus.
        EXPECT_EQ(event.Keypad, c.keypad) << c.name;
        // Shift is passed on even where it was needed to type the symbol: Shift+1 gives Digit1
        // with Shift still set, so the command lookup has to cope with both.
        EXPECT_EQ(event.Shift, c.pressed.Shift) << c.name;
    }
}

// Platforms that report no X symbol stand a key's own symbol in for it: every key of the table
// has one, which is known as that key off the keypad.
TEST(KeyTable, EveryKeyOfTheTableHasTheSymbolItIsKnownBy) {
    for (const KeyBinding& row : KeyBindings) {
        // A new row in the key table needs a symbol here too, or this test fails with 0.
        const std::uint32_t symbol = SymbolOf(row.Code);
        EXPECT_NE(symbol, 0u) << KeyName(row);
        // Key code 0 lies outside the digit row, so the symbol alone has to identify the key.
        const KeyEvent event = IdentifyKey({symbol, 0});
        EXPECT_EQ(event.Code, row.Code) << KeyName(row);
        EXPECT_FALSE(event.Keypad) << KeyName(row);
    }
    // Zero means "no symbol", the same value a press carries when its key types none.
    EXPECT_EQ(SymbolOf(KeyCode::Other), 0u);
}

// True means the repeat is to be ignored. That holds for a scroll in the direction already running
// and for a strategy whose fade is still running; a scroll in another direction goes through, as
// do repeats of Space and of digits, whatever is running.
TEST(KeyTable, ARepeatLeavesTheAnimationItsKeyStartedRunning) {
    const struct {
        const char* name;
        KeyAction action;
        // The direction of the scroll now running, or None when there is none.
        ScrollDirection scroll;
        bool fadeRunning;
        bool leftOut;
    } cases[] = {
        {"same scroll",
         {Command::StartScroll, ScrollDirection::Right, 0},
         ScrollDirection::Right,
         false,
         true},
        {"other scroll",
         {Command::StartScroll, ScrollDirection::Left, 0},
         ScrollDirection::Right,
         false,
         false},
        {"scroll, nothing running",
         {Command::StartScroll, ScrollDirection::Left, 0},
         ScrollDirection::None,
         false,
         false},
        {"strategy during its fade", Runs(Command::RunStrategy), ScrollDirection::None, true, true},
        {"strategy after its fade", Runs(Command::RunStrategy), ScrollDirection::None, false,
         false},
        {"space counts every repeat", Runs(Command::SpaceTap), ScrollDirection::Right, true, false},
        {"digits count every repeat",
         {Command::StrategyDigit, ScrollDirection::None, 1},
         ScrollDirection::None,
         true,
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RepeatRestartsRunningAnimation(c.action, c.scroll, c.fadeRunning), c.leftOut)
            << c.name;
}

// The first digit gives no number and waits with its tick; the second gives first * 10 + second,
// here 1 * 10 + 3 = 13, and empties the entry. The limit is inclusive: 12,000 - 10,000 is exactly
// 2000 ms.
TEST(DigitEntry, TwoDigitsWithinTwoSecondsMakeAStrategyNumber) {
    DigitEntry entry;
    EXPECT_EQ(entry.Enter(1, 10'000), std::nullopt);
    EXPECT_EQ(entry.FirstDigit, 1);
    EXPECT_EQ(entry.FirstDigitTick, 10'000u);
    EXPECT_EQ(entry.Enter(3, 12'000), 13) << "2000 ms is still in time";
    EXPECT_EQ(entry.FirstDigit, 0);
    EXPECT_EQ(entry.FirstDigitTick, 0u);

    // Only 1 ms after the 3 that completed 13, so this 9 would join it if the entry had not been
    // emptied.
    EXPECT_EQ(entry.Enter(9, 12'001), std::nullopt) << "after a number comes a first digit";
    EXPECT_EQ(entry.Enter(9, 12'500), 99) << "numbers are not limited to the strategies";
    // A first digit of 0 is a real one, although FirstDigit is also 0 in an empty entry: the 4
    // that follows 10 ms later completes 04 and gives 4 instead of waiting.
    EXPECT_EQ(entry.Enter(0, 20'000), std::nullopt);
    EXPECT_EQ(entry.Enter(4, 20'010), 4);
}

TEST(DigitEntry, AFirstDigitLeftAloneIsReplacedByTheNext) {
    DigitEntry entry;
    EXPECT_EQ(entry.Enter(1, 5'000), std::nullopt);
    // 7,001 - 5,000 is 2001 ms, one too many, so the 1 is dropped and the 3 becomes the new first
    // digit with its own tick. The 2 comes 999 ms after that and makes 32.
    EXPECT_EQ(entry.Enter(3, 7'001), std::nullopt);
    EXPECT_EQ(entry.FirstDigit, 3);
    EXPECT_EQ(entry.FirstDigitTick, 7'001u);
    EXPECT_EQ(entry.Enter(2, 8'000), 32);
}

TEST(DigitEntry, AgesAcrossTheWrapOfTheTickCount) {
    DigitEntry entry;
    // This tick is 1024 ms before the 32-bit count wraps and the next one 256 ms after it. The age
    // has to be an unsigned difference, which gives 1280; comparing the ticks by size would go
    // wrong here.
    EXPECT_EQ(entry.Enter(1, 0xFFFF'FC00u), std::nullopt);
    EXPECT_EQ(entry.Enter(2, 0x0000'0100u), 12) << "1280 ms later";
    // Right after the wrap an empty entry still takes a first digit.
    EXPECT_EQ(entry.Enter(5, 0x0000'0300u), std::nullopt);
    EXPECT_EQ(entry.FirstDigit, 5);
}

// Holds is more than a query: the first call past the two seconds also clears the tap. The order
// of the calls therefore matters, and SpaceOnce is read before and after the call at 3,001 to show
// the change.
TEST(SpaceTap, ASingleTapHoldsTicksForTwoSeconds) {
    SpaceTap space;
    EXPECT_FALSE(space.Holds(500));
    EXPECT_EQ(space.Tap(1'000), SpaceTapResult::HoldStarted);
    EXPECT_TRUE(space.Holds(1'050));
    EXPECT_TRUE(space.Holds(3'000)) << "2000 ms is still held";
    EXPECT_TRUE(space.SpaceOnce);
    EXPECT_FALSE(space.Holds(3'001));
    EXPECT_FALSE(space.SpaceOnce) << "the first tick after the hold clears the tap";
    EXPECT_EQ(space.Tap(3'500), SpaceTapResult::HoldStarted);
}

// The limit is again inclusive: 1000 ms apart stops everything, 1001 ms only ends the hold. At
// 2,900 the second tap is past that second but still inside the two-second hold, so it ends the
// hold and does not start a new one.
TEST(SpaceTap, ASecondTapStopsEverythingOnlyWithinOneSecond) {
    struct Case {
        std::uint32_t first, second;
        SpaceTapResult expected;
    };
    const Case cases[] = {
        {1'000, 1'000, SpaceTapResult::StopAll},
        {1'000, 2'000, SpaceTapResult::StopAll},
        {1'000, 2'001, SpaceTapResult::HoldEnded},
        {1'000, 2'900, SpaceTapResult::HoldEnded},
        {0xFFFF'FF00u, 0x0000'0200u, SpaceTapResult::StopAll}, // 768 ms across the wrap
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so no tap is left over from the one before.
        SpaceTap space;
        space.Tap(c.first);
        EXPECT_EQ(space.Tap(c.second), c.expected) << c.first << " then " << c.second;
        EXPECT_FALSE(space.SpaceOnce);
        // This tick is still within two seconds of the first tap in every case, so it would be
        // held if the second tap had not cleared it.
        EXPECT_FALSE(space.Holds(c.second + 1));
    }
}

// The help page's table of keys and the menus' short cuts come from the key table: every key is
// on the page, named as the menus show it.
TEST(KeyTable, EveryKeyIsOnTheHelpPageByItsName) {
    // One help row can list several keys, so the search below goes through the keys of every row.
    const std::vector<KeyHelpRow> help = KeyHelp();
    for (const KeyBinding& binding : KeyBindings) {
        const std::string name = KeyName(binding);
        const bool listed = std::any_of(help.begin(), help.end(), [&](const KeyHelpRow& row) {
            return std::find(row.keys.begin(), row.keys.end(), name) != row.keys.end();
        });
        EXPECT_TRUE(listed) << name;
    }
    struct Case {
        Command command;
        const char* name;
    };
    const Case cases[] = {
        {Command::OpenImage, "O"},       {Command::OpenImageTrans, "Ctrl+O"},
        {Command::FullScrMode, "Esc"},   {Command::SlidesRandom, "F10"},
        {Command::MinimApp, "-"},        {Command::SealSwitch, "Ctrl+8"},
        {Command::PauseSwitch, "Pause"}, {Command::StartScroll, "\u2190"},
    };
    for (const Case& c : cases) {
        // Where several keys run one command, the lookup settles on one to show: Pause rather than
        // P, and the left arrow for the four scroll keys.
        const KeyBinding* key = KeyFor(c.command);
        // Stops the test here, because the pointer is dereferenced next.
        ASSERT_NE(key, nullptr) << c.name;
        EXPECT_EQ(KeyName(*key), c.name);
    }
    // A command without a key gives null, so code that shows a short cut has to check before using
    // the result.
    EXPECT_EQ(KeyFor(Command::ImageSaveAs), nullptr) << "Save As has no key";
}

} // namespace
