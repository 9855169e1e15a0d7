// SPDX-License-Identifier: GPL-3.0-or-later
// The standard streams: standard input copied within the limits, pictures read from standard
// input and written to standard output, progress and messages on stderr.
#include "batch/BatchStreams.h"

#include "imagelib/ByteSource.h"
#include "imagelib/PictureLimits.h"
#include "support/BatchToolRun.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

// Standard input is copied no further than a picture file may go: a stream one byte longer is
// refused with the limit, without filling the temporary folder's disk; one at the limit is
// copied whole.
TEST(BatchStreams, StandardInputStopsAtTheSizeOfAPictureFile) {
    TempFolder folder;
    const char* tmp = std::getenv("TMPDIR");
    const std::string oldTmp = tmp ? tmp : "";
    ::setenv("TMPDIR", folder.Path().c_str(), 1); // the copy goes into the test's folder
    SetPicturePixelBudget(1);
    const std::uint64_t limit = MaxPictureFileBytes();
    const std::string over = folder.File("over"), at = folder.File("at");
    std::ofstream(over, std::ios::binary) << std::string(limit + 1, 'x');
    std::ofstream(at, std::ios::binary) << std::string(limit, 'x');

    ASSERT_TRUE(std::freopen(over.c_str(), "rb", stdin));
    try {
        InputFile("-");
        ADD_FAILURE() << "standard input over the limit was taken";
    } catch (const WorkFailed& failure) {
        EXPECT_EQ(std::string(failure.what()), "standard input is larger than the " +
                                                   std::to_string(limit) +
                                                   " bytes a picture file may have");
    }
    ASSERT_TRUE(std::freopen(at.c_str(), "rb", stdin));
    const std::string copy = InputFile("-");
    EXPECT_EQ(std::filesystem::file_size(copy), limit);
    EXPECT_EQ(ShownName(copy), "standard input");

    EXPECT_TRUE(std::freopen("/dev/null", "rb", stdin));
    SetPicturePixelBudget(DefaultPicturePixelBudget);
    if (tmp)
        ::setenv("TMPDIR", oldTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

// "-" reads standard input and writes standard output; a picture for the output is sent only
// once whole, and no temporary file stays behind.
TEST(BatchTool, ReadsStandardInputAndWritesStandardOutput) {
    namespace fs = std::filesystem;
    const StrategyFolder f;
    const TempFolder& folder = f.folder;
    fs::create_directories(folder.File("tmp"));
    const std::string tool = "TMPDIR=" + folder.File("tmp") + " ";
    const std::string size = " --width 48 --height 36";
    std::ofstream(folder.File("junk")) << "not a picture";

    ToolRun run = RunTool(folder, "convert - - --format png < " + f.In(), tool);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::ofstream(folder.File("piped.png"), std::ios::binary) << run.output;
    ASSERT_EQ(
        RunTool(folder, "convert " + folder.File("piped.png") + " " + folder.File("piped.bmp"))
            .status,
        0);
    EXPECT_EQ(FirstDifference(*ReadBmp(folder.File("piped.bmp")), f.Input()), "");

    ASSERT_EQ(f.Apply(1, "file.bmp", "--seed 3").status, 0);
    run = RunTool(folder, "apply 1 - - --format bmp --seed 3" + size + " < " + f.In(), tool);
    ASSERT_EQ(run.status, 0) << run.errors;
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
        const std::string command = "script -qec '" + std::string(VELDRA_BATCH_TOOL) + " " +
                                    arguments + extra + " >" + out + "' /dev/null >" + screen;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(FileText(out), "") << extra;
        return FileText(screen);
    };
    EXPECT_NE(onTerminal("").find("[6/6] twin.bmp, 0:00 left"), std::string::npos);
    EXPECT_EQ(onTerminal(" -q"), "");
}

// What the library tells the user while several pictures are worked on names the picture, and on
// a terminal it stands on a line of its own: the progress line is cleared before it and drawn
// again after it.
TEST(BatchTool, MessagesAmongSeveralPicturesNameTheirPicture) {
    ManyPictures many;
    const std::string huge = many.folder.File("huge.ppm");
    std::ofstream(huge) << "P6\n40000 40000\n255\n";
    const std::string arguments = "convert " + many.inputs[0] + " " + huge + " " + many.inputs[1] +
                                  " --out-dir " + many.OutDir("out") + " --format bmp -j 1";
    const ToolRun piped = RunTool(many.folder, arguments);
    EXPECT_EQ(piped.status, 1);
    EXPECT_NE(piped.errors.find(huge + ": Image creation failure!\n"), std::string::npos)
        << piped.errors;

    // script gives the tool a terminal, which its stdout and stderr share.
    const std::string screen = many.folder.File("terminal.txt");
    const std::string command = "XDG_CONFIG_HOME=" + many.folder.File("config") + " script -qec '" +
                                VELDRA_BATCH_TOOL + " " + arguments + "' /dev/null >" + screen;
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    const std::string shown = FileText(screen);
    EXPECT_NE(shown.find(" left\r\033[K" + huge + ": Image creation failure!\r\n[1/3] p0.bmp, "),
              std::string::npos)
        << shown;
}

} // namespace
