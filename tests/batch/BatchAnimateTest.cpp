// SPDX-License-Identifier: GPL-3.0-or-later
// animate, run as a separate process: numbered frames or one animated WebP file, frame for frame
// the same, and memory that does not grow with the number of frames.
#include "support/BatchToolRun.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"
#include "support/WebpFrames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

TEST(BatchTool, AnimatesIntoNumberedFrames) {
    const StrategyFolder f;
    const std::string other = f.folder.File("sources/other.bmp");
    struct Case {
        std::string animation, options;
        int frames;
    };
    const Case cases[] = {
        {"4", "--frames 5", 5},
        {"04", "", 100}, // 600 frames, cut at 100
        {"13", "--frames 3 --random", 3},
        {"fade:" + other, "", 20},
        {"fade:" + other, "--frames 7", 7},
        {"fade:" + other, "--frames 30", 20},
        {"scroll:L", "", 100}, // endless
        {"scroll:d", "--frames 2", 2},
    };
    for (const Case& c : cases) {
        TempFolder frames;
        const ToolRun run = RunTool(frames, "animate " + c.animation + " " + f.In() + " " +
                                                frames.File("f%04d.bmp") +
                                                " --width 48 --height 36 --seed 4 " + c.options);
        ASSERT_EQ(run.status, 0) << c.animation << " " << c.options << ": " << run.errors;
        EXPECT_TRUE(std::filesystem::exists(frames.File("f0001.bmp"))) << c.animation;
        EXPECT_TRUE(std::filesystem::exists(frames.File(FrameFile(c.frames))))
            << c.animation << " " << c.options;
        EXPECT_FALSE(std::filesystem::exists(frames.File(FrameFile(c.frames + 1))))
            << c.animation << " " << c.options;
    }
}

TEST(BatchTool, AnimationFramesShowTheAnimation) {
    const StrategyFolder f;
    const std::string other = f.folder.File("sources/other.bmp");
    const std::string screen = " --width 48 --height 36 --seed 9";
    ASSERT_EQ(RunTool(f.folder, "animate fade:" + other + " " + f.In() + " " +
                                    f.folder.File("fade%04d.bmp") + screen)
                  .status,
              0);
    // The fade ends on the other picture exactly and starts near the first.
    EXPECT_EQ(FirstDifference(*ReadBmp(f.folder.File("fade0020.bmp")), *ReadBmp(other)), "");
    EXPECT_EQ(FirstDifference(*ReadBmp(f.folder.File("fade0001.bmp")), f.Input(), 12), "");

    // The fragments drift by a 352nd of the screen's width a frame: 400 pixels make them move.
    for (const char* copy : {"a", "b"})
        ASSERT_EQ(RunTool(f.folder, "animate 13 " + f.In() + " " +
                                        f.folder.File(std::string(copy) + "%04d.bmp") +
                                        " --frames 4 --width 400 --height 300 --seed 9")
                      .status,
                  0);
    const auto fragment = ReadBmp(f.folder.File("a0004.bmp"));
    EXPECT_EQ(FirstDifference(*fragment, *ReadBmp(f.folder.File("b0004.bmp"))), "");
    EXPECT_NE(FirstDifference(*fragment, *ReadBmp(f.folder.File("a0001.bmp"))), "");
}

// One animated file instead of numbered frames: a frame for each step of the window's 50 ms
// tick, lossless unless a quality is given.
TEST(BatchTool, AnimatesIntoOneWebpFile) {
    const StrategyFolder f;
    const std::string screen = " --frames 5 --width 400 --height 300 --seed 9";
    for (const char* out : {"frame%04d.bmp", "lossless.webp"})
        ASSERT_EQ(
            RunTool(f.folder, "animate 13 " + f.In() + " " + f.folder.File(out) + screen).status, 0)
            << out;
    const ToolRun lossy =
        RunTool(f.folder, "animate 13 " + f.In() + " " + f.folder.File("lossy.webp") + screen +
                              " --quality 30");
    ASSERT_EQ(lossy.status, 0) << lossy.errors;
    EXPECT_FALSE(std::filesystem::exists(f.folder.File("lossless0001.webp")));

    const std::vector<WebpFrame> frames = WebpFrames(f.folder.File("lossless.webp"));
    ASSERT_EQ(frames.size(), 5u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].timestamp, 50 * int(i + 1)) << i;
        EXPECT_EQ(
            FirstDifference(*frames[i].picture,
                            *ReadBmp(f.folder.File("frame000" + std::to_string(i + 1) + ".bmp"))),
            "")
            << "frame " << i + 1;
    }
    EXPECT_EQ(WebpFrames(f.folder.File("lossy.webp")).size(), 5u);
    EXPECT_EQ(FileText(f.folder.File("lossless.webp")).find(LossyChunk), std::string::npos);
    EXPECT_NE(FileText(f.folder.File("lossy.webp")).find(LossyChunk), std::string::npos);
}

