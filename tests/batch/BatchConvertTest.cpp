// SPDX-License-Identifier: GPL-3.0-or-later
// convert, run as a separate process: the formats written and read, files that are no pictures or
// damaged ones, and saves that stay whole through a full disk or a kill.
#include "batch/BatchPictures.h"
#include "imagelib/BmpFile.h"
#include "imagelib/ByteSource.h"
#include "imagelib/PictureLimits.h"
#include "imagelib/PnmFile.h"
#include "imagelib/TgaFile.h"
#include "imagelib/WebpFile.h"
#include "platform/Files.h"
#include "support/BatchToolRun.h"
#include "support/DamagedFiles.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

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
        EXPECT_EQ(FirstDifference(converted, *source) == "", c.exact) << c.options;
        EXPECT_EQ(FileText(folder.File(c.out)).find(LossyChunk) == std::string::npos, c.exact)
            << c.options;
    }
}

// A JPEG XL is lossless unless a quality is given, as a WebP; djxl reads what the tool wrote.
TEST(BatchTool, ConvertsToJxl) {
    TempFolder folder;
    const auto source = Colourful(40, 30);
    const std::string in = folder.File("in.bmp");
    ASSERT_TRUE(WriteBmpFile(in, *source, {}));
    const struct {
        const char* options;
        bool exact;
    } cases[] = {
        {"", true},
        {"--quality 20", false},
        {"--lossy", false},
        {"--lossless --quality 20", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string out = folder.File("out.jxl"), decoded = folder.File("djxl.ppm");
        const ToolRun run = RunTool(folder, "convert " + in + " " + out + " " + c.options);
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_EQ(std::system(("djxl " + out + " " + decoded + " >/dev/null 2>&1").c_str()), 0);
        TImageDef converted;
        ASSERT_TRUE(ReadPnmFile(ByteSource::FromFile(decoded), converted, {}));
        EXPECT_EQ(converted.Width, source->Width);
        EXPECT_EQ(FirstDifference(converted, *source) == "", c.exact);
    }
}

// apply reads a JPEG XL as it reads the same picture in PNG, and writes one losslessly.
TEST(BatchTool, AppliesToAndWritesJxl) {
    TempFolder folder;
    const std::string png = folder.File("in.png"), jxl = folder.File("in.jxl");
    ASSERT_TRUE(WriteBmpFile(folder.File("in.bmp"), *Colourful(64, 48), {}));
    ASSERT_EQ(RunTool(folder, "convert " + folder.File("in.bmp") + " " + png).status, 0);
    ASSERT_EQ(std::system(("cjxl -d 0 " + png + " " + jxl + " >/dev/null 2>&1").c_str()), 0);
    for (const std::string& arguments : {"apply 12 " + png + " " + folder.File("from-png.bmp"),
                                         "apply 12 " + jxl + " " + folder.File("from-jxl.bmp"),
                                         "apply 12 " + png + " " + folder.File("to-jxl.jxl")}) {
        const ToolRun run = RunTool(folder, arguments + " --seed 3");
        ASSERT_EQ(run.status, 0) << arguments << ": " << run.errors;
    }
    const auto fromPng = ReadBmp(folder.File("from-png.bmp"));
    EXPECT_EQ(FirstDifference(*ReadBmp(folder.File("from-jxl.bmp")), *fromPng), "");
    RunTool(folder, "convert " + folder.File("to-jxl.jxl") + " " + folder.File("to-jxl.bmp"));
    EXPECT_EQ(FirstDifference(*ReadBmp(folder.File("to-jxl.bmp")), *fromPng), "");
}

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

// Pictures phones and web pages give people convert like any other; a strategy runs on a GIF.
TEST(BatchTool, ConvertsWebpHeicAvifGifAndJxl) {
    TempFolder folder;
    const auto source = Colourful(16, 12);
    const std::string png = folder.File("in.png");
    ASSERT_TRUE(WriteBmpFile(folder.File("in.bmp"), *source, {}));
    ASSERT_EQ(RunTool(folder, "convert " + folder.File("in.bmp") + " " + png).status, 0);
    for (const std::string& made :
         {"cwebp -quiet -lossless " + png + " -o " + folder.File("a.webp"),
          "heif-enc -q 95 " + png + " -o " + folder.File("a.heic"),
          "heif-enc -q 95 " + png + " -o " + folder.File("a.avif"),
          "convert " + png + " " + folder.File("a.gif"),
          "cjxl -d 1 " + png + " " + folder.File("a.jxl")})
        ASSERT_EQ(std::system((made + " >/dev/null 2>&1").c_str()), 0) << made;
    for (const char* name : {"a.webp", "a.heic", "a.avif", "a.gif", "a.jxl"}) {
        const ToolRun run =
            RunTool(folder, "convert " + folder.File(name) + " " + folder.File("out.bmp"));
        EXPECT_EQ(run.status, 0) << name << ": " << run.errors;
        const auto converted = ReadBmp(folder.File("out.bmp"));
        EXPECT_EQ(FirstDifference(*converted, *source, 24), "") << name;
    }
    const ToolRun applied =
        RunTool(folder, "apply 12 " + folder.File("a.gif") + " " + folder.File("applied.png"));
    EXPECT_EQ(applied.status, 0) << applied.errors;
    EXPECT_TRUE(std::filesystem::exists(folder.File("applied.png")));
}

// An input's content decides how it is read, whatever its name or the lack of one; pictures
// made by other tools under every name the readers know convert like any other.
TEST(BatchTool, ReadsEachInputAsItsContentShows) {
    TempFolder folder;
    const auto source = Colourful(16, 12);
    const std::string bmp = folder.File("in.bmp");
    ASSERT_TRUE(WriteBmpFile(bmp, *source, {}));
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
    const Case cases[] = {
        {"magick.pam", 0},     {"pam.pnm", 0},      {"bmp.png", 0},
        {"netpbm-png.jpg", 0}, {"magick.jfif", 24}, {"magick.jpe", 24},
        {"no-extension", 24},  {"magick.pgm", -1},  {"netpbm.pbm", -1},
    };
    for (const Case& c : cases) {
        const ToolRun run =
            RunTool(folder, "convert " + folder.File(c.name) + " " + folder.File("out.bmp"));
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.errors;
        EXPECT_EQ(run.errors, "") << c.name;
        const auto converted = ReadBmp(folder.File("out.bmp"));
        if (c.tolerance >= 0) {
            EXPECT_EQ(FirstDifference(*converted, *source, c.tolerance), "") << c.name;
            continue;
        }
        ASSERT_EQ(converted->Width, 16) << c.name;
        ASSERT_EQ(converted->Height, 12) << c.name;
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
        fs::remove(out);
        const ToolRun run =
            RunTool(folder, "convert " + folder.File(c.input) + " " + out + " " + c.options);
        const std::string what = c.input + " " + c.options;
        EXPECT_EQ(run.status, c.status) << what << ": " << run.errors;
        EXPECT_EQ(fs::exists(out), c.status == 0) << what;
        if (c.says.empty())
            EXPECT_EQ(run.errors, "") << what;
        else
            EXPECT_NE(run.errors.find(c.says), std::string::npos) << what << ": " << run.errors;
    }

    const ToolRun many =
        RunTool(folder, "apply 1 " + folder.File("whole.jpg") + " " + folder.File("cut.jpg") +
                            " --out-dir " + folder.Path() + " --format bmp -j 2 --seed 1");
    EXPECT_EQ(many.status, 0) << many.errors;
    EXPECT_TRUE(fs::exists(folder.File("cut.bmp")));
    EXPECT_NE(many.errors.find(folder.File("cut.jpg") + " is damaged"), std::string::npos)
        << many.errors;
    EXPECT_EQ(many.errors.find("whole.jpg"), std::string::npos) << many.errors;
}

// What is no picture file is refused at once with its reason, whatever else is converted with
// it: a named pipe nobody writes used to hold the tool in open() for ever, also after writing
// the other pictures. Each run has a time limit, so that a hang fails instead of waiting.
TEST(BatchTool, WhatIsNoPictureFileIsRefusedAtOnceWithItsReason) {
    namespace fs = std::filesystem;
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::all);
    const std::string a = folder.File("a.bmp"), b = folder.File("b.bmp");
    ASSERT_TRUE(WriteBmpFile(a, *Colourful(5, 4), {}));
    ASSERT_TRUE(WriteBmpFile(b, *Colourful(4, 5), {}));
    const std::string fifo = folder.File("fifo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    fs::create_directories(folder.File("folder.png"));
    fs::create_directories(folder.File("out"));
    fs::create_symlink("loop-b.png", folder.File("loop-a.png"));
    fs::create_symlink("loop-a.png", folder.File("loop-b.png"));
    const std::string sparse = folder.File("sparse.ppm");
    MakeSparseFile(sparse, MaxPictureFileBytes() + 1);
    const std::string locked = folder.File("locked.bmp");
    fs::copy_file(a, locked);
    fs::permissions(locked, fs::perms::none);
    const std::string asUser = AsOrdinaryUser();
    const std::string out = " " + folder.File("o.png");
    struct Case {
        std::string arguments;
        std::string runner;
        std::vector<std::string> says;
    };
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
        const ToolRun run = RunTool(folder, c.arguments, "timeout 60 " + c.runner);
        EXPECT_EQ(run.status, 1) << c.arguments << ": " << run.errors;
        for (const std::string& text : c.says)
            EXPECT_NE(run.errors.find(text), std::string::npos)
                << c.arguments << ": " << run.errors;
    }
    EXPECT_FALSE(fs::exists(folder.File("o.png")));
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
    fs::permissions(in, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string asUser = AsOrdinaryUser();
    const ToolRun run = RunTool(folder, "convert " + in + " " + out, asUser);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("cannot write"), std::string::npos) << run.errors;
    std::ifstream kept(out);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
}

