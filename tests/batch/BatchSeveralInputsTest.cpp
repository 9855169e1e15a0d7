// SPDX-License-Identifier: GPL-3.0-or-later
// Several inputs and --out-dir: the same results on any number of workers, one memory budget for
// all of them, and the pictures past a failed one.
#include "imagelib/ByteSource.h"
#include "imagelib/WebpFile.h"
#include "support/BatchToolRun.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// With a seed, every picture's result is the same on one thread or two, whatever the order in
// which the workers take them; each picture draws from its own seed, so alike pictures under
// different names differ.
TEST(BatchTool, SeveralInputsGiveTheSameResultsOnAnyNumberOfThreads) {
    const ManyPictures many;
    for (const char* threads : {"1", "2"}) {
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
        EXPECT_EQ(FileText(one), FileText(two)) << name;
    }
    EXPECT_NE(FileText(many.folder.File("j1/p0.png")), FileText(many.folder.File("j1/twin.png")));

    const ToolRun converted = RunTool(many.folder, "convert " + many.Inputs() + "--out-dir " +
                                                       many.OutDir("webp") + " --format .webp");
    ASSERT_EQ(converted.status, 0) << converted.errors;
    TImageDef back;
    ASSERT_TRUE(ReadWebpFile(ByteSource::FromFile(many.folder.File("webp/p3.webp")), back, {}));
    EXPECT_EQ(FirstDifference(back, *ReadBmp(many.inputs[3])), "");
}

// Workers share one memory budget: six pictures, each as large as the pixel budget allows, take
// six workers no more memory than one worker takes, give or take part of one picture.
TEST(BatchTool, WorkersTakeNoMoreMemoryThanTheBudget) {
    if (Sanitized) GTEST_SKIP() << "a sanitizer's own memory hides the tool's";
    TempFolder folder;
    const std::string first = folder.File("in/p0.png");
    std::filesystem::create_directories(folder.File("in"));
    ASSERT_EQ(std::system(("convert -size 2000x2000 gradient:red-blue " + first).c_str()), 0);
    std::string inputs = first;
    for (int i = 1; i < 6; ++i) {
        std::string name = "in/p";
        name += std::to_string(i) + ".png";
        std::filesystem::copy_file(first, folder.File(name));
        inputs += ' '; // GCC 12 sees a false overlap in " " + name (its bug 105651)
        inputs += folder.File(name);
    }
    const auto peak = [&](const std::string& threads) {
        std::filesystem::create_directories(folder.File("j" + threads));
        return PeakKilobytes(folder, "convert " + inputs + " --out-dir " +
                                         folder.File("j" + threads) +
                                         " --format bmp --max-pixels 4000000 -j " + threads);
    };
    const long one = peak("1"), six = peak("6");
    ASSERT_GT(one, 0);
    const long pictureKilobytes = 2000 * 2000 * 3 / 1024;
    EXPECT_LT(six, one + pictureKilobytes) << "one worker " << one << " kB, six " << six << " kB";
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
    EXPECT_LT(summary, junk);
    EXPECT_LT(junk, missing);
}

} // namespace
