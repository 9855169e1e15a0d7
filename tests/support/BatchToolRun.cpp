// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BatchToolRun.h"

#include "imagelib/BmpFile.h"
#include "imagelib/ByteSource.h"
#include "support/PictureTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Runs the batch tool through the shell and prepares the pictures it works on. RunTool is the
// base: it joins one command line, sends both output streams to files in the test's folder, which
// the next run there overwrites, and reads them back after the tool has ended. The status is the
// exit code, or -1 when the shell did not end by exiting. PeakKilobytes and StrategyFolder::Apply
// go through it, while the two folder classes write their input files when constructed.
ToolRun RunTool(const TempFolder& folder, const std::string& arguments, const std::string& runner) {
    const std::string errorFile = folder.File("stderr.txt"), outputFile = folder.File("stdout.txt");
    const std::string command = "XDG_CONFIG_HOME=" + folder.File("config") + " " + runner +
                                VELDRA_BATCH_TOOL + " " + arguments + " 2>" + errorFile + " >" +
                                outputFile;
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, FileText(errorFile), FileText(outputFile)};
}

// The text ends with a space because RunTool puts the tool's path straight after it. The groups
// are cleared too, as root's would otherwise still open files to the process.
std::string AsOrdinaryUser() {
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

long PeakKilobytes(const TempFolder& folder, const std::string& arguments) {
    const std::string report = folder.File("time.txt");
    // The report goes to a file of its own, so that stderr holds the tool's messages; timeout ends
    // a tool that hangs after 120 seconds.
    const ToolRun run =
        RunTool(folder, arguments, "/usr/bin/time -v -o " + report + " timeout 120 ");
    EXPECT_EQ(run.status, 0) << arguments << ": " << run.errors;
    const std::string text = FileText(report);
    const std::string field = "Maximum resident set size (kbytes): ";
    const std::size_t at = text.find(field);
    // stol reads from just after the label and stops at the end of the line.
    return run.status == 0 && at != std::string::npos ? std::stol(text.substr(at + field.size()))
                                                      : -1;
}

// The brackets make the redirection cover a whole chain of commands. A failed ASSERT leaves only
// this function, so the calling test goes on.
void MakeWith(const std::string& command) {
    ASSERT_EQ(std::system(("(" + command + ") 2>/dev/null").c_str()), 0) << command;
}

std::unique_ptr<TImageDef> ReadBmp(const std::string& fileName) {
    auto picture = std::make_unique<TImageDef>();
    EXPECT_TRUE(ReadBmpFile(ByteSource::FromFile(fileName), *picture, {})) << fileName;
    return picture;
}

// The channels wrap at 256: at x = 29 blue is 261 - 256 = 5.
std::unique_ptr<TImageDef> Colourful(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        return Bgr{std::uint8_t(x * 9), std::uint8_t(y * 11), std::uint8_t(x + y)};
    });
}

// Patches alternate like a chessboard from a bright one at the top left; with patch 7, x = 7 in
// the first row is dark. patch must not be 0.
std::unique_ptr<TImageDef> Stencil(int width, int height, int patch) {
    return MakePicture(width, height, [=](int x, int y) {
        const bool bright = (x / patch + y / patch) % 2 == 0;
        return bright ? Bgr{230, 230, 230} : Bgr{10, 10, 10};
    });
}

std::string FrameFile(int frame) {
    std::ostringstream name;
    // setw holds for the next item only, so just the number is padded: 7 gives f0007.bmp.
    name << 'f' << std::setw(4) << std::setfill('0') << frame << ".bmp";
    return name.str();
}

StrategyFolder::StrategyFolder() {
    input_ = Colourful(Width, Height);
    WriteBmpFile(In(), *input_, {});
    const auto other = MakePicture(Width, Height, [](int x, int y) {
        return Bgr{std::uint8_t(200 - y * 3), std::uint8_t(40 + x), 90};
    });
    std::filesystem::create_directories(folder.File("sources"));
    WriteBmpFile(folder.File("sources/other.bmp"), *other, {});
    for (const char* name : {"stencils", "stripes"})
        std::filesystem::create_directories(folder.File(name));
    // One stencil larger than the screen and one smaller, so that both ways of fitting come up.
    WriteBmpFile(folder.File("stencils/big.bmp"), *Stencil(80, 60, 7), {});
    WriteBmpFile(folder.File("stencils/small.bmp"), *Stencil(20, 15, 3), {});
    WriteBmpFile(folder.File("stripes/a.bmp"), *Stencil(48, 36, 24), {});
}

ToolRun StrategyFolder::Apply(int number, const std::string& out, const std::string& extra) const {
    return RunTool(folder, "apply " + std::to_string(number) + " " + In() + " " + folder.File(out) +
                               " --width " + std::to_string(Width) + " --height " +
                               std::to_string(Height) + " " + extra);
}

ManyPictures::ManyPictures() {
    for (int i = 0; i < 5; ++i) {
        const auto picture = MakePicture(48, 36, [i](int x, int y) {
            // Green at the top left is i * 40, which alone makes the five pictures differ.
            return Bgr{std::uint8_t(x * (i + 3)), std::uint8_t(y * 7 + i * 40),
                       std::uint8_t(x ^ y)};
        });
        std::string name = "p";
        name += std::to_string(i) + ".bmp";
        inputs.push_back(folder.File(name));
        WriteBmpFile(inputs.back(), *picture, {});
    }
    // A copy of the file, so the twin matches p0.bmp byte for byte; it needs the loop to have
    // written that first.
    std::filesystem::copy_file(inputs[0], folder.File("twin.bmp"));
    inputs.push_back(folder.File("twin.bmp"));
}

std::string ManyPictures::Inputs() const {
    std::string list;
    for (const std::string& in : inputs)
        list += in + " ";
    // Each name is followed by a space, the last one too, so further arguments can be joined on
    // directly.
    return list;
}

std::string ManyPictures::OutDir(const std::string& name) const {
    std::filesystem::create_directories(folder.File(name));
    return folder.File(name);
}
