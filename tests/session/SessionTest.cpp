// SPDX-License-Identifier: GPL-3.0-or-later
// The session without a window: a host of the test's own stands for the window, and the session
// is driven through its commands alone.

#include "session/Session.h"

#include "imagelib/Imgutils.h"
#include "session/QuietHost.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

namespace {

// Records what the session asks of its window. Its client area is large enough for a scroll to
// move: one 250th of the width, one 200th of the height a tick, rounded.
class RecordingHost final : public QuietHost {
public:
    int ClientWidth() const override { return 320; }
    int ClientHeight() const override { return 200; }
    void Paint() override {
        ++paints;
        if (session) session->RebuildScreen();
    }
    void SetTicking(bool on) override { ticking = on; }
    bool Ticking() const override { return ticking; }
    void ShowCaption(const std::string& path) override { caption = path; }
    void SetFullScreen(bool on) override { fullScreen = on; }
    void ShowFullScreenNotice() override { ++notices; }
    void Minimise() override { ++minimised; }
    void Close() override { ++closed; }
    void SwitchesChanged() override { ++switchChanges; }
    std::optional<std::string> AskOpenFile(const std::string&, const std::string&) override {
        ++openAsked;
        return openAnswer;
    }
    std::optional<std::string> AskSaveFile(const std::string&, const std::string&,
                                           const std::string&) override {
        ++saveAsked;
        return std::nullopt;
    }

    Session* session = nullptr;
    bool ticking = false, fullScreen = false;
    int paints = 0, notices = 0, minimised = 0, closed = 0, switchChanges = 0, openAsked = 0,
        saveAsked = 0;
    std::string caption;
    std::optional<std::string> openAnswer;
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.ticks = 5000;
        auto utils = std::make_unique<TImageUtils>();
        picture = env.Folder().File("picture.bmp");
        auto stripes = MakePicture(50, 30, [](int x, int y) {
            return Bgr{std::uint8_t(x * 5), std::uint8_t(y * 7), std::uint8_t((x + y) * 3)};
        });
        ASSERT_TRUE(utils->SaveImageFile(picture, stripes.get()));
        session = std::make_unique<Session>(host, std::move(utils), TStringList{});
        host.session = session.get();
    }

    // Ticks while the tick is on, at most limit times; returns how many ran.
    int TickWhileOn(int limit) {
        int n = 0;
        for (; host.ticking && n < limit; ++n) {
            clock.Advance(Session::TickMs);
            session->Tick(clock.ticks);
        }
        return n;
    }

    TempEnvironment env;
    FakeClock clock;
    RecordingMessages messages;
    RecordingHost host;
    std::string picture;
    std::unique_ptr<Session> session;
};

TEST_F(SessionTest, KeysRunCommandsAndAskTheHostOnlyForWhatAWindowDoes) {
    const auto key = [&](Command command, int digit = 0) {
        session->CarryOut({command, ScrollDirection::None, digit});
    };
    host.openAnswer = picture;
    key(Command::OpenImage);
    EXPECT_EQ(host.openAsked, 1);
    ASSERT_NE(session->Opened(), nullptr);
    EXPECT_EQ(host.caption, picture);
    TImageDef opened;
    opened.Assign(session->Screen());

    key(Command::StrategyDigit, 0);
    EXPECT_EQ(session->StrategyNo(), 0) << "one digit waits for the second";
    key(Command::StrategyDigit, 5);
    EXPECT_EQ(session->StrategyNo(), 5);
    EXPECT_NE(FirstDifference(*session->Screen(), opened), "");
    key(Command::UndoAction);
    EXPECT_EQ(FirstDifference(*session->Screen(), opened), "");

    key(Command::FullScrMode);
    EXPECT_TRUE(host.fullScreen);
    key(Command::MinimApp);
    EXPECT_EQ(host.minimised, 1);
    // An arrow key's command: an endless mirror scroll that moves the screen every tick.
    TImageDef still;
    still.Assign(session->Screen());
    session->CarryOut(ScrollsTo(ScrollDirection::Right));
    EXPECT_EQ(session->Scroll(), ScrollDirection::Right);
    EXPECT_EQ(TickWhileOn(20), 20) << "the scroll keeps the tick on";
    EXPECT_NE(FirstDifference(*session->Screen(), still), "");
    key(Command::UseTransToggle);
    EXPECT_TRUE(session->UseTrans());
    EXPECT_EQ(host.switchChanges, 1) << "the menus show the switch";
    key(Command::Close);
    EXPECT_EQ(host.closed, 1);
}

// Save and Save As are disabled in the menus until a picture is open; their keys do as much.
TEST_F(SessionTest, NothingIsSavedBeforeAPictureIsOpen) {
    host.Paint(); // the window shows its black screen
    for (const Command command : {Command::ImageSave, Command::ImageSaveAs})
        session->CarryOut({command, ScrollDirection::None, 0});
    EXPECT_EQ(host.saveAsked, 0);
    session->Open(picture, false);
    session->CarryOut({Command::ImageSave, ScrollDirection::None, 0});
    EXPECT_EQ(host.saveAsked, 1) << "the first save asks for its name";
}

