// SPDX-License-Identifier: GPL-3.0-or-later
// The command line every command shares: usage errors and their exit status, the help pages, the
// parser itself, the settings left alone and no picture written over by accident.
#include "batch/BatchArguments.h"
#include "batch/BatchCommands.h"
#include "imagelib/BmpFile.h"
#include "support/BatchToolRun.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs a table of command lines one after another in a single folder, each as its own process, and
// checks exit status and error text. Status 2 stands for a command line that is wrong in itself,
// status 1 for one that is well formed but fails on a file, folder or picture. After the loop the
// folder is searched for outputs that a refused command should not have left.
TEST(BatchTool, FailuresExitNonZeroWithTheirMessage) {
    TempFolder folder;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool opens it.
    std::ofstream(folder.File("junk.bmp")) << "not a picture at all";
    std::filesystem::create_directories(folder.File("empty"));
    const auto source = Colourful(4, 4);
    ASSERT_TRUE(WriteBmpFile(folder.File("in.bmp"), *source, {}));
    const std::string in = folder.File("in.bmp");
    // A header of 20000 x 20000 pixels: refused by its size before any pixel is read.
    const std::string large = folder.File("large.ppm");
    // 20000 x 20000 is 400000000 pixels, which passes both the default budget of 268435456 and the
    // 300000000 given in the second case, so one file serves both. No pixel data follows the
    // header.
    std::ofstream(large) << "P6\n20000 20000\n255\n";
    const std::string raises = "; --max-pixels raises the budget";
    const std::string png = folder.File("in.png");
    // The PNG holds the same 4 x 4 picture as in.bmp, 16 pixels, one more than the budget of 15
    // used below. Sharing the stem "in" with the BMP also matters: with --out-dir and --format tga
    // both inputs lead to in.tga, which is the clash one of the last cases expects.
    ASSERT_EQ(std::system(("convert " + in + " " + png).c_str()), 0);
    // The status must match exactly, while each text in says need only occur somewhere in the
    // error output, so a case can name just the part of a message that matters to it.
    struct Case {
        std::string arguments;
        int status;
        std::vector<std::string> says;
    };
    // In the budget cases with --width 3 --height 3 the screen has only 9 pixels and fits the 15
    // allowed, so it is the 16-pixel picture that is refused, with status 1. The case with a 40 x
    // 40 screen is the reverse: 1600 pixels pass the budget of 1000 while the picture fits, and
    // since the arguments alone show this, the status is 2. In the WebP case one 64 x 48 frame is
    // 3072 pixels and fits 10000; only the 66 frames together do not.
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
        {"convert " + in + " " + folder.File("o.xcf"), 2, {"unknown picture format", "usage"}},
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
        {"animate 4 " + in + " " + folder.File("f%04d.gif"), 2, {"read, never written"}},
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
        {"convert " + in + " --out-dir " + folder.File("empty") + " --format xcf",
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
    // The cases share the folder, so an output wrongly written by one stays there for the checks
    // after the loop. The checks inside are EXPECT, not ASSERT, so a failing case does not hide
    // the ones after it.
    for (const Case& c : cases) {
        const ToolRun run = RunTool(folder, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.errors;
        for (const std::string& text : c.says)
            EXPECT_NE(run.errors.find(text), std::string::npos)
                << c.arguments << ": " << run.errors;
    }
    // An output refused for its format must not exist even as an empty file: the format has to be
    // judged before the output is opened.
    EXPECT_FALSE(std::filesystem::exists(folder.File("o.xcf")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("o.heic")));
    // This folder is the --out-dir of several refused cases and also the stencil folder without
    // pictures. A new case that succeeds in writing here, or a file put here as a fixture, would
    // break this check.
    EXPECT_TRUE(std::filesystem::is_empty(folder.File("empty")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("o.bmp")));
    // f0001.bmp is the name the pattern f%04d.bmp gives for the number 1, so it stands for a frame
    // written before an animation was refused.
    EXPECT_FALSE(std::filesystem::exists(folder.File("f0001.bmp")));
    // This has to come before the run below, which succeeds and writes o.tga itself.
    EXPECT_FALSE(std::filesystem::exists(folder.File("o.tga")));
    // A budget of exactly the picture's pixels reads it.
    const ToolRun exact =
        RunTool(folder, "convert --max-pixels 16 " + in + " " + folder.File("o.tga"));
    // The picture has 4 x 4 = 16 pixels, so the limit is inclusive: 16 passes here where 15 was
    // refused in the table.
    EXPECT_EQ(exact.status, 0) << exact.errors;
}

// Help and version on stdout with exit 0: the tool's page, and each command's page with every
// option the command takes.
TEST(BatchTool, HelpAndVersionGoToStdout) {
    // Nothing is put into this folder: the picture names in the cases below belong to no file the
    // test makes, so help has to be answered before an input is opened.
    TempFolder folder;
    struct Case {
        std::string arguments;
        std::vector<std::string> says;
    };
    // Help wins over the rest of the line. "convert a.png" alone lacks an output and would be a
    // usage error, yet with -qh it exits 0; that case also shows h being found inside a group of
    // short options. The version texts end in a newline, so nothing may follow the number on its
    // line.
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
        // Errors must be empty, not merely free of certain words, so a warning printed beside the
        // help page fails the case too.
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
    // Gives the tool its input, stencils and sources, and takes all its outputs, so that whatever
    // appears in the separate home folder below can only be something written on the side.
    const StrategyFolder f;
    TempFolder home;
    // Both variables lead into the folder that is checked. With HOME alone, an XDG_CONFIG_HOME
    // inherited from the caller could send the settings elsewhere and the test would not notice.
    // The .config folder is not created here, so its mere creation by the tool is caught as well.
    // The trailing space separates the assignments from a command placed after them.
    const std::string environment =
        "HOME=" + home.Path() + " XDG_CONFIG_HOME=" + home.File(".config") + " ";
    // One line or more for each of the three commands, among them a run with two jobs and, last,
    // one naming an input the test never makes, since a failing run must leave the settings alone
    // too.
    const std::string commands[] = {
        "convert " + f.In() + " " + f.folder.File("c.png"),
        "apply 2 " + f.In() + " " + f.folder.File("a.png") + " --width 48 --height 36",
        "animate 13 " + f.In() + " " + f.folder.File("a.webp") +
            " --frames 2 --width 48 --height 36",
        "convert " + f.In() + " --out-dir " + f.folder.File("sources") + " --format tga -j 2",
        "convert " + f.folder.File("missing.png") + " " + f.folder.File("m.png"),
    };
    for (const std::string& command : commands)
        RunTool(f.folder, command, environment);
    // The statuses of the runs are not looked at, so these two files are the proof that the tool
    // did real work. Without them a tool that failed to start would also leave the home folder
    // empty and pass.
    EXPECT_TRUE(std::filesystem::exists(f.folder.File("a.webp")));
    EXPECT_TRUE(std::filesystem::exists(f.folder.File("sources/in.tga")));
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

// Every file of the folder with its size and a digest of its bytes, links with the names they
// point to.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
    // Keyed by full path, so two snapshots of the same folder compare equal only if no file was
    // added, removed or changed. Folders get no entry of their own. The digest is only comparable
    // within one run of the test program, as std::hash promises no more than that; do not store it
    // or write it in as an expected value.
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().string();
        // Links must be asked about first: is_regular_file follows them, so a link to a picture
        // would be listed as that picture, and replacing the link by a copy of the same bytes
        // would go unseen.
        if (entry.is_symlink()) {
            contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            const std::string bytes = FileText(name);
            contents[name] = std::to_string(bytes.size()) + " bytes, digest " +
                             std::to_string(std::hash<std::string>{}(bytes));
        }
    }
    return contents;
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
    // The two pictures differ in size, 24 x 18 and 20 x 10, so one written over the other shows in
    // the snapshot.
    ASSERT_TRUE(WriteBmpFile(d1, *Colourful(24, 18), {}));
    ASSERT_TRUE(WriteBmpFile(d2, *Colourful(20, 10), {}));
    fs::create_directories(folder.File("hard"));
    // A second name for the data of c1. Converting c1 to jpg with this folder as --out-dir would
    // write hard/c1.jpg and so change the input itself, although the two paths differ; comparing
    // names is not enough to notice it.
    fs::create_hard_link(c1, folder.File("hard/c1.jpg"));
    fs::create_directories(folder.File("soft"));
    // The output for d1 as png would be soft/d1.png, and writing through this link would land in
    // d2, the other input. That is why the case expects the message to name d2 rather than d1.
    fs::create_symlink(d2, folder.File("soft/d1.png"));
    const std::string size = " --width 24 --height 18";
    struct Case {
        std::string arguments;
        std::string says;
    };
    // The first seven cases give two pictures without --out-dir, where the second is taken as the
    // output; --format or --jobs shows that a folder of results was meant, and the run is refused
    // before the second picture is lost. In the apply case into the same folder, d1.jpg would harm
    // nothing but c1.jpg would replace c1, and the whole run is refused, so d1.jpg must not appear
    // either.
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
    // Taken before the tool has run in this folder, so it holds neither stdout.txt nor stderr.txt.
    const auto before = FolderContents(folder.Path());
    for (const Case& c : cases) {
        const ToolRun run = RunTool(folder, c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.arguments << ": " << run.errors;
        // The captured output of the run lies in the same folder and would count as two new files
        // in the comparison. It can go now because run already holds the text, and removing a file
        // that does not exist is no error.
        fs::remove(folder.File("stderr.txt"));
        fs::remove(folder.File("stdout.txt"));
        EXPECT_EQ(FolderContents(folder.Path()), before) << c.arguments;
    }

    // Comes last because it really rewrites d1, which would upset the snapshot for any case after
    // it. The result is compared as a picture, not byte by byte, so the header may be written
    // differently.
    const ToolRun inPlace = RunTool(folder, "convert " + d1 + " " + d1);
    EXPECT_EQ(inPlace.status, 0) << inPlace.errors;
    EXPECT_EQ(FirstDifference(*ReadBmp(d1), *Colourful(24, 18)), "");
}

// The help names strategies by the numbers the strategy table gives, and every field it names is
// written in.
TEST(BatchHelp, StrategyNumbersComeFromTheStrategyTable) {
    // Every field of the help texts tried here is filled in from the strategy table, but the
    // expected text is written out by hand: a change to the table's numbers or captions has to be
    // followed here.
    EXPECT_EQ(HelpText("{animated} | {animated-and} | {animations} | {stencils} | {second}"),
              "4, 13 | 4 and 13 | 4 Transmutation, 13 Fragment | 7, 8 and 9 | 7 and 8");
    // A brace left after HelpText means a field it does not know, such as a misspelt one. It
    // follows that a help text cannot contain a literal opening brace.
    for (const BatchCommand* command : BatchCommands()) {
        EXPECT_EQ(HelpText(command->what).find('{'), std::string::npos) << command->name;
        for (const BatchOption& option : command->options)
            EXPECT_EQ(HelpText(option.help).find('{'), std::string::npos)
                << command->name << " --" << option.name;
    }
}

// The command line as GNU tools read it, checked on the parser itself.
TEST(BatchArguments, SplitAsGnuToolsSplitThem) {
    // The arguments are those after the command's name. Options are expected under their long name
    // with its dashes, however they were typed, so -j2 is looked up as "--jobs".
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> words;
        std::map<std::string, std::string> values;
        std::set<std::string> flags;
    };
    // The cases fix these rules: options and words may be mixed; a repeated option keeps its last
    // value, so 3 then 4 gives 4; a prefix is enough when only one option fits; a single "-" is a
    // word; and "--" is dropped and turns everything after it into words, even "-j2".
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
        // Only the options of convert are known to the parser here, which is why --outlines, an
        // option of apply, counts as unknown further down.
        const Arguments split = ParseArguments(c.args, ConvertCommand.options);
        EXPECT_EQ(split.words, c.words) << c.args[0];
        EXPECT_EQ(split.values, c.values) << c.args[0];
        EXPECT_EQ(split.flags, c.flags) << c.args[0];
    }
    // "--loss" is the counterpart of "--qual" above: two options begin with it, so it is refused
    // and both are named. A missing value is reported under the spelling that was typed, -j and
    // not --jobs, and an unknown option without the value attached to it.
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
            // Reached only if the parser threw nothing. It records the failure and lets the loop
            // go on to the next problem.
            ADD_FAILURE() << args[0] << " was taken";
        } catch (const UsageProblem& problem) {
            // The whole message has to match, unlike in the tests that run the tool, where a part
            // of the error output is enough.
            EXPECT_EQ(problem.what(), says);
        }
    }
}

} // namespace
