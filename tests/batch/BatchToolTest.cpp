// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchArguments.h"
#include "batch/BatchCommands.h"
#include "batch/BatchPictures.h"
#include "imagelib/BmpFile.h"
#include "imagelib/ByteSource.h"
#include "imagelib/TgaFile.h"
#include "imagelib/WebpFile.h"
#include "platform/Files.h"
#include "strategies/StrategyTable.h"
#include "support/BatchToolRun.h"
#include "support/DamagedFiles.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>
#include <webp/demux.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The picture depends on nothing but its size, so a test can call this again with the same numbers
// and compare a result against the new copy instead of keeping the first one.
// NoPictureIsReplacedByAccident does so after converting a file onto itself.
std::unique_ptr<TImageDef> Colourful(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        // The channels wrap at 256, so the blue and green ramps have sharp jumps in them: blue
        // goes from 252 at x = 28 to 5 at x = 29 (261 - 256), green from 253 at y = 23 to 8 at y =
        // 24. Red, x + y, stays a smooth slope at the sizes used here.
        return Bgr{std::uint8_t(x * 9), std::uint8_t(y * 11), std::uint8_t(x + y)};
    });
}

// Bright and dark patches in blue, which is all a stencil is read by.
std::unique_ptr<TImageDef> Stencil(int width, int height, int patch) {
    // The lambda captures by value, so it holds its own copy of patch while MakePicture calls it
    // for the pixels.
    return MakePicture(width, height, [=](int x, int y) {
        // Integer division numbers the patches, and an even sum of column and row is bright. With
        // patch 7, pixel (6, 0) gives 0 + 0 and is bright, (7, 0) gives 1 + 0 and is dark, and (7,
        // 7) gives 1 + 1 and is bright again: a checkerboard. patch must not be 0.
        const bool bright = (x / patch + y / patch) % 2 == 0;
        return bright ? Bgr{230, 230, 230} : Bgr{10, 10, 10};
    });
}

// A folder with an input picture that fills the 48 x 36 screen exactly, a second picture and
// two stencil folders of different patterns.
class StrategyFolder {
public:
    // Apply passes these two as the screen size. Some tests write 48 and 36 out in their own
    // command lines instead, so a change here has to be carried over to those by hand, or the
    // input no longer fills their screens.
    static constexpr int Width = 48;
    static constexpr int Height = 36;

    // Lays out in.bmp, sources/other.bmp, stencils/big.bmp, stencils/small.bmp and stripes/a.bmp.
    // The input also stays in memory, so that Input() gives the pixels to compare with without
    // reading the file back through the code under test.
    StrategyFolder() {
        input_ = Colourful(Width, Height);
        WriteBmpFile(In(), *input_, {});
        const auto other = MakePicture(Width, Height, [](int x, int y) {
            // Inside 48 x 36 nothing wraps here: blue runs from 200 down to 95 and green from 40
            // up to 87. The picture is far from the input at the first pixel already, (200, 40,
            // 90) against (0, 0, 0), so a test can tell which of the two it is looking at.
            return Bgr{std::uint8_t(200 - y * 3), std::uint8_t(40 + x), 90};
        });
        std::filesystem::create_directories(folder.File("sources"));
        WriteBmpFile(folder.File("sources/other.bmp"), *other, {});
        for (const char* name : {"stencils", "stripes"})
            std::filesystem::create_directories(folder.File(name));
        // One stencil is larger than the 48 x 36 screen and the next one smaller in both
        // directions, so strategies given this folder meet both cases. Two files also leave the
        // seed something to choose between.
        WriteBmpFile(folder.File("stencils/big.bmp"), *Stencil(80, 60, 7), {});
        WriteBmpFile(folder.File("stencils/small.bmp"), *Stencil(20, 15, 3), {});
        // Patches of 24 on 48 x 36 give two columns and two rows, the lower row only 12 pixels
        // high: a much coarser pattern than those in the other folder, so a stencil taken from
        // here shows in the result.
        WriteBmpFile(folder.File("stripes/a.bmp"), *Stencil(48, 36, 24), {});
    }

    std::string In() const { return folder.File("in.bmp"); }
    const TImageDef& Input() const { return *input_; }
    // apply with the fixed screen; extra follows the files.
    ToolRun Apply(int number, const std::string& out, const std::string& extra) const {
        // out is a name inside the test's folder, not a full path. The outcome is handed back
        // unchecked, so a caller has to look at status before it reads the output file; otherwise
        // it may read one left by an earlier run under the same name.
        return RunTool(folder, "apply " + std::to_string(number) + " " + In() + " " +
                                   folder.File(out) + " --width " + std::to_string(Width) +
                                   " --height " + std::to_string(Height) + " " + extra);
    }

    TempFolder folder;

private:
    std::unique_ptr<TImageDef> input_;
};

// "f" and the frame number in four digits.
std::string FrameFile(int frame) {
    std::ostringstream name;
    // setw holds for the next item only, so it pads the number and not the extension: frame 7
    // gives f0007.bmp. Wider numbers are not cut, 10000 gives f10000.bmp. The names match what the
    // tool makes of the pattern f%04d.bmp, which the tests pass to it.
    name << 'f' << std::setw(4) << std::setfill('0') << frame << ".bmp";
    return name.str();
}

// The chunk of lossy coded pixels; lossless ones are "VP8L".
const std::string LossyChunk = "VP8 ";

// A frame is on show from the end of the one before it up to its own timestamp. With ends at 50
// and 200 ms, the second frame covers 50 to 200, which is three ticks of 50 ms.
struct WebpFrame {
    int timestamp; // ms at which the frame ends
    std::unique_ptr<TImageDef> picture;
};

// Every frame of an animated WebP file as shown, read with libwebp's own animation decoder.
std::vector<WebpFrame> WebpFrames(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // WebPData only points at the bytes, it does not copy them. The string therefore has to live,
    // unchanged, until the decoder is deleted at the end of this function.
    const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    // Asks for blue first, so that the first three bytes of a pixel go straight into Bgr. The
    // default that the init call sets is RGBA, which would swap red and blue in every comparison.
    options.color_mode = MODE_BGRA;
    std::vector<WebpFrame> frames;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    EXPECT_NE(decoder, nullptr) << fileName;
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // above and an empty list goes back. Callers check the number of frames before they index into
    // it.
    if (!decoder) return frames;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    // The loop ends when the decoder has no further frame and also when it fails on one, so a
    // damaged file shows up as too few frames and not as an error here. The pixel buffer belongs
    // to the decoder and is reused by the next call, which is why each frame is copied into a
    // picture of its own.
    while (WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) {
        const int width = int(info.canvas_width);
        auto picture = MakePicture(width, int(info.canvas_height), [&](int x, int y) {
            // Four bytes a pixel, rows following each other without padding: in a canvas 48 wide,
            // pixel (2, 1) starts at byte (48 + 2) * 4 = 200. The fourth byte, alpha, is left out
            // of the comparison.
            const std::uint8_t* p = pixels + (std::size_t(y) * std::size_t(width) + x) * 4;
            return Bgr{p[0], p[1], p[2]};
        });
        frames.push_back({timestamp, std::move(picture)});
    }
    // This frees the pixel buffer too. The collected pictures hold their own pixels and stay
    // valid.
    WebPAnimDecoderDelete(decoder);
    return frames;
}

// The numbers from 1 to 14 without 4 and 13, which are animated and which apply refuses. The list
// is written by hand and not taken from the strategy table, so a new still strategy is covered by
// the test below only once it is added here.
const int StillStrategies[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 14};

// Runs each strategy twice with one seed, into files such as 7a.bmp and 7b.bmp, and asks for two
// things: the two results are equal pixel by pixel, and they differ from the input. Without the
// second check a strategy that did nothing would pass. As the input fills the screen exactly, a
// difference cannot come from scaling or a border.
TEST(BatchTool, AppliesEveryStillStrategyTheSameWayForTheSameSeed) {
    const StrategyFolder f;
    // Infix and outfix show the second picture through the stencil: it must differ from the
    // input for them to change anything.
    const std::string options = "--seed 11 --stencils " + f.folder.File("stencils") + " --source " +
                                f.folder.File("sources");
    for (const int number : StillStrategies) {
        const std::string name = std::to_string(number);
        for (const char* copy : {"a", "b"}) {
            const ToolRun run = f.Apply(number, name + copy + ".bmp", options);
            // ASSERT stops the test here, since the files read further down would be missing after
            // a failed run.
            ASSERT_EQ(run.status, 0) << number << ": " << run.errors;
        }
        const auto first = ReadBmp(f.folder.File(name + "a.bmp"));
        EXPECT_EQ(FirstDifference(*first, *ReadBmp(f.folder.File(name + "b.bmp"))), "") << number;
        EXPECT_NE(FirstDifference(*first, f.Input()), "")
            << number << " left the picture as it was";
    }
}

// apply takes and lists exactly the still strategies of the table, animate exactly the animated
// ones, and each refusal names the strategy's kind.
TEST(BatchTool, TheStrategyTableDecidesWhatApplyAndAnimateRun) {
    const StrategyFolder f;
    const std::string options = "--seed 5 --stencils " + f.folder.File("stencils") + " --source " +
                                f.folder.File("sources");
    // Both commands are tried with every row, whatever its kind, so each row has one run that must
    // succeed and one that must be refused with status 2. A row added to the table is tested
    // without a change here.
    for (const StrategyRow& row : StrategyRows()) {
        // The checks in this loop do not name the strategy themselves; the trace adds its caption
        // to each failure.
        SCOPED_TRACE(row.caption);
        const std::string number = std::to_string(row.number);
        const ToolRun applied = f.Apply(row.number, "s" + number + ".bmp", options);
        const ToolRun animated = RunTool(f.folder, "animate " + number + " " + f.In() + " " +
                                                       f.folder.File("a" + number + "-%04d.bmp") +
                                                       " --frames 1 --width 48 --height 36");
        // Its command's help page lists it under its caption; the other command's does not.
        const ToolRun applyHelp = RunTool(f.folder, "apply --help");
        const ToolRun animateHelp = RunTool(f.folder, "animate --help");
        // The newline is part of the text looked for, so a caption that is only the beginning of a
        // longer one does not count as found.
        const std::string listed = "  " + std::string(row.caption) + "\n";
        // A row without makeStill is an animated one. Comparing two truth values checks both
        // directions at once: a still strategy missing from apply's help fails, and so does an
        // animated one that is listed there.
        EXPECT_EQ(applyHelp.output.find(listed) != std::string::npos, row.makeStill != nullptr);
        EXPECT_EQ(animateHelp.output.find(listed) != std::string::npos, row.makeStill == nullptr);
        if (row.makeStill) {
            EXPECT_EQ(applied.status, 0) << applied.errors;
            EXPECT_EQ(animated.status, 2);
            EXPECT_NE(animated.errors.find("no animation"), std::string::npos) << animated.errors;
        } else {
            EXPECT_EQ(applied.status, 2);
            EXPECT_NE(applied.errors.find("animated"), std::string::npos) << applied.errors;
            EXPECT_EQ(animated.status, 0) << animated.errors;
            // The list of animations names this one as the menus do.
            const ToolRun wrong =
                RunTool(f.folder, "animate x " + f.In() + " " + f.folder.File("x-%04d.bmp"));
            EXPECT_NE(wrong.errors.find(number + " (" + StrategyName(row) + ")"), std::string::npos)
                << wrong.errors;
        }
    }
}

