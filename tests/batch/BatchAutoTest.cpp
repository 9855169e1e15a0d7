// SPDX-License-Identifier: GPL-3.0-or-later
// auto, run as a separate process: the automatic mode's steps and timing as the window runs them,
// told by --log.
#include "support/BatchToolRun.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"
#include "support/WebpFrames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of auto's --log: STEP TICK ENTRY KIND [DIR] TICKS.
struct AutoLogLine {
    int step = 0, tick = 0, entry = 0;
    std::string kind, direction;
    int ticks = 0;
};

std::vector<AutoLogLine> AutoLog(const std::string& text) {
    std::vector<AutoLogLine> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        AutoLogLine l;
        fields >> l.step >> l.tick >> l.entry >> l.kind;
        if (l.kind == "scroll") fields >> l.direction;
        fields >> l.ticks;
        EXPECT_TRUE(fields && fields.peek() == EOF) << "'" << line << "'";
        lines.push_back(l);
    }
    return lines;
}

TEST(BatchTool, AutoRunsTheAutomaticModeAsTheWindowDoes) {
    const StrategyFolder f;
    const std::string common = " --steps 5 --width 48 --height 36 --stencils " +
                               f.folder.File("stencils") + " --source " + f.folder.File("sources") +
                               " --log";
    TempFolder frames;
    const ToolRun run =
        RunTool(frames, "auto " + f.In() + " " + frames.File("f%04d.bmp") + common + " --seed 5");
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<AutoLogLine> log = AutoLog(run.output);
    ASSERT_EQ(log.size(), 5u) << run.output;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const AutoLogLine& l = log[i];
        EXPECT_EQ(l.step, int(i) + 1);
        EXPECT_GE(l.ticks, 1) << "step " << l.step;
        if (l.entry == 202) {
            EXPECT_EQ(l.kind, "scroll");
            EXPECT_NE(std::string("LRUD").find(l.direction), std::string::npos) << l.direction;
        } else if (l.entry == 4 || l.entry == 13) {
            EXPECT_EQ(l.kind, "animation");
        } else {
            EXPECT_TRUE(l.entry >= 1 && l.entry <= 14) << l.entry;
            EXPECT_TRUE(l.kind == "fade" || l.kind == "fade-part") << l.kind;
            EXPECT_LE(l.ticks, 20) << "a fade lasts at most a second";
        }
        // The first step fires as the mode starts; each later one three seconds (60 ticks) after
        // the animation before it ended, the tick that ended it counted.
        EXPECT_EQ(l.tick, i == 0 ? 0 : log[i - 1].tick + log[i - 1].ticks + 59)
            << "step " << l.step;
    }
    // A frame for every tick from the start to the end of the last step's animation.
    const int lastFrame = log.back().tick + log.back().ticks + 1;
    EXPECT_TRUE(std::filesystem::exists(frames.File(FrameFile(lastFrame))));
    EXPECT_FALSE(std::filesystem::exists(frames.File(FrameFile(lastFrame + 1))));
    EXPECT_EQ(FirstDifference(*ReadBmp(frames.File(FrameFile(1))), f.Input()), "")
        << "the first frame is the picture as opened";

    // The same seed gives the same steps and the same file; another seed other steps.
    for (const char* out : {"a.webp", "b.webp"}) {
        const ToolRun again =
            RunTool(f.folder, "auto " + f.In() + " " + f.folder.File(out) + common + " --seed 5");
        ASSERT_EQ(again.status, 0) << again.errors;
        EXPECT_EQ(again.output, run.output);
    }
    EXPECT_EQ(FileText(f.folder.File("a.webp")), FileText(f.folder.File("b.webp")));
    EXPECT_GT(WebpFrames(f.folder.File("a.webp")).size(), 1u);
    const ToolRun other =
        RunTool(f.folder, "auto " + f.In() + " " + f.folder.File("c.webp") + common + " --seed 6");
    ASSERT_EQ(other.status, 0) << other.errors;
    EXPECT_NE(other.output, run.output);

    struct Wrong {
        std::string arguments, says;
    };
    const Wrong wrongs[] = {
        {"auto " + f.In() + " out.webp", "--steps"},
        {"auto " + f.In() + " out.webp --steps 0", "--steps must be 1 or more"},
        {"auto " + f.In() + " - --format webp --steps 1 --log", "--log"},
        {"auto " + f.In() + " out.png --steps 1", "%04d"},
    };
    for (const Wrong& w : wrongs) {
        const ToolRun wrong = RunTool(f.folder, w.arguments);
        EXPECT_EQ(wrong.status, 2) << w.arguments;
        EXPECT_NE(wrong.errors.find(w.says), std::string::npos) << wrong.errors;
    }
}

// A picture named without its folder has the current folder's pictures as its neighbours, as
// one named with it has its folder's: the two runs compose the same.
TEST(BatchTool, AutoTakesSecondPicturesBesideAnInputNamedWithoutItsFolder) {
    const StrategyFolder f;
    TempFolder pictures;
    std::filesystem::copy_file(f.In(), pictures.File("in.bmp"));
    std::filesystem::copy_file(f.folder.File("sources/other.bmp"), pictures.File("other.bmp"));
    const std::string common =
        " --steps 40 --width 48 --height 36 --seed 3 --log --stencils " + f.folder.File("stencils");
    const ToolRun named = RunTool(pictures, "auto " + pictures.File("in.bmp") + " " +
                                                f.folder.File("named.webp") + common);
    const ToolRun bare = RunTool(pictures, "auto in.bmp " + f.folder.File("bare.webp") + common,
                                 "cd " + pictures.Path() + " && ");
    ASSERT_EQ(named.status, 0) << named.errors;
    ASSERT_EQ(bare.status, 0) << bare.errors;
    bool twoPictures = false;
    for (const AutoLogLine& line : AutoLog(named.output))
        twoPictures = twoPictures || line.entry == 7 || line.entry == 8;
    ASSERT_TRUE(twoPictures) << "the steps take a second picture: " << named.output;
    EXPECT_EQ(bare.output, named.output);
    EXPECT_EQ(FileText(f.folder.File("bare.webp")), FileText(f.folder.File("named.webp")));
}

} // namespace