// A lossless animated WebP shows the frames the tool writes as numbered pictures, each for its
// 50 ms, through fades, scrolls and auto's still pauses alike.
TEST(BatchTool, LosslessWebpShowsTheNumberedFrames) {
    const StrategyFolder f;
    const std::string screen = " --width 48 --height 36 --seed 5";
    const std::string commands[] = {
        "animate fade:" + f.folder.File("sources/other.bmp") + " " + f.In() + " {out}" + screen,
        "animate scroll:U " + f.In() + " {out} --frames 8 --width 160 --height 120 --seed 5",
        "auto " + f.In() + " {out} --steps 3 --stencils " + f.folder.File("stencils") +
            " --source " + f.folder.File("sources") + screen,
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        TempFolder out;
        for (const std::string& file : {out.File("f%04d.bmp"), out.File("all.webp")}) {
            std::string line = command;
            line.replace(line.find("{out}"), 5, file);
            const ToolRun run = RunTool(out, line);
            ASSERT_EQ(run.status, 0) << run.errors;
        }
        const std::vector<WebpFrame> shown = WebpFrames(out.File("all.webp"));
        ASSERT_FALSE(shown.empty());
        std::size_t at = 0;
        int frame = 1;
        for (; std::filesystem::exists(out.File(FrameFile(frame))); ++frame) {
            while (at < shown.size() && shown[at].timestamp < 50 * frame)
                ++at;
            ASSERT_LT(at, shown.size()) << "frame " << frame;
            EXPECT_EQ(FirstDifference(*shown[at].picture, *ReadBmp(out.File(FrameFile(frame)))), "")
                << "frame " << frame;
        }
        EXPECT_GT(frame, 2);
        EXPECT_EQ(shown.back().timestamp, 50 * (frame - 1));
    }
}

// Frames are written as they are made: automatic mode and an animation take as much memory for
// thousands of frames as for a hundred, numbered or as one animated WebP file (whose coder keeps
// only the frames it has coded, a few times the file at most).
TEST(BatchTool, ManyFramesTakeNoMoreMemoryThanFew) {
    if (Sanitized) GTEST_SKIP() << "a sanitizer's own memory hides the tool's";
    const StrategyFolder f;
    const std::string screen = " --width 64 --height 48 --seed 5 -q";
    const std::string stencils = " --stencils " + f.folder.File("stencils");
    struct Case {
        std::string few, many, out; // the runs without their output
    };
    const Case cases[] = {
        {"auto " + f.In() + " {} --steps 3" + stencils,
         "auto " + f.In() + " {} --steps 25" + stencils, "f%04d.bmp"},
        {"auto " + f.In() + " {} --steps 3" + stencils,
         "auto " + f.In() + " {} --steps 25" + stencils, "a.webp"},
        {"animate scroll:L " + f.In() + " {} --frames 40",
         "animate scroll:L " + f.In() + " {} --frames 2500", "f%04d.bmp"},
    };
    const long rawFrames = 2500L * 64 * 48 * 3 / 1024;
    for (const Case& c : cases) {
        std::map<std::string, long> peaks;
        std::uintmax_t bytes = 0;
        for (const std::string& run : {c.few, c.many}) {
            const TempFolder out;
            std::string arguments = run;
            arguments.replace(arguments.find("{}"), 2, out.File(c.out));
            peaks[run] = PeakKilobytes(out, arguments + screen);
            if (c.out == "a.webp") bytes = std::filesystem::file_size(out.File(c.out));
        }
        const long margin = 8 * 1024 + long(3 * bytes / 1024);
        EXPECT_LT(margin, rawFrames) << c.many;
        EXPECT_LT(peaks[c.many], peaks[c.few] + margin)
            << c.many << ": " << peaks[c.few] << " kB for few frames, " << peaks[c.many] << " kB";
    }
}

} // namespace