// Each case changes one thing between two runs and expects the pictures to differ: the seed, the
// seed with stencils in play, the stencil folder, a source folder against none, and --outlines. An
// option that was read but had no effect would give two equal pictures and fail.
TEST(BatchTool, TheSeedStencilsAndSourcesChooseTheResult) {
    const StrategyFolder f;
    const std::string stencils = " --stencils " + f.folder.File("stencils");
    struct Case {
        int number;
        std::string one, other;
    };
    const Case cases[] = {
        {1, "--seed 1", "--seed 2"},
        {9, "--seed 1" + stencils, "--seed 2" + stencils},
        {9, "--seed 1" + stencils, "--seed 1 --stencils " + f.folder.File("stripes")},
        {7, "--seed 1" + stencils, "--seed 1 --source " + f.folder.File("sources") + stencils},
        {1, "--seed 1", "--seed 1 --outlines"},
    };
    for (const Case& c : cases) {
        // The cases share the names one.bmp and other.bmp. Because both runs must succeed before
        // anything is read, a file from the case before cannot be compared by mistake.
        ASSERT_EQ(f.Apply(c.number, "one.bmp", c.one).status, 0) << c.number << " " << c.one;
        ASSERT_EQ(f.Apply(c.number, "other.bmp", c.other).status, 0) << c.number << " " << c.other;
        EXPECT_NE(FirstDifference(*ReadBmp(f.folder.File("one.bmp")),
                                  *ReadBmp(f.folder.File("other.bmp"))),
                  "")
            << c.number << ": '" << c.one << "' and '" << c.other << "' gave the same picture";
    }
}

// The input is 48 x 36 and both expected sizes differ from it, so a result that merely kept the
// input's size would fail. The case without options fixes the default screen, 1024 x 768, the size
// apply's help page also names.
TEST(BatchTool, ApplyDrawsOnAScreenOfTheGivenSize) {
    const StrategyFolder f;
    struct Case {
        std::string options;
        int width, height;
    };
    const Case cases[] = {{"--width 100 --height 20", 100, 20}, {"", 1024, 768}};
    for (const Case& c : cases) {
        const ToolRun run = RunTool(f.folder, "apply 11 " + f.In() + " " + f.folder.File("o.bmp") +
                                                  " --seed 3 " + c.options);
        ASSERT_EQ(run.status, 0) << run.errors;
        const auto result = ReadBmp(f.folder.File("o.bmp"));
        EXPECT_EQ(result->Width, c.width) << c.options;
        EXPECT_EQ(result->Height, c.height) << c.options;
    }
}

// The number of frames is the smallest of what the animation has, what --frames asks for and,
// without --frames, a cut at 100. A fade has 20 steps: --frames 7 gives 7, while --frames 30 still
// gives 20.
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
        // Each case gets a fresh folder. In a shared one, the 100 frames of one case would make
        // the absence check of a shorter case after it fail.
        TempFolder frames;
        const ToolRun run = RunTool(frames, "animate " + c.animation + " " + f.In() + " " +
                                                frames.File("f%04d.bmp") +
                                                " --width 48 --height 36 --seed 4 " + c.options);
        ASSERT_EQ(run.status, 0) << c.animation << " " << c.options << ": " << run.errors;
        // The count is checked at its edges and not frame by frame: for 5 frames, f0001.bmp and
        // f0005.bmp must exist and f0006.bmp must not.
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
    // The 12 is the tolerance for each channel. In an even fade of 20 steps the first one moves a
    // twentieth of the way, and the widest gap between the two pictures is 213 (green 253 against
    // 40 at x = 0, y = 23), which gives about 11.
    EXPECT_EQ(FirstDifference(*ReadBmp(f.folder.File("fade0001.bmp")), f.Input(), 12), "");

    // The fragments drift by a 352nd of the screen's width a frame: 400 pixels make them move.
    for (const char* copy : {"a", "b"})
        ASSERT_EQ(RunTool(f.folder, "animate 13 " + f.In() + " " +
                                        f.folder.File(std::string(copy) + "%04d.bmp") +
                                        " --frames 4 --width 400 --height 300 --seed 9")
                      .status,
                  0);
    // From frame 1 to frame 4 the fragments make three moves of 400 / 352 pixels, some 3.4 in all.
    // On a screen 48 wide the same three moves would come to 0.4 of a pixel, too little to count
    // on. The a and b runs share a seed and must agree at the last frame.
    const auto fragment = ReadBmp(f.folder.File("a0004.bmp"));
    EXPECT_EQ(FirstDifference(*fragment, *ReadBmp(f.folder.File("b0004.bmp"))), "");
    EXPECT_NE(FirstDifference(*fragment, *ReadBmp(f.folder.File("a0001.bmp"))), "");
}

// One animated file instead of numbered frames: a frame for each step of the window's 50 ms
// tick, lossless unless a quality is given.
TEST(BatchTool, AnimatesIntoOneWebpFile) {
    // The same animation with the same seed is written twice, as numbered BMP files and as one
    // lossless WebP, and the BMP files serve as the expected frames. The lossy file is checked for
    // its number of frames and its kind of coding only, since its pixels are allowed to differ.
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
    // A name without %04d must not be numbered on the quiet, with the number put in front of the
    // extension.
    EXPECT_FALSE(std::filesystem::exists(f.folder.File("lossless0001.webp")));

    const std::vector<WebpFrame> frames = WebpFrames(f.folder.File("lossless.webp"));
    ASSERT_EQ(frames.size(), 5u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Timestamps are the ends of the frames, counted from the start: 50, 100, 150, 200 and 250
        // for the five frames, so the first one is 50 and not 0.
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
    // OUT stands for the output name, which the loop fills in. The scroll has its own size, number
    // of frames and seed, so the shared screen options are left off that one.
    const std::string commands[] = {
        "animate fade:" + f.folder.File("sources/other.bmp") + " " + f.In() + " OUT" + screen,
        "animate scroll:U " + f.In() + " OUT --frames 8 --width 160 --height 120 --seed 5",
        "auto " + f.In() + " OUT --steps 3 --stencils " + f.folder.File("stencils") + " --source " +
            f.folder.File("sources") + screen,
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        TempFolder out;
        // Each command runs twice with the same seed and only the output swapped, first as
        // numbered files and then as one WebP, so both must hold the same animation.
        for (const std::string& file : {out.File("f%04d.bmp"), out.File("all.webp")}) {
            std::string line = command;
            line.replace(line.find("OUT"), 3, file);
            const ToolRun run = RunTool(out, line);
            ASSERT_EQ(run.status, 0) << run.errors;
        }
        // The WebP may hold one long frame where the numbered files repeat a picture, so the two
        // lists need not be equally long. They are matched by time and not by position.
        const std::vector<WebpFrame> shown = WebpFrames(out.File("all.webp"));
        ASSERT_FALSE(shown.empty());
        std::size_t at = 0;
        int frame = 1;
        for (; std::filesystem::exists(out.File(FrameFile(frame))); ++frame) {
            // Numbered frame n ends at 50 * n ms, and the WebP frame on show then is the first one
            // that ends no earlier. With ends at 50, 200 and 250, numbered frames 2, 3 and 4 all
            // meet the second WebP frame and number 5 the third. The index only moves forward, as
            // both lists are in order of time.
            while (at < shown.size() && shown[at].timestamp < 50 * frame)
                ++at;
            // Stops before the index runs past the last WebP frame, which happens when the file is
            // shorter than the numbered frames.
            ASSERT_LT(at, shown.size()) << "frame " << frame;
            EXPECT_EQ(FirstDifference(*shown[at].picture, *ReadBmp(out.File(FrameFile(frame)))), "")
                << "frame " << frame;
        }
        // The loop leaves frame one past the last file found, so this asks for at least two
        // numbered frames. Without it, a run that wrote none would skip all comparisons and still
        // pass them.
        EXPECT_GT(frame, 2);
        // The total time has to agree as well, so that a WebP whose last picture stays on too long
        // or too short is noticed: 20 numbered frames must end at 1000 ms.
        EXPECT_EQ(shown.back().timestamp, 50 * (frame - 1));
    }
}

// One line of auto's --log: STEP TICK ENTRY KIND [DIR] TICKS.
struct AutoLogLine {
    // Steps count from 1 and ticks from 0. The tick is the moment the step fires and ticks is how
    // long its animation lasts. direction stays empty for kinds other than scroll.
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
        // The direction is there only in scroll lines, so the kind has to be read before the rest
        // can be. A line "1 0 9 fade 20" fills step 1, tick 0, entry 9 and ticks 20, while "2 79
        // 202 scroll L 40" has one word more.
        fields >> l.step >> l.tick >> l.entry >> l.kind;
        if (l.kind == "scroll") fields >> l.direction;
        fields >> l.ticks;
        // The stream is tested before peek is called, since peek at the end may itself mark the
        // stream as failed. Both halves are needed: the first catches a missing or malformed
        // number, the second catches text left over after the last one. A bad line is still added,
        // so the count of lines stays true.
        EXPECT_TRUE(fields && fields.peek() == EOF) << "'" << line << "'";
        lines.push_back(l);
    }
    return lines;
}

