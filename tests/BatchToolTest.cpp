#include "BmpFile.h"
#include "PictureTools.h"
#include "TestDoubles.h"
#include "TgaFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int status;
    std::string errors; // what the tool wrote to stderr
};

// Runs the batch tool with its settings kept inside the test's folder.
ToolRun RunTool(const TempFolder& folder, const std::string& arguments) {
    const std::string errorFile = folder.File("stderr.txt");
    const std::string command = "XDG_CONFIG_HOME=" + folder.File("config") + " " +
                                VELDRA_BATCH_TOOL + " " + arguments + " 2>" + errorFile;
    const int raw = std::system(command.c_str());
    std::ifstream in(errorFile);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

std::unique_ptr<TImageDef> Colourful(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        return Bgr{std::uint8_t(x * 9), std::uint8_t(y * 11), std::uint8_t(x + y)};
    });
}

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
    EXPECT_LT(std::filesystem::file_size(folder.File("5.jpg")),
              std::filesystem::file_size(folder.File("100.jpg")));
}

TEST(BatchTool, FailuresExitNonZeroWithTheirMessage) {
    TempFolder folder;
    std::ofstream(folder.File("junk.bmp")) << "not a picture at all";
    const auto source = Colourful(4, 4);
    ASSERT_TRUE(WriteBmpFile(folder.File("in.bmp"), source.get()));
    const std::string in = folder.File("in.bmp");
    struct Case {
        std::string arguments;
        int status;
        std::vector<std::string> says;
    };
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
    EXPECT_FALSE(std::filesystem::exists(folder.File("o.gif")));
}

TEST(BatchTool, DamagedSettingsOrAFullDiskNeverCrashIt) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const auto source = Colourful(9, 7);
    const std::string in = folder.File("in.bmp");
    ASSERT_TRUE(WriteBmpFile(in, source.get()));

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
    EXPECT_NE(run.errors.find("cannot write"), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::is_symlink(folder.File("full.png")));
}

} // namespace
