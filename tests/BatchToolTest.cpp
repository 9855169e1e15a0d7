/*
 * Runs the built batch tool as a separate process and judges it from outside: by its exit status,
 * its stderr text and the files it leaves. Every call of the tool goes through RunTool; small
 * helpers make input pictures with known pixels and read the results back, and StrategyFolder
 * bundles such inputs for the tests that apply or animate. Each test makes its own temporary
 * folder, so files are shared only between the runs of one test. Status 0 means success, 1 a
 * failure over files or folders, and 2 a refused command line.
 */
#include "BmpFile.h"
#include "PictureTools.h"
#include "StrategyTable.h"
#include "TestDoubles.h"
#include "TgaFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The outcome of one finished run; status is the tool's exit status, or -1 when the command did
// not exit normally.
struct ToolRun {
    int status;
    std::string errors; // what the tool wrote to stderr
};

// Runs the batch tool with its settings kept inside the test's folder, through runner (a command
// that runs the one after it) when one is given.
ToolRun RunTool(const TempFolder& folder, const std::string& arguments,
                const std::string& runner = "") {
    // Each run in the same folder overwrites this file, so its text is read into the result before
    // the next run can start.
    const std::string errorFile = folder.File("stderr.txt");
    // The shell splits the line at spaces, so arguments carries the whole command line in one
    // string. XDG_CONFIG_HOME is set ahead of runner, so runner inherits it and passes it on to
    // the tool.
    const std::string command = "XDG_CONFIG_HOME=" + folder.File("config") + " " + runner +
                                VELDRA_BATCH_TOOL + " " + arguments + " 2>" + errorFile;
    const int raw = std::system(command.c_str());
    std::ifstream in(errorFile);
    std::stringstream text;
    text << in.rdbuf();
    // A tool killed by a signal gives -1, or 128 plus the signal number when the shell reports it,
    // so a crash can't be mistaken for the 0, 1 or 2 the tests expect.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

// A picture whose pixels all differ, as long as neither side exceeds 256, so a shifted, mirrored
// or cropped result can't compare equal. Values wrap at 256 (x = 29 gives 261, stored as 5), but 9
// and 11 are odd, so no two columns share a first value and no two rows a second.
std::unique_ptr<TImageDef> Colourful(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        return Bgr{std::uint8_t(x * 9), std::uint8_t(y * 11), std::uint8_t(x + y)};
    });
}

// Bright and dark patches in blue, which is all a stencil is read by.
std::unique_ptr<TImageDef> Stencil(int width, int height, int patch) {
    return MakePicture(width, height, [=](int x, int y) {
        // A checkerboard with squares of patch pixels: with patch 7, pixel (8, 3) gives 1 + 0, odd
        // and dark, while (8, 9) gives 1 + 1, even and bright.
        const bool bright = (x / patch + y / patch) % 2 == 0;
        return bright ? Bgr{230, 230, 230} : Bgr{10, 10, 10};
    });
}

// Never returns null: a failed read is recorded as a test failure, and the caller still gets a
// picture object it can dereference. ASSERT_TRUE can't be used here because it needs a function
// returning void.
std::unique_ptr<TImageDef> ReadBmp(const std::string& fileName) {
    auto picture = std::make_unique<TImageDef>();
    EXPECT_TRUE(ReadBmpFile(fileName, picture.get())) << fileName;
    return picture;
}

// A folder with an input picture that fills the 48 x 36 screen exactly, a second picture and
// two stencil folders of different patterns.
class StrategyFolder {
public:
    static constexpr int Width = 48;
    static constexpr int Height = 36;

    StrategyFolder() {
        input_ = Colourful(Width, Height);
        WriteBmpFile(In(), input_.get());
        // The third channel is 90 everywhere, while in the input it is x + y, at most 47 + 35 =
        // 82, so the two pictures differ at every pixel and a strategy that shows any of this one
        // changes the input.
        const auto other = MakePicture(Width, Height, [](int x, int y) {
            return Bgr{std::uint8_t(200 - y * 3), std::uint8_t(40 + x), 90};
        });
        std::filesystem::create_directories(folder.File("sources"));
        WriteBmpFile(folder.File("sources/other.bmp"), other.get());
        for (const char* name : {"stencils", "stripes"})
            std::filesystem::create_directories(folder.File(name));
        // One stencil is larger than the screen and one smaller, so the folder offers the
        // strategies both situations.
        WriteBmpFile(folder.File("stencils/big.bmp"), Stencil(80, 60, 7).get());
        WriteBmpFile(folder.File("stencils/small.bmp"), Stencil(20, 15, 3).get());
        // Patches of 24 pixels split this picture into just two columns and two rows, a much
        // coarser pattern than in the other folder, so swapping the folders has to show in the
        // result.
        WriteBmpFile(folder.File("stripes/a.bmp"), Stencil(48, 36, 24).get());
    }