// Checks the log line by line against the rules of the mode, then ties it to the frames on disk,
// and then shows that the seed fixes both the log and the file. The first run writes numbered
// pictures and the repeats write WebP, so equal logs also show that the form of the output does
// not influence the steps.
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
    // The steps chain together: each tick follows from the line before it. If all five steps were
    // fades of 20 ticks, they would fire at 0, 79, 158, 237 and 316, each at the previous tick +
    // 20 + 59.
    for (std::size_t i = 0; i < log.size(); ++i) {
        const AutoLogLine& l = log[i];
        EXPECT_EQ(l.step, int(i) + 1);
        EXPECT_GE(l.ticks, 1) << "step " << l.step;
        // The entry decides which kind is allowed: 202 is a scroll in one of four directions, 4
        // and 13 are the animated strategies, and the remaining numbers up to 14 are still
        // strategies brought in by a fade of the whole picture or of a part.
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
    // The count is one more than the last tick, since the first frame is the picture before
    // anything has moved. A last step at tick 316 that lasts 20 ticks gives 337 frames, so
    // f0337.bmp must exist and f0338.bmp must not.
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
    // Two equal files prove little if they hold a single still picture, so the file must show more
    // than one frame.
    EXPECT_GT(WebpFrames(f.folder.File("a.webp")).size(), 1u);
    const ToolRun other =
        RunTool(f.folder, "auto " + f.In() + " " + f.folder.File("c.webp") + common + " --seed 6");
    ASSERT_EQ(other.status, 0) << other.errors;
    EXPECT_NE(other.output, run.output);

    struct Wrong {
        std::string arguments, says;
    };
    // Each is a mistake in the command line and has to end with status 2 before any work: --steps
    // left out, --steps 0, a log and a picture that would share standard output, and one plain
    // picture name for many frames. Two of the output names carry no folder, so a run that was not
    // refused would write outside the test's folder.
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

// exact describes two things that go together: whether the pixels come back unchanged and whether
// the file lacks the lossy chunk. A quality alone makes the file lossy, but --lossless wins over a
// quality given with it.
TEST(BatchTool, ConvertsToWebp) {
    TempFolder folder;
    const auto source = Colourful(40, 30);
    const std::string in = folder.File("in.bmp");
    ASSERT_TRUE(WriteBmpFile(in, *source, {}));
    struct Case {
        const char* options;
        const char* out;
        bool exact;
    };
    const Case cases[] = {
        {"", "plain.webp", true},
        {"--quality 20", "q20.webp", false},
        {"--lossy", "lossy.webp", false},
        {"--lossless --quality 20", "lossless.webp", true},
    };
    for (const Case& c : cases) {
        const ToolRun run =
            RunTool(folder, "convert " + in + " " + folder.File(c.out) + " " + c.options);
        ASSERT_EQ(run.status, 0) << c.options << ": " << run.errors;
        TImageDef converted;
        ASSERT_TRUE(ReadWebpFile(ByteSource::FromFile(folder.File(c.out)), converted, {}))
            << c.options;
        EXPECT_EQ(converted.Width, source->Width) << c.options;
        // Compares two truth values, so a lossy case fails if its pixels come back exact, just as
        // a lossless case fails if they do not. An option that was ignored is caught either way.
        EXPECT_EQ(FirstDifference(converted, *source) == "", c.exact) << c.options;
        EXPECT_EQ(FileText(folder.File(c.out)).find(LossyChunk) == std::string::npos, c.exact)
            << c.options;
    }
}

// The output's extension picks the format, in capitals too. The first conversion must also leave
// stderr empty. The JPEG half shows that --quality reaches the coder: the same picture at 5 has to
// make a smaller file than at 100. There the option stands before the file names, which the tool
// must accept.
TEST(BatchTool, ConvertsByExtension) {
    TempFolder folder;
    const auto source = Colourful(21, 13);
    ASSERT_TRUE(WriteBmpFile(folder.File("in.bmp"), *source, {}));
    const ToolRun run =
        RunTool(folder, "convert " + folder.File("in.bmp") + " " + folder.File("out.TGA"));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    TImageDef converted;
    ASSERT_TRUE(ReadTgaFile(ByteSource::FromFile(folder.File("out.TGA")), converted, {}));
    EXPECT_EQ(FirstDifference(converted, *source), "");

    for (const char* quality : {"5", "100"})
        EXPECT_EQ(RunTool(folder, std::string("convert --quality ") + quality + " " +
                                      folder.File("in.bmp") + " " + folder.File(quality) + ".jpg")
                      .status,
                  0);
    EXPECT_LT(std::filesystem::file_size(folder.File("5.jpg")),
              std::filesystem::file_size(folder.File("100.jpg")));
}

// Status 1 means that the work failed and status 2 that the command line was wrong. The cases run
// one after another in a single folder, and the checks after the loop rely on that: whatever any
// of them wrongly wrote is still there to be found.
TEST(BatchTool, FailuresExitNonZeroWithTheirMessage) {
    TempFolder folder;
    std::ofstream(folder.File("junk.bmp")) << "not a picture at all";
    std::filesystem::create_directories(folder.File("empty"));
    const auto source = Colourful(4, 4);
    ASSERT_TRUE(WriteBmpFile(folder.File("in.bmp"), *source, {}));
    const std::string in = folder.File("in.bmp");
    // A header of 20000 x 20000 pixels: refused by its size before any pixel is read.
    const std::string large = folder.File("large.ppm");
    // The file is a header and nothing more. 20000 x 20000 is 400,000,000 pixels, over the default
    // budget of 268,435,456 and over the 300,000,000 of the second case, so both are refused; the
    // default message adds the square it stands for, the other does not.
    std::ofstream(large) << "P6\n20000 20000\n255\n";
    const std::string raises = "; --max-pixels raises the budget";
    const std::string png = folder.File("in.png");
    // This convert is ImageMagick's command and not the tool's own, so it must be installed where
    // the tests run.
    ASSERT_EQ(std::system(("convert " + in + " " + png).c_str()), 0);
    // Each text in says must appear somewhere in stderr, in any order; the rest of the message is
    // left free.
    struct Case {
        std::string arguments;
        int status;
        std::vector<std::string> says;
    };
    // The 4 x 4 input has 16 pixels, so --max-pixels 15 is one too few. Those cases draw on a 3 x
    // 3 screen, 9 pixels, to keep the screen inside the budget and leave the input as the cause. A
    // screen over the budget is a different failure with status 2: 40 x 40 is 1600 pixels against
    // a limit of 1000. At 3 bytes a pixel, 66 frames of 64 x 48 come to 594 KiB, past the 585
    // allowed.
    const Case cases[] = {
        {"convert " + large + " " + folder.File("o.tga"),
         1,
         {"over the budget of 268435456 pixels (16384 x 16384)" + raises}},
        {"convert --max-pixels 300000000 " + large + " " + folder.File("o.tga"),
         1,
         {"over the budget of 300000000 pixels" + raises}},
        {"convert --max-pixels 15 " + png + " " + folder.File("o.tga"),
         1,
         {"picture of 4 x 4 pixels, over the budget of 15 pixels" + raises}},
        {"apply 1 " + png + " " + folder.File("o.bmp") + " --width 3 --height 3 --max-pixels 15",
         1,
         {"over the budget of 15 pixels" + raises}},
        {"animate 4 " + png + " " + folder.File("f%04d.bmp") +
             " --width 3 --height 3 --max-pixels 15",
         1,
         {"over the budget of 15 pixels" + raises}},
        {"auto " + png + " " + folder.File("f%04d.bmp") +
             " --steps 1 --width 3 --height 3 --max-pixels 15",
         1,
         {"cannot read"}},
        // An animated WebP's coder holds its frames: 66 of 64 x 48 pass a budget of 585 KiB.
        {"auto " + png + " " + folder.File("a.webp") +
             " --steps 3 --width 64 --height 48 --max-pixels 10000",
         1,
         {"an animated WebP is held in memory until it is written whole, and 66 frames of 64 x 48 "
          "are past the budget of 585 KiB"}},
        {"apply 1 " + in + " " + folder.File("o.bmp") + " --width 40 --height 40 --max-pixels 1000",
         2,
         {"up to 30000 pixels a side and 1000 pixels in all"}},
        {"convert --max-pixels 0 " + in + " " + folder.File("o.tga"),
         2,
         {"--max-pixels takes a whole number from 1 to 900000000, not '0'"}},
        {"convert --max-pixels 900000001 " + in + " " + folder.File("o.tga"), 2, {"--max-pixels"}},
        {"convert --max-pixels 99999999999999999999 " + in + " " + folder.File("o.tga"),
         2,
         {"--max-pixels"}},
        {"convert --max-pixels -5 " + in + " " + folder.File("o.tga"), 2, {"--max-pixels"}},
        {"convert --max-pixels 1e6 " + in + " " + folder.File("o.tga"), 2, {"--max-pixels"}},
        {"convert " + folder.File("missing.bmp") + " " + folder.File("o.tga"), 1, {"no such file"}},
        {"convert " + folder.File("junk.bmp") + " " + folder.File("o.tga"),
         1,
         {"Not a Bitmap File!", "cannot read"}},
        {"convert " + in + " /nonexistent-folder/o.tga", 1, {"cannot write"}},
        {"convert " + in + " " + folder.File("o.gif"), 2, {"unknown picture format", "usage"}},
        {"convert " + in, 2, {"usage"}},
        {"convert --quality 0 " + in + " " + folder.File("o.jpg"), 2, {"--quality"}},
        {"convert --quality x " + in + " " + folder.File("o.jpg"), 2, {"whole number"}},
        {"convert --tiff-compression 2 " + in + " " + folder.File("o.tif"),
         2,
         {"--tiff-compression"}},
        {"convert --lossless --lossy " + in + " " + folder.File("o.jp2"), 2, {"exclude"}},
        {"convert --frobnicate " + in + " " + folder.File("o.jpg"), 2, {"unknown option"}},
        {"apply 0 " + in + " " + folder.File("o.bmp"), 2, {"no strategy 0", "usage"}},
        {"apply 15 " + in + " " + folder.File("o.bmp"), 2, {"no strategy 15"}},
        {"apply 4 " + in + " " + folder.File("o.bmp"), 2, {"animated"}},
        {"apply 13 " + in + " " + folder.File("o.bmp"), 2, {"animated"}},
        {"apply x " + in + " " + folder.File("o.bmp"), 2, {"whole number"}},
        {"apply 1 " + in, 2, {"usage"}},
        {"apply 1 " + in + " " + folder.File("o.bmp") + " --width 0", 2, {"--width"}},
        {"apply 1 " + in + " " + folder.File("o.bmp") + " --seed -1", 2, {"--seed"}},
        {"apply 1 " + folder.File("missing.bmp") + " " + folder.File("o.bmp"), 1, {"no such file"}},
        {"apply 9 " + in + " " + folder.File("o.bmp") + " --stencils " + folder.File("none"),
         1,
         {"no such folder"}},
        {"apply 9 " + in + " " + folder.File("o.bmp") + " --stencils " + folder.File("empty"),
         1,
         {"no stencil picture could be read from " + folder.File("empty")}},
        {"apply 7 " + in + " " + folder.File("o.bmp") + " --source " + folder.File("none"),
         1,
         {"no such folder"}},
        {"animate 5 " + in + " " + folder.File("f%04d.bmp"), 2, {"no animation"}},
        {"animate x " + in + " " + folder.File("f%04d.bmp"), 2, {"no animation", "fade:"}},
        {"animate scroll:X " + in + " " + folder.File("f%04d.bmp"), 2, {"L, R, U or D"}},
        {"animate fade: " + in + " " + folder.File("f%04d.bmp"), 2, {"fade:"}},
        {"animate 4 " + in + " " + folder.File("f.bmp"), 2, {"%04d"}},
        {"animate 4 " + in + " " + folder.File("f%04d%04d.bmp"), 2, {"%04d"}},
        {"animate 4 " + in + " " + folder.File("f%04d.gif"), 2, {"unknown picture format"}},
        {"animate 4 " + in + " " + folder.File("f%04d.bmp") + " --frames 0", 2, {"--frames"}},
        {"animate fade:" + folder.File("missing.bmp") + " " + in + " " + folder.File("f%04d.bmp"),
         1,
         {"no such file"}},
        {"animate 13 " + folder.File("missing.bmp") + " " + folder.File("f%04d.bmp"),
         1,
         {"no such file"}},
        {"animate 4 " + in + " /nonexistent-folder/f%04d.bmp", 1, {"cannot write"}},
        {"convert " + in + " " + folder.File("o.heic"), 2, {"read, never written"}},
        {"apply 1 " + in + " " + folder.File("o.bmp") + " --width 40", 2, {"go together"}},
        {"animate 4 " + in + " " + folder.File("f%04d.bmp") + " --height 40", 2, {"go together"}},
        {"animate 4 " + in + " " + folder.File("f%04d.bmp") + " --quality 101", 2, {"--quality"}},
        {"animate 4 " + in + " " + folder.File("f.png"),
         2,
         {"one .mp4, .webm, .gif or .webp file"}},
        {"convert " + in + " --out-dir " + folder.File("empty"), 2, {"--format"}},
        {"convert " + in + " --out-dir " + folder.File("empty") + " --format gif",
         2,
         {"unknown picture format"}},
        {"convert " + in + " --out-dir " + folder.File("none") + " --format png",
         1,
         {"no such folder"}},
        {"convert --out-dir " + folder.File("empty") + " --format png", 2, {"no input"}},
        {"convert " + in + " --out-dir " + folder.File("empty") + " --format png -j 0", 2, {"-j"}},
        {"apply 1 " + in + " " + folder.File("in.png") + " --out-dir " + folder.File("empty") +
             " --format tga",
         2,
         {"would both write " + folder.File("empty/in.tga")}},
        {"frobnicate", 2, {"unknown command", "usage"}},
        {"", 2, {"usage"}},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(folder, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.errors;
        for (const std::string& text : c.says)
            EXPECT_NE(run.errors.find(text), std::string::npos)
                << c.arguments << ": " << run.errors;
    }
    // Nothing may be left from the refused and failed runs, not even an empty or partial file. The
    // folder named empty was given as --out-dir and as a stencil folder in several cases and must
    // still be empty.
    EXPECT_FALSE(std::filesystem::exists(folder.File("o.gif")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("o.heic")));
    EXPECT_TRUE(std::filesystem::is_empty(folder.File("empty")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("o.bmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("f0001.bmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("o.tga")));
    // A budget of exactly the picture's pixels reads it.
    const ToolRun exact =
        RunTool(folder, "convert --max-pixels 16 " + in + " " + folder.File("o.tga"));
    // 4 x 4 is exactly 16, so the limit itself is allowed. This run creates o.tga and therefore
    // has to come after the check that no failing case did.
    EXPECT_EQ(exact.status, 0) << exact.errors;
}

// Pictures phones and web pages give people convert like any other.
TEST(BatchTool, ConvertsWebpHeicAndAvif) {
    TempFolder folder;
    const auto source = Colourful(16, 12);
    const std::string png = folder.File("in.png");
    ASSERT_TRUE(WriteBmpFile(folder.File("in.bmp"), *source, {}));
    ASSERT_EQ(RunTool(folder, "convert " + folder.File("in.bmp") + " " + png).status, 0);
    // The files come from cwebp and heif-enc, not from the tool, so its readers meet what other
    // coders write. Their output is dropped; when one fails or is not installed, the test shows
    // only the command.
    for (const std::string& made :
         {"cwebp -quiet -lossless " + png + " -o " + folder.File("a.webp"),
          "heif-enc -q 95 " + png + " -o " + folder.File("a.heic"),
          "heif-enc -q 95 " + png + " -o " + folder.File("a.avif")})
        ASSERT_EQ(std::system((made + " >/dev/null 2>&1").c_str()), 0) << made;
    for (const char* name : {"a.webp", "a.heic", "a.avif"}) {
        const ToolRun run =
            RunTool(folder, "convert " + folder.File(name) + " " + folder.File("out.bmp"));
        EXPECT_EQ(run.status, 0) << name << ": " << run.errors;
        const auto converted = ReadBmp(folder.File("out.bmp"));
        // HEIC and AVIF at quality 95 are lossy, hence a tolerance of 24 for each channel. The
        // WebP is lossless and would pass with a smaller one.
        EXPECT_EQ(FirstDifference(*converted, *source, 24), "") << name;
    }
}

// What is no picture file is refused at once with its reason, whatever else is converted with
// it: a named pipe nobody writes used to hold the tool in open() for ever, also after writing
// the other pictures. Each run has a time limit, so that a hang fails instead of waiting.
TEST(BatchTool, WhatIsNoPictureFileIsRefusedAtOnceWithItsReason) {
    namespace fs = std::filesystem;
    TempFolder folder;
    // One case runs as another user when the tests run as root. That user must be able to enter
    // the folder, or it would be refused for the folder and not for the file.
    fs::permissions(folder.Path(), fs::perms::all);
    const std::string a = folder.File("a.bmp"), b = folder.File("b.bmp");
    ASSERT_TRUE(WriteBmpFile(a, *Colourful(5, 4), {}));
    ASSERT_TRUE(WriteBmpFile(b, *Colourful(4, 5), {}));
    const std::string fifo = folder.File("fifo.png");
    // Nothing ever writes to this pipe, so a plain open for reading would wait without end.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    fs::create_directories(folder.File("folder.png"));
    fs::create_directories(folder.File("out"));
    // Each link points at the other, by a name relative to their own folder. The first one can be
    // made before its target exists, since a link is not followed when it is created.
    fs::create_symlink("loop-b.png", folder.File("loop-a.png"));
    fs::create_symlink("loop-a.png", folder.File("loop-b.png"));
    const std::string sparse = folder.File("sparse.ppm");
    std::ofstream{sparse};
    // Growing the file this way writes no data, so on file systems with sparse files it takes next
    // to no disk space while its size is one byte over the limit.
    fs::resize_file(sparse, MaxPictureFileBytes() + 1);
    const std::string locked = folder.File("locked.bmp");
    fs::copy_file(a, locked);
    fs::permissions(locked, fs::perms::none);
    // Root may read a file whatever its permission bits say, so the locked file would be read and
    // the case would fail. As an ordinary user the prefix is empty and the tool runs directly.
    const std::string asUser =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string out = " " + folder.File("o.png");
    struct Case {
        std::string arguments;
        std::string runner;
        std::vector<std::string> says;
    };
    // The middle field is put in front of the tool's command and is empty for all but the locked
    // file. The second case sets the pipe between two good pictures, so it tests both the single
    // and the several-inputs path.
    const Case cases[] = {
        {"convert " + fifo + out, "", {"cannot read " + fifo + ": not a regular file (a pipe)"}},
        {"convert " + a + " " + fifo + " " + b + " --out-dir " + folder.File("out") +
             " --format bmp",
         "",
         {"1 of 3 pictures failed", "cannot read " + fifo + ": not a regular file (a pipe)"}},
        {"apply 1 " + fifo + out, "", {"not a regular file (a pipe)"}},
        {"convert /dev/zero" + out, "", {"not a regular file (a character device)"}},
        {"convert " + folder.File("folder.png") + out, "", {"is a folder"}},
        {"convert " + folder.File("loop-a.png") + out, "", {"too many levels of symbolic links"}},
        {"convert " + sparse + out,
         "",
         {"cannot read " + sparse + ": a file of ", " MiB a picture file may have"}},
        {"convert " + locked + out, asUser, {"cannot read " + locked + ": permission denied"}},
    };
    for (const Case& c : cases) {
        // timeout ends the run after 60 seconds with a status of its own, 124, so a hang fails the
        // check for status 1.
        const ToolRun run = RunTool(folder, c.arguments, "timeout 60 " + c.runner);
        EXPECT_EQ(run.status, 1) << c.arguments << ": " << run.errors;
        for (const std::string& text : c.says)
            EXPECT_NE(run.errors.find(text), std::string::npos)
                << c.arguments << ": " << run.errors;
    }
    EXPECT_FALSE(fs::exists(folder.File("o.png")));
    // The good pictures on both sides of the pipe must have been converted, the one after it too,
    // while the pipe itself leaves no output.
    EXPECT_EQ(FirstDifference(*ReadBmp(folder.File("out/a.bmp")), *ReadBmp(a)), "");
    EXPECT_EQ(FirstDifference(*ReadBmp(folder.File("out/b.bmp")), *ReadBmp(b)), "");
    EXPECT_FALSE(fs::exists(folder.File("out/fifo.bmp")));
}

// Run as an ordinary user (as root through setpriv, giving up root for nobody), converting over
// a read-only file fails with exit status 1 and leaves the file as it was, as cp would.
TEST(BatchTool, ConvertRefusesAReadOnlyTarget) {
    namespace fs = std::filesystem;
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::all);
    const std::string in = folder.File("in.bmp"), out = folder.File("out.png");
    ASSERT_TRUE(WriteBmpFile(in, *Colourful(9, 7), {}));
    std::ofstream(out) << "kept";
    // Both files are readable by everyone, so the run as another user can read the input and fails
    // only at the write. Taking away the write bits is what makes the target read-only.
    fs::permissions(in, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Without dropping root the write would be allowed in spite of the bits, and the test would
    // see a successful conversion.
    const std::string asUser =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const ToolRun run = RunTool(folder, "convert " + in + " " + out, asUser);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("cannot write"), std::string::npos) << run.errors;
    std::ifstream kept(out);
    std::string text;
    kept >> text;
    // Reading one word is enough, as the file held a single word. An emptied file or one with PNG
    // data in it would give a different text.
    EXPECT_EQ(text, "kept");
}

// Three troubles one after another: a settings file of garbage, a plain file where the settings
// folder should be, and a target that reports a full disk. The first two must not disturb a
// conversion, which ends with status 0; only the third makes it fail, with the reason named.
TEST(BatchTool, DamagedSettingsOrAFullDiskNeverCrashIt) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const auto source = Colourful(9, 7);
    const std::string in = folder.File("in.bmp");
    ASSERT_TRUE(WriteBmpFile(in, *source, {}));

    fs::create_directories(folder.File("config/VELDRA"));
    std::string garbage(3000, '\0');
    // The bytes are computed and not random, so each run sees the same garbage: index 0 gives 0,
    // index 1 gives 7919 / 8 = 989, which is 221 in eight bits. The zero bytes reach the file as
    // well, because a string is written by its length.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) >> 3);
    std::ofstream(folder.File("config/VELDRA/veldra.ini"), std::ios::binary) << garbage;
    ToolRun run = RunTool(folder, "convert " + in + " " + folder.File("garbage.png"));
    EXPECT_EQ(run.status, 0) << run.errors;

    // The folder has to go first, since a file cannot be created under a name that a folder holds.
    // After that, nothing can be opened or made below this path.
    fs::remove_all(folder.File("config"));
    std::ofstream(folder.File("config")) << "a file where the settings folder belongs";
    run = RunTool(folder, "convert " + in + " " + folder.File("unwritable.png"));
    EXPECT_EQ(run.status, 0) << run.errors;

    // Writes to /dev/full fail with "no space left on device", which stands in for a full disk.
    // The output name is a link to it, and the last check asks that the link is still there:
    // neither replaced by a new file nor deleted in the clean-up after the failure.
    fs::create_symlink("/dev/full", folder.File("full.png"));
    run = RunTool(folder, "convert " + in + " " + folder.File("full.png"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.errors.find("cannot write " + folder.File("full.png") + ": no space left on device"),
        std::string::npos)
        << run.errors;
    EXPECT_TRUE(fs::is_symlink(folder.File("full.png")));
}

// Help and version on stdout with exit 0: the tool's page, and each command's page with every
// option the command takes.
TEST(BatchTool, HelpAndVersionGoToStdout) {
    TempFolder folder;
    struct Case {
        std::string arguments;
        std::vector<std::string> says;
    };
    // Help wins over what else is on the line. Several cases have too few words for a real run or
    // name files that do not exist, and -qh shows that h is found inside a group of short options
    // too. None of them may print to stderr.
    const Case cases[] = {
        {"--help",
         {"convert", "apply", "animate", ".webp", ".heic", "32946", "Exit status", "--version"}},
        {"-h", {"usage"}},
        {"convert --help",
         {"--quality", "--tiff-compression", "--lossless", "--lossy", "--out-dir", "--format",
          "-j, --jobs N", "--strict", "default 92", "32909 PixarLog", ".webp", ".pgm",
          "Exit status", "Examples"}},
        {"convert a.png -qh", {"--quality"}},
        {"apply --help",
         {"--seed", "--width W", "--height H", "--outlines", "--stencils", "--source", "--out-dir",
          "--format", "-j, --jobs N", "-q, --quiet", "-v, --verbose", "--strict", "1024 x 768",
          "Exit status", "Examples"}},
        {"animate 4 in.png --help",
         {"--frames", "--quality", "--seed", "--random", "--width W", "--height H", "fade:PICTURE",
          "50 ms", "standard output", "Examples"}},
        {"--version", {std::string("veldra-batch ") + VELDRA_VERSION + "\n"}},
        {"-V", {std::string("veldra-batch ") + VELDRA_VERSION + "\n"}},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(folder, c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments;
        EXPECT_EQ(run.errors, "") << c.arguments;
        for (const std::string& text : c.says)
            EXPECT_NE(run.output.find(text), std::string::npos)
                << c.arguments << " lacks " << text << ":\n"
                << run.output;
    }
}

// The tool leaves the window's settings alone: with HOME and the configuration folder in a
// fresh folder, nothing is created there.
TEST(BatchTool, NeverTouchesTheSettings) {
    const StrategyFolder f;
    // The home folder is apart from the one the pictures go to, so anything found in it must have
    // come from the tool's own files.
    TempFolder home;
    const std::string environment =
        "HOME=" + home.Path() + " XDG_CONFIG_HOME=" + home.File(".config") + " ";
    const std::string commands[] = {
        "convert " + f.In() + " " + f.folder.File("c.png"),
        "apply 2 " + f.In() + " " + f.folder.File("a.png") + " --width 48 --height 36",
        "animate 13 " + f.In() + " " + f.folder.File("a.webp") +
            " --frames 2 --width 48 --height 36",
        "convert " + f.In() + " --out-dir " + f.folder.File("sources") + " --format tga -j 2",
        "convert " + f.folder.File("missing.png") + " " + f.folder.File("m.png"),
    };
    // The status is left unchecked because the last command is meant to fail: a failing run must
    // not touch the settings either. The two checks for output files show that the commands did
    // work, so an empty home is not merely a sign that nothing ran.
    for (const std::string& command : commands)
        RunTool(f.folder, command, environment);
    EXPECT_TRUE(std::filesystem::exists(f.folder.File("a.webp")));
    EXPECT_TRUE(std::filesystem::exists(f.folder.File("sources/in.tga")));
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

// Pictures for the several-inputs form: each different, and two alike under different names.
class ManyPictures {
public:
    // The order of inputs is fixed: p0 to p4 at 0 to 4 and the twin last. Tests use the positions,
    // for example inputs[3] for p3, and expect the twin to be the sixth picture worked on with one
    // thread.
    ManyPictures() {
        for (int i = 0; i < 5; ++i) {
            const auto picture = MakePicture(48, 36, [i](int x, int y) {
                // i changes two channels, so no two of the five are alike: at (1, 0), picture 0
                // has blue 3 and green 0, picture 1 has blue 4 and green 40. Larger values wrap at
                // 256.
                return Bgr{std::uint8_t(x * (i + 3)), std::uint8_t(y * 7 + i * 40),
                           std::uint8_t(x ^ y)};
            });
            std::string name = "p";
            name += std::to_string(i) + ".bmp";
            inputs.push_back(folder.File(name));
            WriteBmpFile(inputs.back(), *picture, {});
        }
        // A copy byte for byte, so that between p0 and the twin only the name and the place in the
        // list differ.
        std::filesystem::copy_file(inputs[0], folder.File("twin.bmp"));
        inputs.push_back(folder.File("twin.bmp"));
    }

    // The list ends with a space, so callers put the next option straight after it without one of
    // their own.
    std::string Inputs() const {
        std::string list;
        for (const std::string& in : inputs)
            list += in + " ";
        return list;
    }
    // Makes the folder and gives its path.
    std::string OutDir(const std::string& name) const {
        // A folder that exists already is no error here, so a test may ask for the same name
        // again.
        std::filesystem::create_directories(folder.File(name));
        return folder.File(name);
    }

    TempFolder folder;
    std::vector<std::string> inputs;
};

// With a seed, every picture's result is the same on one thread or two, whatever the order in
// which the workers take them; each picture draws from its own seed, so alike pictures under
// different names differ.
TEST(BatchTool, SeveralInputsGiveTheSameResultsOnAnyNumberOfThreads) {
    const ManyPictures many;
    for (const char* threads : {"1", "2"}) {
        // Each number of threads writes into a folder of its own, j1 and j2, under the same file
        // names, so the two sets can be compared name by name.
        const ToolRun run = RunTool(many.folder, "apply 1 " + many.Inputs() + "--out-dir " +
                                                     many.OutDir(std::string("j") + threads) +
                                                     " --format png --seed 21 --width 48 "
                                                     "--height 36 -j " +
                                                     threads);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.output, "") << "no progress line when stdout is no terminal";
    }
    for (const char* name : {"p0.png", "p1.png", "p2.png", "p3.png", "p4.png", "twin.png"}) {
        const std::string one = many.folder.File(std::string("j1/") + name);
        const std::string two = many.folder.File(std::string("j2/") + name);
        ASSERT_TRUE(std::filesystem::exists(one)) << name;
        // Whole files are compared and not just pixels, so the PNG coding must not depend on the
        // number of threads either.
        EXPECT_EQ(FileText(one), FileText(two)) << name;
    }
    EXPECT_NE(FileText(many.folder.File("j1/p0.png")), FileText(many.folder.File("j1/twin.png")));

    const ToolRun converted = RunTool(many.folder, "convert " + many.Inputs() + "--out-dir " +
                                                       many.OutDir("webp") + " --format .webp");
    ASSERT_EQ(converted.status, 0) << converted.errors;
    TImageDef back;
    // The format is given with its dot this time, which must work as well as without it. WebP is
    // lossless by default, so the picture has to come back exact.
    ASSERT_TRUE(ReadWebpFile(ByteSource::FromFile(many.folder.File("webp/p3.webp")), back, {}));
    EXPECT_EQ(FirstDifference(back, *ReadBmp(many.inputs[3])), "");
}

// A sanitized tool's memory is mostly the sanitizer's own, so its peaks tell nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// The most memory the tool took (kB) running arguments under /usr/bin/time, or -1 when it
// failed.
long PeakKilobytes(const TempFolder& folder, const std::string& arguments) {
    const std::string report = folder.File("time.txt");
    // time writes its report to a file of its own, which keeps it out of the tool's stderr. Its
    // figure is the largest of the processes it waited for, timeout among them, and the tool is by
    // far the largest of these. The time limit turns a hang into a failure.
    const ToolRun run =
        RunTool(folder, arguments, "/usr/bin/time -v -o " + report + " timeout 120 ");
    // The failure is recorded here because a caller may not notice it: -1 is smaller than any
    // limit and would pass a check that the peak stays below one.
    EXPECT_EQ(run.status, 0) << arguments << ": " << run.errors;
    const std::string text = FileText(report);
    const std::string field = "Maximum resident set size (kbytes): ";
    const std::size_t at = text.find(field);
    // stol stops at the end of the line, so the rest of the report does not matter. A report
    // without the field gives -1 like a failed run.
    return run.status == 0 && at != std::string::npos ? std::stol(text.substr(at + field.size()))
                                                      : -1;
}

// Workers share one memory budget: six pictures, each as large as the pixel budget allows, take
// six workers no more memory than one worker takes, give or take part of one picture.
TEST(BatchTool, WorkersTakeNoMoreMemoryThanTheBudget) {
    if (Sanitized) GTEST_SKIP() << "a sanitizer's own memory hides the tool's";
    TempFolder folder;
    const std::string first = folder.File("in/p0.png");
    std::filesystem::create_directories(folder.File("in"));
    // 2000 x 2000 is 4,000,000 pixels, exactly the --max-pixels given below, so one picture uses
    // up the whole budget. The command is ImageMagick's convert.
    ASSERT_EQ(std::system(("convert -size 2000x2000 gradient:red-blue " + first).c_str()), 0);
    std::string inputs = first;
    for (int i = 1; i < 6; ++i) {
        std::string name = "in/p";
        name += std::to_string(i) + ".png";
        std::filesystem::copy_file(first, folder.File(name));
        inputs += " " + folder.File(name);
    }
    // The command is the same for each number of workers apart from -j and the output folder, so
    // the difference between two peaks comes from the workers.
    const auto peak = [&](const std::string& threads) {
        std::filesystem::create_directories(folder.File("j" + threads));
        return PeakKilobytes(folder, "convert " + inputs + " --out-dir " +
                                         folder.File("j" + threads) +
                                         " --format bmp --max-pixels 4000000 -j " + threads);
    };
    const long one = peak("1"), six = peak("6");
    ASSERT_GT(one, 0);
    // 12,000,000 bytes, or 11718 kB, for one picture at three bytes a pixel. Six workers that each
    // held a picture at once would need five more of them, about 58,590 kB, so the limit of one
    // picture separates the two clearly.
    const long pictureKilobytes = 2000 * 2000 * 3 / 1024;
    EXPECT_LT(six, one + pictureKilobytes) << "one worker " << one << " kB, six " << six << " kB";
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
    // Both commands of a case carry {} where the output name goes and differ only in length. Two
    // cases write numbered files and one writes a WebP, since the coder of the latter has to keep
    // what it has coded until the end.
    const Case cases[] = {
        {"auto " + f.In() + " {} --steps 3" + stencils,
         "auto " + f.In() + " {} --steps 25" + stencils, "f%04d.bmp"},
        {"auto " + f.In() + " {} --steps 3" + stencils,
         "auto " + f.In() + " {} --steps 25" + stencils, "a.webp"},
        {"animate scroll:L " + f.In() + " {} --frames 40",
         "animate scroll:L " + f.In() + " {} --frames 2500", "f%04d.bmp"},
    };
    // What 2500 frames of 64 x 48 would take if they were all kept: 22,500 kB. The L makes the
    // product a long from the first step.
    const long rawFrames = 2500L * 64 * 48 * 3 / 1024;
    for (const Case& c : cases) {
        std::map<std::string, long> peaks;
        std::uintmax_t bytes = 0;
        for (const std::string& run : {c.few, c.many}) {
            // A fresh folder for each run, so frames from the short run do not mix with those of
            // the long one. The size of the WebP has to be taken inside this block, while the
            // folder's object still exists.
            const TempFolder out;
            std::string arguments = run;
            arguments.replace(arguments.find("{}"), 2, out.File(c.out));
            peaks[run] = PeakKilobytes(out, arguments + screen);
            if (c.out == "a.webp") bytes = std::filesystem::file_size(out.File(c.out));
        }
        // 8 MiB of slack and three times the file's size. bytes stays 0 for numbered frames, which
        // leaves 8192 kB; for the WebP it holds the size from the long run, as that one comes
        // second.
        const long margin = 8 * 1024 + long(3 * bytes / 1024);
        // Guards the test itself: were the margin as large as the raw frames, keeping all of them
        // in memory would pass the next check. For the WebP this means a file of less than about
        // 4.7 MB.
        EXPECT_LT(margin, rawFrames) << c.many;
        EXPECT_LT(peaks[c.many], peaks[c.few] + margin)
            << c.many << ": " << peaks[c.few] << " kB for few frames, " << peaks[c.many] << " kB";
    }
}

// A damaged or missing picture among good ones: every good one is written, the failures are
// listed at the end in the order of the inputs, and the exit status is 1.
TEST(BatchTool, SeveralInputsGoOnPastAFailedPicture) {
    ManyPictures many;
    std::ofstream(many.folder.File("junk.png")) << "not a picture";
    const std::string inputs = many.inputs[0] + " " + many.folder.File("junk.png") + " " +
                               many.inputs[1] + " " + many.folder.File("missing.bmp") + " " +
                               many.inputs[2];
    const std::string out = many.OutDir("out");
    // The bad pictures stand second and fourth, and two workers may finish in another order than
    // the inputs. The order checked at the end therefore has to come from the tool and not from
    // chance.
    const ToolRun run =
        RunTool(many.folder, "convert " + inputs + " --out-dir " + out + " --format tga -j 2");
    EXPECT_EQ(run.status, 1) << run.errors;
    for (const char* name : {"p0.tga", "p1.tga", "p2.tga"})
        EXPECT_TRUE(std::filesystem::exists(many.folder.File(std::string("out/") + name))) << name;
    EXPECT_FALSE(std::filesystem::exists(many.folder.File("out/junk.tga")));
    const std::size_t summary = run.errors.find("2 of 5 pictures failed");
    const std::size_t junk = run.errors.find(many.folder.File("junk.png") + ": not a PNG file");
    const std::size_t missing = run.errors.find(many.folder.File("missing.bmp") + ": no such file");
    ASSERT_NE(summary, std::string::npos) << run.errors;
    ASSERT_NE(junk, std::string::npos) << run.errors;
    ASSERT_NE(missing, std::string::npos) << run.errors;
    // find gives the first place a text occurs. A failure printed already while the work was going
    // on would therefore stand before the summary and fail this check.
    EXPECT_LT(summary, junk);
    EXPECT_LT(junk, missing);
}

// What the library tells the user while several pictures are worked on names the picture, and on
// a terminal it stands on a line of its own: the progress line is cleared before it and drawn
// again after it.
TEST(BatchTool, MessagesAmongSeveralPicturesNameTheirPicture) {
    ManyPictures many;
    const std::string huge = many.folder.File("huge.ppm");
    // Only a header, claiming 1,600,000,000 pixels, so the library gives up on creating the
    // picture and says so in a message of its own. That message is what the test follows.
    std::ofstream(huge) << "P6\n40000 40000\n255\n";
    const std::string arguments = "convert " + many.inputs[0] + " " + huge + " " + many.inputs[1] +
                                  " --out-dir " + many.OutDir("out") + " --format bmp -j 1";
    const ToolRun piped = RunTool(many.folder, arguments);
    EXPECT_EQ(piped.status, 1);
    EXPECT_NE(piped.errors.find(huge + ": Image creation failure!\n"), std::string::npos)
        << piped.errors;

    // script gives the tool a terminal, which its stdout and stderr share.
    const std::string screen = many.folder.File("terminal.txt");
    // Runs the tool under script and not through RunTool, so the settings folder is set by hand.
    // -c names the command, -e passes on its exit status and -q drops script's own lines; the
    // typescript goes to /dev/null and what the terminal shows goes to the file.
    const std::string command = "XDG_CONFIG_HOME=" + many.folder.File("config") + " script -qec '" +
                                VELDRA_BATCH_TOOL + " " + arguments + "' /dev/null >" + screen;
    const int raw = std::system(command.c_str());
    // system gives a wait status and not the exit code, so it has to be taken apart: first that
    // the process ended by itself, then with which code.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    const std::string shown = FileText(screen);
    // The expected text traces the screen: the end of the progress line, a return to the line's
    // start and the code that erases it, the message, then the line drawn anew. It still says 1 of
    // 3, as the huge picture is not yet counted. The terminal turns each newline into \r\n, unlike
    // the piped run above.
    EXPECT_NE(shown.find(" left\r\033[K" + huge + ": Image creation failure!\r\n[1/3] p0.bmp, "),
              std::string::npos)
        << shown;
}

// Every file of the folder with its size and a digest of its bytes, links with the names they
// point to.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
    // A map keeps the names sorted, so two snapshots compare equal whatever order the folder was
    // read in. Plain folders get no entry of their own.
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().string();
        // Links have to be tested first: is_regular_file follows a link and would record the
        // target's content, and a link replaced by a copy of its target would go unnoticed.
        if (entry.is_symlink()) {
            contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            const std::string bytes = FileText(name);
            // std::hash promises the same value only within one run of a program, which is enough
            // here, as both snapshots are taken by the same test.
            contents[name] = std::to_string(bytes.size()) + " bytes, digest " +
                             std::to_string(std::hash<std::string>{}(bytes));
        }
    }
    return contents;
}

// Makes a file with a tool other than ours; the command's words end with the output's name.
void MakeWith(const std::string& command) {
    // The brackets make the shell apply 2>/dev/null to the whole command, including one with a
    // redirection of its own. ASSERT leaves only this function, so after a failure the calling
    // test goes on without the file.
    ASSERT_EQ(std::system(("(" + command + ") 2>/dev/null").c_str()), 0) << command;
}

// Command lines that would have written one picture over another. Each is refused before any
// work, names what is wrong, and leaves every file as it was; writing a picture over itself in
// the form of one input and one output stays allowed, as with cp or convert.
TEST(BatchTool, NoPictureIsReplacedByAccident) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const std::string c1 = folder.File("c1.jpg"), c2 = folder.File("c2.jpg");
    const std::string d1 = folder.File("d1.bmp"), d2 = folder.File("d2.bmp");
    MakeWith("convert -size 24x18 gradient:red-blue " + c1);
    MakeWith("convert -size 24x18 gradient:green-yellow " + c2);
    ASSERT_TRUE(WriteBmpFile(d1, *Colourful(24, 18), {}));
    ASSERT_TRUE(WriteBmpFile(d2, *Colourful(20, 10), {}));
    fs::create_directories(folder.File("hard"));
    // hard/c1.jpg is the very same file as c1.jpg under another path. Comparing paths would not
    // show that writing to it replaces the input, so this case needs a check of the files
    // themselves.
    fs::create_hard_link(c1, folder.File("hard/c1.jpg"));
    fs::create_directories(folder.File("soft"));
    // Converting d1.bmp to PNG in this folder would write soft/d1.png, which is a link to d2.bmp,
    // another input of the same run. So the output of one picture would land in the next one.
    fs::create_symlink(d2, folder.File("soft/d1.png"));
    const std::string size = " --width 24 --height 18";
    struct Case {
        std::string arguments;
        std::string says;
    };
    // In the first seven cases --out-dir is missing, so the second picture would count as the
    // output; --format or --jobs, in each spelling, gives the mistake away. The next four do name
    // a folder, but an output there is one of the inputs, directly or through a link. The last one
    // mixes standard input with several inputs.
    const Case cases[] = {
        {"convert " + c1 + " " + c2 + " --format png", "--format is used only with --out-dir"},
        {"convert " + c1 + " " + c2 + " --format=png", "--format"},
        {"apply 5 " + d1 + " " + d2 + " --format png" + size, "--format"},
        {"convert " + c1 + " " + c2 + " -j 2", "--jobs is used only with --out-dir"},
        {"convert " + c1 + " " + c2 + " -j2", "--jobs"},
        {"apply 5 " + d1 + " " + d2 + " --jobs=2" + size, "--jobs"},
        {"animate 4 " + d1 + " " + d2 + " --format webp", "--format"},
        {"convert " + c1 + " " + c2 + " --out-dir " + folder.Path() + " --format jpg",
         "would be written over itself"},
        {"apply 1 " + d1 + " " + c1 + " --out-dir " + folder.Path() + " --format jpg" + size,
         "would be written over itself"},
        {"convert " + c1 + " --out-dir " + folder.File("hard") + " --format jpg",
         "over the input " + c1},
        {"convert " + d1 + " " + d2 + " --out-dir " + folder.File("soft") + " --format png",
         "over the input " + d2},
        {"convert " + c1 + " - --out-dir " + folder.File("soft") + " --format png",
         "standard input"},
    };
    const auto before = FolderContents(folder.Path());
    for (const Case& c : cases) {
        const ToolRun run = RunTool(folder, c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.arguments << ": " << run.errors;
        // RunTool leaves these two files in the folder. They are not in the first snapshot, so
        // they have to go before the comparison.
        fs::remove(folder.File("stderr.txt"));
        fs::remove(folder.File("stdout.txt"));
        EXPECT_EQ(FolderContents(folder.Path()), before) << c.arguments;
    }

    const ToolRun inPlace = RunTool(folder, "convert " + d1 + " " + d1);
    EXPECT_EQ(inPlace.status, 0) << inPlace.errors;
    // The file was made from Colourful(24, 18), so building that picture again gives what it must
    // still contain.
    EXPECT_EQ(FirstDifference(*ReadBmp(d1), *Colourful(24, 18)), "");
}

// The command line as GNU tools read it, checked on the parser itself.
// The help names strategies by the numbers the strategy table gives, and every field it names is
// written in.
TEST(BatchHelp, StrategyNumbersComeFromTheStrategyTable) {
    EXPECT_EQ(HelpText("{animated} | {animated-and} | {animations} | {stencils} | {second}"),
              "4, 13 | 4 and 13 | 4 Transmutation, 13 Fragment | 7, 8 and 9 | 7 and 8");
    // A field that HelpText does not know, such as a misspelt one, would stay in the text with its
    // brace. Looking for a brace in the description and options of each command finds it without
    // listing the fields here.
    for (const BatchCommand* command : BatchCommands()) {
        EXPECT_EQ(HelpText(command->what).find('{'), std::string::npos) << command->name;
        for (const BatchOption& option : command->options)
            EXPECT_EQ(HelpText(option.help).find('{'), std::string::npos)
                << command->name << " --" << option.name;
    }
}

TEST(BatchArguments, SplitAsGnuToolsSplitThem) {
    struct Case {
        // Values are stored under the long name with its dashes, whichever spelling was used: -j2
        // and --jobs=2 both end up under "--jobs". Options without a value go into flags.
        std::vector<std::string> args;
        std::vector<std::string> words;
        std::map<std::string, std::string> values;
        std::set<std::string> flags;
    };
    // What the cases fix: options may stand between words, the last of two values wins, short
    // flags may be joined, a long name may be cut as long as it stays unique, a lone - is a word,
    // and after -- everything is a word, even -j2. The failure messages use args[0], so no case
    // may have an empty list.
    const Case cases[] = {
        {{"--quality=50", "a", "b"}, {"a", "b"}, {{"--quality", "50"}}, {}},
        {{"a", "--quality", "50", "b"}, {"a", "b"}, {{"--quality", "50"}}, {}},
        {{"-j2", "a"}, {"a"}, {{"--jobs", "2"}}, {}},
        {{"-j", "2", "a"}, {"a"}, {{"--jobs", "2"}}, {}},
        {{"--jobs=3", "--jobs", "4"}, {}, {{"--jobs", "4"}}, {}},
        {{"-qv", "a", "--lossy"}, {"a"}, {}, {"--quiet", "--verbose", "--lossy"}},
        {{"--qual", "7", "--tiff", "5"}, {}, {{"--quality", "7"}, {"--tiff-compression", "5"}}, {}},
        {{"-", "-", "--", "-j2", "--quality"}, {"-", "-", "-j2", "--quality"}, {}, {}},
    };
    for (const Case& c : cases) {
        const Arguments split = ParseArguments(c.args, ConvertCommand.options);
        EXPECT_EQ(split.words, c.words) << c.args[0];
        EXPECT_EQ(split.values, c.values) << c.args[0];
        EXPECT_EQ(split.flags, c.flags) << c.args[0];
    }
    // The whole message is compared, not a part of it. --loss fits two options and is refused,
    // unlike the shortened names above. --outlines is unknown because the parser is given
    // convert's options and that one is not among them.
    const std::pair<std::vector<std::string>, std::string> problems[] = {
        {{"--loss"}, "ambiguous option --loss: --lossless or --lossy"},
        {{"--frobnicate=1"}, "unknown option --frobnicate"},
        {{"--outlines"}, "unknown option --outlines"},
        {{"-x"}, "unknown option -x"},
        {{"a", "--quality"}, "--quality needs a value"},
        {{"a", "-j"}, "-j needs a value"},
        {{"--quiet=1"}, "--quiet takes no value"},
    };
    for (const auto& [args, says] : problems) {
        try {
            ParseArguments(args, ConvertCommand.options);
            // Reached only when the parser did not throw, which is the failure here.
            ADD_FAILURE() << args[0] << " was taken";
        } catch (const UsageProblem& problem) {
            EXPECT_EQ(problem.what(), says);
        }
    }
}

// An input's content decides how it is read, whatever its name or the lack of one; pictures
// made by other tools under every name the readers know convert like any other.
TEST(BatchTool, ReadsEachInputAsItsContentShows) {
    TempFolder folder;
    const auto source = Colourful(16, 12);
    const std::string bmp = folder.File("in.bmp");
    ASSERT_TRUE(WriteBmpFile(bmp, *source, {}));
    // The names are mixed up on purpose further down: a PNG is called .jpg, a BMP .png, a PAM
    // .pnm, and one JPEG has no extension. A reader chosen by name would refuse these or misread
    // them.
    MakeWith("convert " + bmp + " " + folder.File("magick.pam"));
    MakeWith("convert " + bmp + " " + folder.File("magick.png"));
    MakeWith("convert " + bmp + " -colorspace gray " + folder.File("magick.pgm"));
    MakeWith("pbmmake -gray 16 12 >" + folder.File("netpbm.pbm"));
    MakeWith("pnmtopng " + folder.File("magick.pam") + " >" + folder.File("netpbm-png.jpg"));
    MakeWith("convert " + bmp + " -quality 98 " + folder.File("magick.jfif"));
    std::filesystem::copy_file(folder.File("magick.jfif"), folder.File("magick.jpe"));
    std::filesystem::copy_file(folder.File("magick.jfif"), folder.File("no-extension"));
    std::filesystem::copy_file(bmp, folder.File("bmp.png"));
    std::filesystem::copy_file(folder.File("magick.pam"), folder.File("pam.pnm"));
    struct Case {
        const char* name;
        int tolerance; // -1: a grey picture of the same size
    };
    // 0 stands for formats that keep each pixel, 24 leaves room for JPEG's losses. The grey
    // pictures have no colour source to compare with, so they are checked by other means.
    const Case cases[] = {
        {"magick.pam", 0},     {"pam.pnm", 0},      {"bmp.png", 0},
        {"netpbm-png.jpg", 0}, {"magick.jfif", 24}, {"magick.jpe", 24},
        {"no-extension", 24},  {"magick.pgm", -1},  {"netpbm.pbm", -1},
    };
    for (const Case& c : cases) {
        const ToolRun run =
            RunTool(folder, "convert " + folder.File(c.name) + " " + folder.File("out.bmp"));
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.errors;
        // A name that does not fit the content is not worth a warning: stderr must be empty.
        EXPECT_EQ(run.errors, "") << c.name;
        const auto converted = ReadBmp(folder.File("out.bmp"));
        if (c.tolerance >= 0) {
            EXPECT_EQ(FirstDifference(*converted, *source, c.tolerance), "") << c.name;
            continue;
        }
        ASSERT_EQ(converted->Width, 16) << c.name;
        ASSERT_EQ(converted->Height, 12) << c.name;
        // The last pixel of the 16 x 12 picture. Equal channels there show that the grey value was
        // spread over all three, and that the reader got as far as the end of the rows.
        const Bgr corner = PixelAt(*converted, 15, 11);
        EXPECT_TRUE(corner.b == corner.g && corner.g == corner.r) << c.name;
    }
    const ToolRun pgm = RunTool(folder, "convert " + bmp + " " + folder.File("out.pgm"));
    EXPECT_EQ(pgm.status, 2);
    EXPECT_NE(pgm.errors.find("read, never written"), std::string::npos) << pgm.errors;
}

// A picture the reader could read only in part is written as read, with a warning naming the
// file and the damage; --strict makes it a failure that writes nothing, --quiet silences the
// warning. Files the readers refuse fail as before.
TEST(BatchTool, DamagedPicturesSaySo) {
    namespace fs = std::filesystem;
    TempFolder folder;
    MakeWith("convert -size 200x150 gradient:red-blue " + folder.File("whole.jpg"));
    MakeWith("convert -size 64x48 gradient:red-blue " + folder.File("whole.png"));
    // Uncompressed, and 48 rows at 8 a strip make six strips, so the file has several strip
    // positions for the damage made further down.
    MakeWith("convert -size 64x48 gradient:red-blue -depth 8 -compress none "
             "-define tiff:rows-per-strip=8 " +
             folder.File("whole.tif"));
    const Bytes jpeg = ReadFileBytes(folder.File("whole.jpg"));
    const Bytes png = ReadFileBytes(folder.File("whole.png"));
    ASSERT_TRUE(WriteFileBytes(folder.File("cut.jpg"), CutShort(jpeg, jpeg.size() / 2)));
    ASSERT_TRUE(WriteFileBytes(folder.File("text.png"), WithBadTextChecksum(png)));
    ASSERT_TRUE(WriteFileBytes(folder.File("data.png"), WithBadImageDataChecksum(png)));
    ASSERT_TRUE(WriteFileBytes(folder.File("noend.png"), WithoutEnd(png)));
    ASSERT_TRUE(WriteFileBytes(folder.File("holes.tif"),
                               WithStripsPastTheEnd(ReadFileBytes(folder.File("whole.tif")))));
    struct Case {
        std::string input;
        std::string options;
        int status;
        std::string says; // "" : stderr stays empty
    };
    // Where the damage lies decides the outcome. A JPEG cut in half still gives a picture, and a
    // bad checksum in a PNG's text leaves its pixels alone, so both are written with a warning.
    // Damaged image data, a missing end or strips beyond the file are refused with status 1, with
    // or without --strict.
    const Case cases[] = {
        {"whole.jpg", "", 0, ""},
        {"cut.jpg", "", 0,
         "veldra-batch: warning: " + folder.File("cut.jpg") +
             " is damaged: Premature end of JPEG file"},
        {"cut.jpg", "--strict", 1, folder.File("cut.jpg") + " is damaged"},
        {"cut.jpg", "-q", 0, ""},
        {"text.png", "", 0, folder.File("text.png") + " is damaged: tEXt: CRC error"},
        {"text.png", "--strict", 1, "CRC error"},
        {"data.png", "", 1, "cannot read " + folder.File("data.png") + ": damaged PNG file"},
        {"noend.png", "", 1, "damaged PNG file"},
        {"holes.tif", "", 1, "damaged TIFF file"},
    };
    for (const Case& c : cases) {
        const std::string out = folder.File("out.bmp");
        // All cases share one output name, so the file has to be removed first; otherwise the
        // check below could find the one written by the case before.
        fs::remove(out);
        const ToolRun run =
            RunTool(folder, "convert " + folder.File(c.input) + " " + out + " " + c.options);
        const std::string what = c.input + " " + c.options;
        EXPECT_EQ(run.status, c.status) << what << ": " << run.errors;
        // Output and status go together in both directions: a failed run leaves no file, not even
        // the part it could read.
        EXPECT_EQ(fs::exists(out), c.status == 0) << what;
        if (c.says.empty())
            EXPECT_EQ(run.errors, "") << what;
        else
            EXPECT_NE(run.errors.find(c.says), std::string::npos) << what << ": " << run.errors;
    }

    // With several inputs the warning must still name the damaged picture alone, and it does not
    // count as a failure: status 0 and an output for both. The inputs' own folder is the output
    // folder, which works because the outputs end in .bmp and the inputs in .jpg.
    const ToolRun many =
        RunTool(folder, "apply 1 " + folder.File("whole.jpg") + " " + folder.File("cut.jpg") +
                            " --out-dir " + folder.Path() + " --format bmp -j 2 --seed 1");
    EXPECT_EQ(many.status, 0) << many.errors;
    EXPECT_TRUE(fs::exists(folder.File("cut.bmp")));
    EXPECT_NE(many.errors.find(folder.File("cut.jpg") + " is damaged"), std::string::npos)
        << many.errors;
    EXPECT_EQ(many.errors.find("whole.jpg"), std::string::npos) << many.errors;
}

// "-" reads standard input and writes standard output; a picture for the output is sent only
// once whole, and no temporary file stays behind.
TEST(BatchTool, ReadsStandardInputAndWritesStandardOutput) {
    namespace fs = std::filesystem;
    const StrategyFolder f;
    const TempFolder& folder = f.folder;
    fs::create_directories(folder.File("tmp"));
    // An assignment in front of the command, so the tool puts its temporary copies into this
    // folder. That they are gone is checked at the very end, after all the runs given this prefix,
    // the failing ones included.
    const std::string tool = "TMPDIR=" + folder.File("tmp") + " ";
    const std::string size = " --width 48 --height 36";
    std::ofstream(folder.File("junk")) << "not a picture";

    ToolRun run = RunTool(folder, "convert - - --format png < " + f.In(), tool);
    ASSERT_EQ(run.status, 0) << run.errors;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the next run reads it. Binary mode keeps the bytes as they came.
    std::ofstream(folder.File("piped.png"), std::ios::binary) << run.output;
    ASSERT_EQ(
        RunTool(folder, "convert " + folder.File("piped.png") + " " + folder.File("piped.bmp"))
            .status,
        0);
    EXPECT_EQ(FirstDifference(*ReadBmp(folder.File("piped.bmp")), f.Input()), "");

    ASSERT_EQ(f.Apply(1, "file.bmp", "--seed 3").status, 0);
    run = RunTool(folder, "apply 1 - - --format bmp --seed 3" + size + " < " + f.In(), tool);
    ASSERT_EQ(run.status, 0) << run.errors;
    // The same strategy, seed and screen once through files and once through the standard streams:
    // the results must agree in every byte, so neither the name of the input nor the way out has
    // an influence.
    EXPECT_EQ(run.output, FileText(folder.File("file.bmp")));

    const std::string scroll = "animate scroll:L --frames 3 --seed 2" + size;
    ASSERT_EQ(RunTool(folder, scroll + " " + f.In() + " " + folder.File("file.webp")).status, 0);
    run = RunTool(folder, scroll + " - - --format webp < " + f.In(), tool);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, FileText(folder.File("file.webp")));

    struct Case {
        std::string arguments;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"convert - " + folder.File("o.bmp") + " < " + folder.File("junk"), 1,
         "cannot read standard input"},
        {"convert " + f.In() + " -", 2, "an output of - needs --format EXT"},
        {"convert " + f.In() + " - --format heic", 2, "read, never written"},
        {"animate 4 " + f.In() + " - --format png", 2, "--format webp, mp4, webm or gif"},
    };
    for (const Case& c : cases) {
        run = RunTool(folder, c.arguments, tool);
        EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.arguments << ": " << run.errors;
        // After a failure standard output must be empty, so that a program reading from the tool
        // does not receive part of a picture or an error text in its place.
        EXPECT_EQ(run.output, "") << c.arguments;
    }
    EXPECT_FALSE(fs::exists(folder.File("o.bmp")));

    // script gives the tool a terminal for standard output: no picture goes there.
    const std::string screen = folder.File("terminal.txt");
    const int raw = std::system(("script -qec '" + std::string(VELDRA_BATCH_TOOL) + " convert " +
                                 f.In() + " - --format png' /dev/null >" + screen)
                                    .c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << raw;
    EXPECT_NE(FileText(screen).find("no text for a terminal"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(folder.File("tmp")));
}

// The progress line is drawn on stderr, only on a terminal and not with -q; stdout stays clean;
// -v names each picture written.
TEST(BatchTool, ProgressOnStderrAndVerboseNamesEachPicture) {
    ManyPictures many;
    // One worker fixes the order of the pictures, so the last progress line is known in advance:
    // the sixth picture, twin.bmp.
    const std::string arguments =
        "convert " + many.Inputs() + "--out-dir " + many.OutDir("out") + " --format tga -j 1";
    const ToolRun verbose = RunTool(many.folder, arguments + " -v");
    ASSERT_EQ(verbose.status, 0) << verbose.errors;
    EXPECT_EQ(verbose.output, "");
    for (const char* name : {"p0.tga", "p4.tga", "twin.tga"})
        EXPECT_NE(
            verbose.errors.find("wrote " + many.folder.File(std::string("out/") + name) + "\n"),
            std::string::npos)
            << verbose.errors;

    // On a terminal for stderr, with stdout sent to a file.
    const auto onTerminal = [&](const std::string& extra) {
        const std::string screen = many.folder.File("terminal.txt");
        const std::string out = many.folder.File("stdout.txt");
        // The first redirection is inside the quotes and belongs to the tool: its stdout goes to a
        // file and only stderr is left on the terminal. The second is outside and collects what
        // the terminal shows.
        const std::string command = "script -qec '" + std::string(VELDRA_BATCH_TOOL) + " " +
                                    arguments + extra + " >" + out + "' /dev/null >" + screen;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(FileText(out), "") << extra;
        return FileText(screen);
    };
    EXPECT_NE(onTerminal("").find("[6/6] twin.bmp, 0:00 left"), std::string::npos);
    // With -q the terminal must stay entirely empty, without even the codes that would clear a
    // line.
    EXPECT_EQ(onTerminal(" -q"), "");
}

// A save killed at any moment leaves the old picture as it was or the new one whole, and no
// other file in the folder.
TEST(BatchTool, ASaveKilledAtAnyMomentLeavesNothingBehind) {
    TempFolder folder;
    const std::string big = folder.File("big.bmp"), small = folder.File("small.bmp");
    // 1600 x 1200 pixels keep the writer busy for a while, so that some of the delays below fall
    // into the middle of the work. Its width also tells the new picture from the old one, which is
    // 16 wide.
    ASSERT_TRUE(WriteBmpFile(
        big,
        *MakePicture(
            1600, 1200,
            [](int x, int y) {
                return Bgr{std::uint8_t(x * y), std::uint8_t(x ^ y), std::uint8_t(x * 7 + y * 3)};
            }),
        {}));
    ASSERT_TRUE(WriteBmpFile(small, *Colourful(16, 12), {}));
    for (const std::string name : {"out.png", "out.tif", "out.webp", "out.jp2"}) {
        // Each target in a folder of its own, which nothing else writes.
        const std::string into = folder.File(ExtractFileExt(name).substr(1));
        std::filesystem::create_directory(into);
        const std::string out = into + "/" + name;
        ASSERT_EQ(RunTool(folder, "convert " + small + " " + out).status, 0);
        std::filesystem::remove(folder.File("stderr.txt"));
        std::filesystem::remove(folder.File("stdout.txt"));
        // Taken once, before the first kill. The target is not set back between rounds, so after
        // one completed save the later rounds start from the large picture and go on to the check
        // that it can be read.
        const std::string old = FileText(out);
        for (int delayMs : {0, 20, 60, 120, 250, 500, 900}) {
            const char* argv[] = {VELDRA_BATCH_TOOL, "convert", big.c_str(), out.c_str(), nullptr};
            pid_t writer = 0;
            // Started directly and not through a shell, so the process id is the tool's own and
            // the signal hits the tool and not a wrapper around it.
            ASSERT_EQ(posix_spawn(&writer, VELDRA_BATCH_TOOL, nullptr, nullptr,
                                  const_cast<char* const*>(argv), environ),
                      0);
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            // SIGKILL cannot be caught, so no clean-up code in the tool gets to run. If the tool
            // has finished already, its id stays taken until waitpid, and the signal does no harm.
            kill(writer, SIGKILL);
            // The process has to be gone before the folder is looked at, or it could still change
            // it during the check.
            waitpid(writer, nullptr, 0);
            EXPECT_EQ(ListFolderEntries(into), std::vector<std::string>{name})
                << name << " killed after " << delayMs << " ms";
            if (FileText(out) == old) continue;
            BatchLibrary utils;
            // Reading the file back shows that it is a whole picture and not the beginning of one.
            // A failure to load is as much a failure of this test as a wrong width.
            const auto saved = LoadPicture(utils, out);
            EXPECT_EQ(saved->Width, 1600) << name << " after " << delayMs << " ms";
        }
    }
}

// A writable file in a folder that takes no new files could only be rewritten in place, which a
// kill leaves cut short: the save is refused with its reason, and the file stays whole however
// early or late the writer is killed. Run as an ordinary user (as root through setpriv, giving
// up root for nobody), since root may add files to any folder.
TEST(BatchTool, AFileInAFolderThatTakesNoNewFilesIsRefusedAndStaysWholeThroughAKill) {
    namespace fs = std::filesystem;
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::all);
    const std::string big = folder.File("big.bmp"), locked = folder.File("locked");
    ASSERT_TRUE(WriteBmpFile(
        big,
        *MakePicture(
            1600, 1200,
            [](int x, int y) {
                return Bgr{std::uint8_t(x * y), std::uint8_t(x ^ y), std::uint8_t(x * 7 + y * 3)};
            }),
        {}));
    fs::permissions(big, fs::perms::all);
    fs::create_directory(locked);
    const std::string out = locked + "/out.png";
    ASSERT_TRUE(WriteBmpFile(folder.File("small.bmp"), *Colourful(16, 12), {}));
    // The old picture has to be written while the folder still accepts new files; the permissions
    // are changed only afterwards.
    ASSERT_EQ(RunTool(folder, "convert " + folder.File("small.bmp") + " " + out).status, 0);
    fs::remove(folder.File("stderr.txt"));
    fs::remove(folder.File("stdout.txt"));
    const std::string old = FileText(out);
    fs::permissions(out, fs::perms::all);
    // Reading and entering for everyone, writing for no one, the owner included. In such a folder
    // no name can be added, renamed or removed, while out.png itself stays writable, which is the
    // combination this test is about.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const bool asRoot = geteuid() == 0;
    std::vector<const char*> argv;
    // setpriv changes the user and then becomes the tool in the same process, so the kill below
    // still reaches the tool. Its full path is needed because posix_spawn does not search PATH.
    if (asRoot) argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    // The list holds pointers into big and out, so those strings must not change or go away before
    // the last spawn. The null pointer added afterwards marks the end of the arguments.
    for (const char* word : {VELDRA_BATCH_TOOL, "convert", big.c_str(), out.c_str()})
        argv.push_back(word);
    argv.push_back(nullptr);
    for (int delayMs : {0, 20, 60, 120, 250, 500, 900}) {
        pid_t writer = 0;
        ASSERT_EQ(posix_spawn(&writer, argv[0], nullptr, nullptr,
                              const_cast<char* const*>(argv.data()), environ),
                  0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        // Stricter than in the test before: here the save is to be refused, so the old bytes must
        // be there after each delay and a completed new picture would be wrong as well.
        EXPECT_EQ(FileText(out), old) << "killed after " << delayMs << " ms";
    }
    // The same command without a kill, to see the refusal itself: status 1, the reason on stderr,
    // the old bytes in place and no other file in the folder.
    const ToolRun run =
        RunTool(folder, "convert " + big + " " + out,
                asRoot ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "");
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("takes no new files, so the file cannot be replaced safely"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(FileText(out), old);
    EXPECT_EQ(ListFolderEntries(locked), std::vector<std::string>{"out.png"});
}

} // namespace
