// SPDX-License-Identifier: GPL-3.0-or-later
// The strategies and the animations through the session's commands: numbers outside the table,
// undo of each, the fade to a result, the animated ones on the tick, held keys and the end of a
// scroll.

#include "SessionFixture.h"

#include <functional>
#include <memory>
#include <utility>

namespace {

using SessionStrategies = SessionRules;

TEST_F(SessionStrategies, StrategyNumbersOutsideTheTableChangeNothing) {
    OpenPicture(60, 40);
    TImageDef before;
    before.Assign(session->Screen());
    for (int number : {0, 15, 99}) {
        session->RunStrategy(number);
        EXPECT_TRUE(SameBytes(Screen(), before)) << number;
        EXPECT_EQ(session->UndoPicture(), nullptr) << number;
    }
}

TEST_F(SessionStrategies, EveryStrategyRunsAndCanBeUndone) {
    OpenPicture(90, 70);
    for (int number = 1; number <= 14; ++number) {
        SCOPED_TRACE(number);
        session->StopAll();
        TImageDef before;
        before.Assign(session->Screen());
        session->CarryOut({Command::NumberedStrategy, ScrollDirection::None, number});
        EXPECT_EQ(session->StrategyNo(), number);
        TickUntilIdle(50); // the animated ones are cut short after a few frames
        Carry(Command::UndoAction);
        EXPECT_TRUE(SameBytes(Screen(), before));
    }
}

TEST_F(SessionStrategies, WithTransitionsOnAStrategyFadesToItsExactResult) {
    OpenPicture(60, 40);
    SetUseTrans(true);
    session->RunStrategy(3);
    ASSERT_TRUE(session->AnimationRunning());
    TImageDef result;
    result.Assign(session->FadeTarget());
    EXPECT_EQ(TickUntilIdle(), 20);
    EXPECT_TRUE(SameBytes(*session->Shown(), result));
}

TEST_F(SessionStrategies, AnimatedStrategiesRunOnTheTickAndCommitTheirLastFrame) {
    OpenPicture(60, 40);
    for (auto [number, id] : {std::pair{4, 8000}, std::pair{13, 8008}}) {
        session->RunStrategy(number, true); // the short random form
        ASSERT_NE(session->Animation(), nullptr);
        EXPECT_EQ(session->Animation()->Id, id);
        EXPECT_TRUE(host.ticking);
        const int ticks = TickUntilIdle();
        EXPECT_GE(ticks, 100);
        EXPECT_LE(ticks, 300);
        EXPECT_TRUE(SameBytes(*session->Shown(), Screen()));
    }
}

TEST_F(SessionStrategies, HeldKeysLeaveTheirAnimationRunning) {
    OpenPicture(60, 40);
    Press(KeyCode::Right);
    const VDTransition* scroll = session->Animation();
    ASSERT_EQ(session->Scroll(), ScrollDirection::Right);
    Press(KeyCode::Right, true);
    EXPECT_EQ(session->Animation(), scroll) << "the repeat did not restart the scroll";
    EXPECT_TRUE(host.ticking);
    Press(KeyCode::Left, true);
    EXPECT_EQ(session->Scroll(), ScrollDirection::Left) << "another key turns it";

    session->RunStrategy(1);
    SetUseTrans(true);
    Press(KeyCode::R);
    const VDTransition* fade = session->Animation();
    ASSERT_TRUE(session->AnimationRunning());
    Press(KeyCode::R, true);
    EXPECT_EQ(session->Animation(), fade) << "the fade goes on";
    TickUntilIdle();
    Press(KeyCode::R, true);
    EXPECT_NE(session->Animation(), nullptr) << "once it has ended, the held key runs the next one";
}

// However a running scroll is stopped, the picture is then its last frame or what the stopping
// command put in its place: the frame owed to the picture while the scroll runs never lands on
// it later.
TEST_F(SessionStrategies, AStoppedScrollLeavesItsLastFrameOrWhatTheCommandShows) {
    const auto copy = [](const TImageDef& picture) {
        auto c = std::make_unique<TImageDef>();
        c->Assign(&picture);
        return c;
    };
    // Each stops the scroll and returns the picture the session must then hold.
    using Stop = std::function<std::unique_ptr<TImageDef>(const TImageDef&)>;
    const std::pair<const char*, Stop> cases[] = {
        {"Esc",
         [&](const TImageDef& frame) {
             Press(KeyCode::Escape);
             return copy(frame);
         }},
        {"an open that fails",
         [&](const TImageDef& frame) {
             host.Answer(env.Folder().File("missing.png"));
             Carry(Command::OpenImage);
             return copy(frame);
         }},
        {"an open",
         [&](const TImageDef&) {
             host.Answer(WritePicture("other.png", 30, 20));
             Carry(Command::OpenImage);
             return copy(*session->Opened());
         }},
        {"undo",
         [&](const TImageDef&) {
             auto undone = copy(*session->UndoPicture());
             Carry(Command::UndoAction);
             return undone;
         }},
    };
    for (const auto& [command, stop] : cases) {
        NewSession();
        OpenPicture(60, 40);
        session->RunStrategy(1); // something to undo
        Press(KeyCode::Right);
        Ticks(3);
        const auto frame = copy(Screen());
        const auto wanted = stop(*frame);
        host.answer = {};
        EXPECT_EQ(session->Scroll(), ScrollDirection::None) << command;
        ASSERT_NE(session->Shown(), nullptr) << command;
        EXPECT_EQ(FirstDifference(*session->Shown(), *wanted), "") << command;
    }
}

} // namespace
