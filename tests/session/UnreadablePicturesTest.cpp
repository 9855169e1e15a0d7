// SPDX-License-Identifier: GPL-3.0-or-later
// A picture file that cannot be read counts as one that is gone: the slideshow passes over it,
// and the second picture of Infix and Outfix falls back on the opened one, exactly as for a
// missing file. Neither ever shows the loader's stand-in of a damaged file.

#include "session/QuietHost.h"
#include "session/Session.h"

#include "imagelib/Imgutils.h"
#include "platform/Random.h"
#include "platform/SourceFolder.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Stands for the window: answers Save As with the name it is given and keeps the caption.
class AnsweringHost final : public QuietHost {
public:
    int ClientWidth() const override { return 64; }
    int ClientHeight() const override { return 40; }
    void Paint() override {
        if (session) session->RebuildScreen();
    }
    void SetTicking(bool on) override { ticking = on; }
    bool Ticking() const override { return ticking; }
    void ShowCaption(const std::string& path) override { caption = path; }
    std::optional<std::string> AskSaveFile(const std::string&, const std::string&,
                                           const std::string&) override {
        return saveAnswer;
    }

    Session* session = nullptr;
    bool ticking = false;
    std::string caption;
    std::optional<std::string> saveAnswer;
};

// What becomes of one picture file before the session reads it again.
struct Spoiling {
    const char* what;
    std::function<void(const std::string&)> spoil;
};

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

const Spoiling Spoilings[] = {
    {"removed", [](const std::string& path) { fs::remove(path); }},
    {"text under a picture's name", [](const std::string& path) { WriteText(path, "no picture"); }},
    {"empty", [](const std::string& path) { WriteText(path, ""); }},
    {"cut after its headers", [](const std::string& path) { fs::resize_file(path, 60); }},
};

class UnreadablePictures : public ::testing::Test {
protected:
    // A session with a striped picture opened and, when given, one stencil picture.
    void Start(bool withStencil) {
        auto utils = std::make_unique<TImageUtils>();
        opened = env.Folder().File("opened.bmp");
        ASSERT_TRUE(utils->SaveImageFile(opened, Stripes(50, 30).get()));
        TStringList stencils;
        if (withStencil) {
            stencils.push_back(env.Folder().File("stencil.bmp"));
            const auto stencil = MakePicture(64, 40, [](int x, int) {
                const std::uint8_t v = x % 16 < 8 ? 0 : 255;
                return Bgr{v, v, v};
            });
            ASSERT_TRUE(utils->SaveImageFile(stencils.back(), stencil.get()));
        }
        session = std::make_unique<Session>(host, std::move(utils), stencils);
        host.session = session.get();
        session->Open(opened, false);
        ASSERT_NE(session->Opened(), nullptr);
    }

    static std::unique_ptr<TImageDef> Stripes(int width, int height) {
        return MakePicture(width, height, [](int x, int y) {
            return Bgr{std::uint8_t(x * 5), std::uint8_t(y * 7), std::uint8_t((x + y) * 3)};
        });
    }

    void SaveAs(const std::string& name) {
        host.saveAnswer = env.Folder().File(name);
        session->CarryOut({Command::ImageSaveAs, ScrollDirection::None, 0});
        session->FinishSaves();
    }

    // Ticks through one slide's time, 4000 ms.
    void NextSlideTime() {
        for (int t = 0; t < 80; ++t) {
            clock.Advance(Session::TickMs);
            session->Tick(clock.ticks);
        }
    }

    // The second picture of Infix on the opened picture, from a source folder holding only
    // source.bmp, spoiled as told.
    std::unique_ptr<TImageDef> InfixWithSpoiledSource(const Spoiling& spoiling) {
        Start(true);
        const std::string sources = env.Folder().File("sources");
        fs::create_directories(sources);
        const std::string source = sources + "/source.bmp";
        EXPECT_TRUE(session->Utils().SaveImageFile(source, Stripes(20, 60).get()));
        session->FollowSourceFolder(sources);
        EXPECT_EQ(session->Sources().Pictures().size(), 1u);
        spoiling.spoil(source);
        FixRandomSeed(7);
        session->CarryOut({Command::StrategyDigit, ScrollDirection::None, 0});
        session->CarryOut({Command::StrategyDigit, ScrollDirection::None, 7});
        FixRandomSeed(std::nullopt);
        auto screen = std::make_unique<TImageDef>();
        screen->Assign(session->Screen());
        return screen;
    }

    TempEnvironment env;
    FakeClock clock;
    RecordingMessages messages;
    AnsweringHost host;
    std::string opened;
    std::unique_ptr<Session> session;
};

TEST_F(UnreadablePictures, TheSlideshowPassesOverThemAsOverMissingOnes) {
    for (const Spoiling& spoiling : Spoilings) {
        SCOPED_TRACE(spoiling.what);
        Start(false);
        for (const char* name : {"s0.bmp", "s1.bmp", "s2.bmp"})
            SaveAs(name);
        ASSERT_EQ(session->Saves().Saved().size(), 3u);
        spoiling.spoil(env.Folder().File("s1.bmp"));

        session->CarryOut({Command::SlidesSaved, ScrollDirection::None, 0});
        ASSERT_TRUE(session->SlideShow());
        EXPECT_EQ(host.caption, env.Folder().File("s0.bmp"));
        TImageDef firstSlide;
        firstSlide.Assign(session->Screen());
        NextSlideTime();
        EXPECT_EQ(host.caption, env.Folder().File("s0.bmp")) << "s1 cannot be read: no change";
        EXPECT_EQ(FirstDifference(*session->Screen(), firstSlide), "");
        NextSlideTime();
        EXPECT_EQ(host.caption, env.Folder().File("s2.bmp"));
        NextSlideTime();
        EXPECT_EQ(host.caption, env.Folder().File("s0.bmp"));
        EXPECT_TRUE(session->SlideShow());
        session.reset();
    }
}

TEST_F(UnreadablePictures, TheSecondPictureFallsBackOnTheOpenedOneAsForAMissingFile) {
    const std::unique_ptr<TImageDef> missing = InfixWithSpoiledSource(Spoilings[0]);
    session.reset();
    {
        // A readable source picture is drawn in: the fall-back is seen in the result.
        const std::unique_ptr<TImageDef> readable =
            InfixWithSpoiledSource({"kept", [](const std::string&) {}});
        EXPECT_NE(FirstDifference(*readable, *missing), "");
        session.reset();
    }
    for (const Spoiling& spoiling : Spoilings) {
        SCOPED_TRACE(spoiling.what);
        const std::unique_ptr<TImageDef> screen = InfixWithSpoiledSource(spoiling);
        EXPECT_EQ(FirstDifference(*screen, *missing), "");
        session.reset();
    }
}

} // namespace