    std::string In() const { return folder.File("in.bmp"); }
    const TImageDef& Input() const { return *input_; }
    // apply with the fixed screen; extra follows the files.
    ToolRun Apply(int number, const std::string& out, const std::string& extra) const {
        // The size is always passed because the tool's default screen is 1024 x 768, and a result
        // of that size could not be compared with Input() pixel by pixel.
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
    // Matches the names the tool makes from the pattern f%04d.bmp: frame 5 gives f0005.bmp. The
    // width set by setw holds for the number only, so the extension is not padded.
    std::ostringstream name;
    name << 'f' << std::setw(4) << std::setfill('0') << frame << ".bmp";
    return name.str();
}

// The numbers 1 to 14 without 4 and 13, which are animated and which apply refuses.
const int StillStrategies[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 14};

// Each strategy runs twice in separate processes, so equal results show that the seed and the
// inputs alone decide the picture. The comparison with the input then catches a strategy that
// repeats itself only because it does nothing.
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
            ASSERT_EQ(run.status, 0) << number << ": " << run.errors;
        }
        const auto first = ReadBmp(f.folder.File(name + "a.bmp"));
        // FirstDifference returns an empty text for equal pictures, so EXPECT_EQ with "" demands
        // equality and EXPECT_NE demands a change.
        EXPECT_EQ(FirstDifference(*first, *ReadBmp(f.folder.File(name + "b.bmp"))), "") << number;
        EXPECT_NE(FirstDifference(*first, f.Input()), "")
            << number << " left the picture as it was";
    }
}