// Automatic mode takes its first step at once and each next one after three seconds (60 ticks)
// counted once the step's animation has ended; it turns transitions on while it runs.
TEST_F(SessionTest, AutomaticModeStepsAfterThreeSecondsOfStillness) {
    session->Open(picture, false);
    std::vector<std::pair<AutoStepPlan, int>> steps;
    int tick = 0;
    session->ListenToAutoSteps([&](const AutoStepPlan& plan) { steps.push_back({plan, tick}); });
    ASSERT_FALSE(session->UseTrans());
    session->SwitchAutoMode();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_TRUE(session->UseTrans());

    std::map<std::size_t, int> animationTicks;
    while (steps.size() < 4 && tick < 5000) {
        const bool animating = session->AnimationRunning();
        ++tick;
        clock.Advance(Session::TickMs);
        session->Tick(clock.ticks);
        if (animating) ++animationTicks[steps.size() - 1];
        ASSERT_TRUE(host.ticking) << "the mode keeps the tick on";
    }
    ASSERT_EQ(steps.size(), 4u);
    // The tick that ends a step's animation counts as the first of the sixty; a step that
    // drew nothing (a stencil strategy without stencils) starts them at once.
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].second,
                  steps[i - 1].second + std::max(animationTicks[i - 1] - 1, 0) + 60)
            << i;

    session->SwitchAutoMode();
    EXPECT_FALSE(session->AutoMode());
    EXPECT_FALSE(session->UseTrans()) << "transitions as they were before";
    TickWhileOn(200);
    EXPECT_EQ(steps.size(), 4u) << "no step after the mode ended";
}

// 07, 08 and 09 without a stencil they can read would draw a black picture: the session says so
// once a run and leaves the picture on screen, undo included, as it was.
TEST_F(SessionTest, StencilStrategiesWithoutAReadableStencilSaySoOnceAndLeaveThePicture) {
    const std::string damaged = env.Folder().File("damaged.png");
    std::ofstream(damaged) << "not a picture at all";
    struct Case {
        const char* what;
        TStringList stencils;
        const char* message;
    };
    const Case cases[] = {
        {"none installed", {}, "No stencil pictures are installed"},
        {"the drawn one damaged", {damaged}, "The stencil picture /"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.Clear();
        session.reset();
        session = std::make_unique<Session>(host, std::make_unique<TImageUtils>(), c.stencils);
        host.session = session.get();
        session->Open(picture, false);
        session->RunStrategy(5);
        TImageDef before;
        before.Assign(session->Screen());
        for (const int number : {7, 8, 9, 7}) {
            session->RunStrategy(number);
            EXPECT_EQ(FirstDifference(*session->Screen(), before), "") << number;
        }
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].rfind(c.message, 0), 0u) << messages.shown[0];
        if (!c.stencils.empty()) {
            EXPECT_NE(messages.shown[0].find(damaged), std::string::npos) << "names the file";
        }
        session->Undo();
        EXPECT_NE(FirstDifference(*session->Screen(), before), "")
            << "undo still brings back what was there before 05";
    }
}

TEST_F(SessionTest, AutomaticModeGoesOnPastAStencilStrategyWithoutStencils) {
    session->Open(picture, false);
    std::vector<int> numbers;
    session->ListenToAutoSteps(
        [&](const AutoStepPlan& plan) { numbers.push_back(plan.StrategyNo); });
    session->SwitchAutoMode();
    const auto stencilSteps = [&] {
        return std::count_if(numbers.begin(), numbers.end(),
                             [](int n) { return n >= 7 && n <= 9; });
    };
    for (int tick = 0; tick < 40000 && stencilSteps() < 3; ++tick) {
        clock.Advance(Session::TickMs);
        session->Tick(clock.ticks);
        ASSERT_TRUE(host.ticking);
    }
    ASSERT_GE(stencilSteps(), 3) << "steps went on after the first stencil strategy";
    EXPECT_EQ(messages.shown.size(), 1u) << "said once";
}

// The countdowns go by the clock the tick is given, but only while the tick runs: a pause or a
// held Space bar is no time of the period.
TEST_F(SessionTest, TimeThePeriodicModesDoNotRunCountsNothing) {
    session->Open(picture, false);
    session->RunStrategy(1);
    session->SwitchQuickMode();
    ASSERT_TRUE(session->QuickMode());
    const auto repeatsAfter = [&](int ticks) {
        const int paints = host.paints;
        EXPECT_EQ(TickWhileOn(ticks), ticks);
        return host.paints - paints;
    };

    session->SwitchPause();
    ASSERT_FALSE(host.ticking);
    clock.Advance(10'000);
    session->SwitchPause();
    EXPECT_EQ(repeatsAfter(39), 0) << "ten seconds paused did not count";
    EXPECT_EQ(repeatsAfter(1), 1) << "the fortieth tick makes two seconds";

    session->TapSpace();
    EXPECT_EQ(repeatsAfter(40), 0) << "held for two seconds";
    EXPECT_EQ(repeatsAfter(39), 0);
    EXPECT_EQ(repeatsAfter(1), 1);
}

} // namespace
