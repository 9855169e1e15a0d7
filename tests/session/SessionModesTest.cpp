// SPDX-License-Identifier: GPL-3.0-or-later
// The periodic modes and the Space bar through the session's commands: the tap's hold, the
// slideshow of saved pictures, automatic mode with transitions, and quick mode's two seconds.

#include "SessionFixture.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

using SessionModes = SessionRules;

TEST_F(SessionModes, ASpaceTapHoldsTheTickForTwoSeconds) {
    OpenPicture(60, 40);
    session->RunStrategy(4);
    TImageDef frame;
    Press(KeyCode::Space);
    frame.Assign(session->Screen());
    // The tick lands 2000 ms after the tap, then once more 50 ms later.
    clock.Advance(2000 - Session::TickMs);
    TickOnce();
    EXPECT_TRUE(SameBytes(Screen(), frame)) << "held";
    TickOnce();
    EXPECT_FALSE(SameBytes(Screen(), frame)) << "running again";
}

TEST_F(SessionModes, SlideshowShowsSavedPicturesInOrderAndSkipsMissingOnes) {
    OpenPicture(60, 40);
    Carry(Command::SlidesSaved);
    EXPECT_EQ(messages.shown.back(), "No images have been saved for the Slideshow!");
    EXPECT_FALSE(session->SlideShow());

    for (const char* name : {"s0.png", "s1.png", "s2.png"})
        ASSERT_TRUE(WriteImage(env.Folder().File(name)));
    fs::remove(env.Folder().File("s1.png"));
    Carry(Command::SlidesSaved);
    EXPECT_TRUE(session->SlideShow());
    EXPECT_EQ(host.caption, env.Folder().File("s0.png"));
    std::vector<std::string> captions;
    for (int slide = 0; slide < 3; ++slide) {
        Ticks(80); // 4000 ms
        captions.push_back(host.caption);
    }
    EXPECT_EQ(captions[0], env.Folder().File("s0.png")) << "s1 is gone: no change";
    EXPECT_EQ(captions[1], env.Folder().File("s2.png"));
    EXPECT_EQ(captions[2], env.Folder().File("s0.png"));
}

TEST_F(SessionModes, AutomaticModeComposesWithTransitionsAndPutsTheSwitchBack) {
    Carry(Command::AutoModeToggle);
    EXPECT_FALSE(session->AutoMode()) << "refused without a picture";

    OpenPicture(60, 40);
    ASSERT_FALSE(session->UseTrans());
    Carry(Command::AutoModeToggle);
    EXPECT_TRUE(session->AutoMode());
    EXPECT_TRUE(session->UseTrans());
    // Several steps: each animation, then 3000 ms of rest.
    Ticks(3000);
    EXPECT_TRUE(host.ticking);
    Carry(Command::AutoModeToggle);
    EXPECT_FALSE(session->AutoMode());
    EXPECT_FALSE(session->UseTrans());
}

TEST_F(SessionModes, QuickModeRepeatsTheStrategyEveryTwoSeconds) {
    OpenPicture(60, 40);
    session->SwitchQuickMode();
    EXPECT_FALSE(session->QuickMode()) << "no strategy chosen yet";
    session->RunStrategy(1);
    session->SwitchQuickMode();
    EXPECT_TRUE(session->QuickMode());
    TImageDef first;
    first.Assign(session->Screen());
    clock.seconds += 1; // a new second gives new random offsets
    Ticks(40);
    EXPECT_FALSE(SameBytes(Screen(), first));
}

TEST_F(SessionModes, QuickModeCountsItsTwoSecondsOnlyOnceTheFadeHasEnded) {
    OpenPicture(60, 40);
    session->RunStrategy(1);
    SetUseTrans(true);
    session->SwitchQuickMode();
    ASSERT_TRUE(session->AnimationRunning()) << "the first repeat fades in at once";
    EXPECT_EQ(TickUntilIdle(), 20);
    // The tick that ended the fade already counted; 39 more make the two seconds.
    int ticks = 0;
    while (!session->AnimationRunning() && ticks < 100) {
        TickOnce();
        ++ticks;
    }
    EXPECT_EQ(ticks, 39);
    EXPECT_TRUE(session->QuickMode());
}

} // namespace