// apply takes exactly the still strategies of the table, animate exactly the animated ones,
// and each refusal names the strategy's kind.
TEST(BatchTool, TheStrategyTableDecidesWhatApplyAndAnimateRun) {
    const StrategyFolder f;
    const std::string options = "--seed 5 --stencils " + f.folder.File("stencils") + " --source " +
                                f.folder.File("sources");
    // The rows come from the table linked into this test, so a strategy added there is checked
    // without a change here.
    for (const StrategyRow& row : StrategyRows()) {
        SCOPED_TRACE(row.caption);
        const std::string number = std::to_string(row.number);
        const ToolRun applied = f.Apply(row.number, "s" + number + ".bmp", options);
        // One frame is enough to tell acceptance from refusal and keeps the loop over the whole
        // table short.
        const ToolRun animated = RunTool(f.folder, "animate " + number + " " + f.In() + " " +
                                                       f.folder.File("a" + number + "-%04d.bmp") +
                                                       " --frames 1 --width 48 --height 36");
        // A row with makeStill must pass apply and be refused by animate; a row without it must do
        // the reverse. Both commands run for every row, so no strategy can be accepted by both or
        // by neither.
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

// Shows that the options reach the strategies: a tool that accepted an option but ignored it would
// give the same picture twice.
TEST(BatchTool, TheSeedStencilsAndSourcesChooseTheResult) {
    const StrategyFolder f;
    const std::string stencils = " --stencils " + f.folder.File("stencils");
    struct Case {
        int number;
        std::string one, other;
    };
    // The two runs of a case differ in a single option, so a changed picture can only come from
    // that option. The fourth case compares a run with a source folder against one without.
    const Case cases[] = {
        {1, "--seed 1", "--seed 2"},
        {9, "--seed 1" + stencils, "--seed 2" + stencils},
        {9, "--seed 1" + stencils, "--seed 1 --stencils " + f.folder.File("stripes")},
        {7, "--seed 1" + stencils, "--seed 1 --source " + f.folder.File("sources") + stencils},
        {1, "--seed 1", "--seed 1 --outlines"},
    };
    for (const Case& c : cases) {
        // The cases reuse the same two file names. Both runs must succeed before the files are
        // read, or pictures left by the case before could be compared instead.
        ASSERT_EQ(f.Apply(c.number, "one.bmp", c.one).status, 0) << c.number << " " << c.one;
        ASSERT_EQ(f.Apply(c.number, "other.bmp", c.other).status, 0) << c.number << " " << c.other;
        EXPECT_NE(FirstDifference(*ReadBmp(f.folder.File("one.bmp")),
                                  *ReadBmp(f.folder.File("other.bmp"))),
                  "")
            << c.number << ": '" << c.one << "' and '" << c.other << "' gave the same picture";
    }
}

TEST(BatchTool, ApplyDrawsOnAScreenOfTheGivenSize) {
    const StrategyFolder f;
    struct Case {
        std::string options;
        int width, height;
    };
    // The input is 48 x 36 in both cases, so the result must take its size from the screen and not
    // from the picture. The empty options pin the default of 1024 x 768.
    const Case cases[] = {{"--width 100 --height 20", 100, 20}, {"", 1024, 768}};
    for (const Case& c : cases) {
        // Goes past StrategyFolder::Apply, which would add its own screen size to the command.
        const ToolRun run = RunTool(f.folder, "apply 11 " + f.In() + " " + f.folder.File("o.bmp") +
                                                  " --seed 3 " + c.options);
        ASSERT_EQ(run.status, 0) << run.errors;
        const auto result = ReadBmp(f.folder.File("o.bmp"));
        EXPECT_EQ(result->Width, c.width) << c.options;
        EXPECT_EQ(result->Height, c.height) << c.options;
    }
}

TEST(BatchTool, AnimatesIntoNumberedFrames) {
    const StrategyFolder f;
    const std::string other = f.folder.File("sources/other.bmp");
    struct Case {
        std::string animation, options;
        int frames;
    };
    // Without --frames a run stops at its own end or after 100 frames, whichever comes first: a
    // fade stops at 20, an endless scroll at 100. Asking for more doesn't lengthen an animation,
    // so --frames 30 still gives a fade of 20.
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
        // A fresh folder for each case, since frames left by a longer run would make the check for
        // the absent next frame fail.
        TempFolder frames;
        const ToolRun run = RunTool(frames, "animate " + c.animation + " " + f.In() + " " +
                                                frames.File("f%04d.bmp") +
                                                " --width 48 --height 36 --seed 4 " + c.options);
        ASSERT_EQ(run.status, 0) << c.animation << " " << c.options << ": " << run.errors;
        EXPECT_TRUE(std::filesystem::exists(frames.File("f0001.bmp"))) << c.animation;
        // The last expected frame must exist and the next must not, which fixes where the
        // numbering ends: for 5 frames, f0005.bmp is there and f0006.bmp is not.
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
    // The allowance of 12 fits one step of an even fade over 20 frames: the widest gap between the
    // two pictures in a channel is 253 - 40 = 213, and a twentieth of that is about 11.
    EXPECT_EQ(FirstDifference(*ReadBmp(f.folder.File("fade0001.bmp")), f.Input(), 12), "");

    // The fragments drift by a 352nd of the screen's width a frame: 400 pixels make them move.
    for (const char* copy : {"a", "b"})
        ASSERT_EQ(RunTool(f.folder, "animate 13 " + f.In() + " " +
                                        f.folder.File(std::string(copy) + "%04d.bmp") +
                                        " --frames 4 --width 400 --height 300 --seed 9")
                      .status,
                  0);
    // From frame 1 to frame 4 the drift is 3 x 400 / 352, over 3 pixels; at the usual width of 48
    // it would be about 0.4 of a pixel and might not show. The second copy checks that the same
    // seed repeats the movement.
    const auto fragment = ReadBmp(f.folder.File("a0004.bmp"));
    EXPECT_EQ(FirstDifference(*fragment, *ReadBmp(f.folder.File("b0004.bmp"))), "");
    EXPECT_NE(FirstDifference(*fragment, *ReadBmp(f.folder.File("a0001.bmp"))), "");
}

// The output format follows the file name's extension whatever its case, hence out.TGA. Both
// formats hold these pixels without loss, so the result must equal the source exactly, and a
// successful run must write nothing to stderr.
TEST(BatchTool, ConvertsByExtension) {
    TempFolder folder;
    const auto source = Colourful(21, 13);
    ASSERT_TRUE(WriteBmpFile(folder.File("in.bmp"), source.get()));
    const ToolRun run =
        RunTool(folder, "convert " + folder.File("in.bmp") + " " + folder.File("out.TGA"));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    TImageDef converted;
    ASSERT_TRUE(ReadTgaFile(folder.File("out.TGA"), &converted));
    EXPECT_EQ(FirstDifference(converted, *source), "");

    for (const char* quality : {"5", "100"})
        EXPECT_EQ(RunTool(folder, std::string("convert --quality ") + quality + " " +
                                      folder.File("in.bmp") + " " + folder.File(quality) + ".jpg")
                      .status,
                  0);
    // The same picture at a lower quality must give a smaller file, which shows that the option
    // reaches the JPEG encoder and is not merely accepted.
    EXPECT_LT(std::filesystem::file_size(folder.File("5.jpg")),
              std::filesystem::file_size(folder.File("100.jpg")));
}

TEST(BatchTool, FailuresExitNonZeroWithTheirMessage) {
    TempFolder folder;
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // tool opens the file.
    std::ofstream(folder.File("junk.bmp")) << "not a picture at all";
    std::filesystem::create_directories(folder.File("empty"));
    const auto source = Colourful(4, 4);
    ASSERT_TRUE(WriteBmpFile(folder.File("in.bmp"), source.get()));
    const std::string in = folder.File("in.bmp");
    // Every text in says must occur in the stderr of the same run, in any order; the status must
    // match exactly.
    struct Case {
        std::string arguments;
        int status;
        std::vector<std::string> says;
    };
    // No case here may succeed, because the checks after the loop rely on none of them leaving a
    // picture. The last entry, with empty arguments, runs the tool with no command at all.
    const Case cases[] = {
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
    // Checked once for all cases: a refused or failed command must not leave an output file
    // behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(folder.File("o.gif")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("o.bmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("f0001.bmp")));
}

// Pictures phones and web pages give people convert like any other.
TEST(BatchTool, ConvertsWebpHeicAndAvif) {
    TempFolder folder;
    const auto source = Colourful(16, 12);
    // The outside encoders are fed a PNG, which the tool itself makes from the bitmap, so a
    // failure of that first conversion stops the test before they run.
    const std::string png = folder.File("in.png");
    ASSERT_TRUE(WriteBmpFile(folder.File("in.bmp"), source.get()));
    ASSERT_EQ(RunTool(folder, "convert " + folder.File("in.bmp") + " " + png).status, 0);
    // Needs cwebp and heif-enc on the search path; if either is absent or fails, the assertion
    // ends the test and prints the command.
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
        // The HEIC and AVIF files are encoded with loss at quality 95, so a difference of up to 24
        // is allowed; the same allowance serves the lossless WebP.
        EXPECT_EQ(FirstDifference(*converted, *source, 24), "") << name;
    }
}

// Run as an ordinary user (as root through setpriv, giving up root for nobody), converting over
// a read-only file fails with exit status 1 and leaves the file as it was, as cp would.
TEST(BatchTool, ConvertRefusesAReadOnlyTarget) {
    namespace fs = std::filesystem;
    TempFolder folder;
    // Opens the folder to the unprivileged user the tool may run as. It also leaves the folder
    // writable, so the tool could replace the file by renaming another over it; the refusal has to
    // come from the file's own permissions.
    fs::permissions(folder.Path(), fs::perms::all);
    const std::string in = folder.File("in.bmp"), out = folder.File("out.png");
    ASSERT_TRUE(WriteBmpFile(in, Colourful(9, 7).get()));
    std::ofstream(out) << "kept";
    fs::permissions(in, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root may write to a file whatever its permission bits say, so without this the test would
    // prove nothing there. The trailing space separates the runner from the tool's path in the
    // command.
    const std::string asUser =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const ToolRun run = RunTool(folder, "convert " + in + " " + out, asUser);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("cannot write"), std::string::npos) << run.errors;
    std::ifstream kept(out);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
}

// Three runs share one folder and build on each other: unreadable settings, then a settings folder
// that can't be created, then a target that accepts no data. Trouble with settings must not stop a
// conversion, while a failed write must be reported.
TEST(BatchTool, DamagedSettingsOrAFullDiskNeverCrashIt) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const auto source = Colourful(9, 7);
    const std::string in = folder.File("in.bmp");
    ASSERT_TRUE(WriteBmpFile(in, source.get()));

    // RunTool points XDG_CONFIG_HOME at config in this folder, so the damaged file has to lie
    // beneath it for the tool to find it.
    fs::create_directories(folder.File("config/VELDRA"));
    std::string garbage(3000, '\0');
    // Computed bytes give the same garbage in every run, with zero, control and non-ASCII values
    // among them: index 1 gives 7919 >> 3 = 989, stored as its low byte 221.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) >> 3);
    std::ofstream(folder.File("config/VELDRA/veldra.ini"), std::ios::binary) << garbage;
    ToolRun run = RunTool(folder, "convert " + in + " " + folder.File("garbage.png"));
    EXPECT_EQ(run.status, 0) << run.errors;

    // The folder has to go first, because a file can't be created under the name of an existing
    // directory. With a plain file there, no settings folder can be made below it.
    fs::remove_all(folder.File("config"));
    std::ofstream(folder.File("config")) << "a file where the settings folder belongs";
    run = RunTool(folder, "convert " + in + " " + folder.File("unwritable.png"));
    EXPECT_EQ(run.status, 0) << run.errors;

    // On Linux, writes to /dev/full fail as on a disk with no space left. The link gives the
    // device a name ending in .png, so the tool picks a format and gets as far as writing.
    fs::create_symlink("/dev/full", folder.File("full.png"));
    run = RunTool(folder, "convert " + in + " " + folder.File("full.png"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("cannot write"), std::string::npos) << run.errors;
    // is_symlink looks at the link itself, not at the device, so this shows that the failed write
    // neither removed the link nor put a regular file in its place.
    EXPECT_TRUE(fs::is_symlink(folder.File("full.png")));
}

} // namespace