TEST(BatchTool, DamagedSettingsOrAFullDiskNeverCrashIt) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const auto source = Colourful(9, 7);
    const std::string in = folder.File("in.bmp");
    ASSERT_TRUE(WriteBmpFile(in, *source, {}));

    fs::create_directories(folder.File("config/VELDRA"));
    std::string garbage(3000, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) >> 3);
    std::ofstream(folder.File("config/VELDRA/veldra.ini"), std::ios::binary) << garbage;
    ToolRun run = RunTool(folder, "convert " + in + " " + folder.File("garbage.png"));
    EXPECT_EQ(run.status, 0) << run.errors;

    fs::remove_all(folder.File("config"));
    std::ofstream(folder.File("config")) << "a file where the settings folder belongs";
    run = RunTool(folder, "convert " + in + " " + folder.File("unwritable.png"));
    EXPECT_EQ(run.status, 0) << run.errors;

    fs::create_symlink("/dev/full", folder.File("full.png"));
    run = RunTool(folder, "convert " + in + " " + folder.File("full.png"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.errors.find("cannot write " + folder.File("full.png") + ": no space left on device"),
        std::string::npos)
        << run.errors;
    EXPECT_TRUE(fs::is_symlink(folder.File("full.png")));
}

// A save killed at any moment leaves the old picture as it was or the new one whole, and no
// other file in the folder.
TEST(BatchTool, ASaveKilledAtAnyMomentLeavesNothingBehind) {
    TempFolder folder;
    const std::string big = folder.File("big.bmp"), small = folder.File("small.bmp");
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
        const std::string old = FileText(out);
        for (int delayMs : {0, 20, 60, 120, 250, 500, 900}) {
            const char* argv[] = {VELDRA_BATCH_TOOL, "convert", big.c_str(), out.c_str(), nullptr};
            pid_t writer = 0;
            ASSERT_EQ(posix_spawn(&writer, VELDRA_BATCH_TOOL, nullptr, nullptr,
                                  const_cast<char* const*>(argv), environ),
                      0);
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            kill(writer, SIGKILL);
            waitpid(writer, nullptr, 0);
            EXPECT_EQ(ListFolderEntries(into), std::vector<std::string>{name})
                << name << " killed after " << delayMs << " ms";
            if (FileText(out) == old) continue;
            BatchLibrary utils;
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
    ASSERT_EQ(RunTool(folder, "convert " + folder.File("small.bmp") + " " + out).status, 0);
    fs::remove(folder.File("stderr.txt"));
    fs::remove(folder.File("stdout.txt"));
    const std::string old = FileText(out);
    fs::permissions(out, fs::perms::all);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const bool asRoot = geteuid() == 0;
    std::vector<const char*> argv;
    if (asRoot) argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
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
        EXPECT_EQ(FileText(out), old) << "killed after " << delayMs << " ms";
    }
    const ToolRun run = RunTool(folder, "convert " + big + " " + out, AsOrdinaryUser());
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("takes no new files, so the file cannot be replaced safely"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(FileText(out), old);
    EXPECT_EQ(ListFolderEntries(locked), std::vector<std::string>{"out.png"});
}

} // namespace
