// SPDX-License-Identifier: GPL-3.0-or-later
// The image options the window keeps in its settings store: defaults, the stored values read
// back, damaged values and a store that cannot be opened.

#include "app/ImageOptionsSettings.h"
#include "imagelib/Imgdef.h"
#include "imagelib/Imgutils.h"
#include "platform/SettingsStore.h"
#include "support/FileBytes.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

// Checks how the image options travel between memory and the settings store. Tests either write
// through ImageOptionsSettings and look at the store, or plant raw values in the store and see
// what Read makes of them, with a temporary environment for the files and a recorder for the
// messages a user would see. The options go in as one 36-byte binary value beside separate text
// values, and whatever cannot be used must end in defaults. The last test goes on to save and load
// a picture with options obtained from damaged settings.
const std::string Key = "software/VELDRA";

TEST(ImageOptionsSettings, AppNameNamesTheKey) {
    EXPECT_EQ(ImageOptionsSettings("VELDRA").AppName(), "VELDRA");
    // An empty name is replaced by a two-part one. Its single backslash separates key levels,
    // which is why the store has it as "Morvane/Quillet" below "software".
    EXPECT_EQ(ImageOptionsSettings("").AppName(), "Morvane\\Quillet");
}

TEST(ImageOptionsSettings, NoStoredValuesGiveTheDefaults) {
    TempEnvironment env;
    RecordingMessages messages;
    const ImageLibraryOptions options = ImageOptionsSettings("VELDRA").Read();
    const TImgOpts& o = options.imgOpts;
    EXPECT_EQ(o.UseDefFormat, 0);
    EXPECT_STREQ(o.DefFormat, "jpg");
    EXPECT_EQ(o.JpegQuality, 92);
    EXPECT_EQ(o.J2kLossless, 1);
    EXPECT_EQ(o.TiffCompression, 1);
    EXPECT_EQ(o.Reserved20, 1);
    // The OR of the three bytes is 0 only if each of them is 0.
    EXPECT_EQ(o.Reserved21[0] | o.Reserved21[1] | o.Reserved21[2], 0);
    EXPECT_STREQ(o.Reserved24, "jpg");
    EXPECT_EQ(o.ShowPreview, 1);
    const TImgOpts defaults = DefaultImgOpts();
    // Compares every byte, so a field missing from the checks above cannot differ unnoticed.
    EXPECT_EQ(std::memcmp(&o, &defaults, sizeof o), 0);
    EXPECT_EQ(options.savePrfx, "Vyl");
    EXPECT_EQ(options.saveDir, env.Folder().Path() + "/program");
    EXPECT_TRUE(messages.shown.empty());

    // The default folder depends on what is on disk when Read runs: the program folder at first,
    // its "Images" folder once that exists.
    std::filesystem::create_directory(env.ProgramDir() + "Images");
    EXPECT_EQ(ImageOptionsSettings("VELDRA").Read().saveDir, env.ProgramDir() + "Images");
}

TEST(ImageOptionsSettings, WrittenOptionsAreReadBackAtTheNextStart) {
    TempEnvironment env;
    RecordingMessages messages;
    {
        // The block ends the life of the first options before the second Read, so the values
        // compared below can only have come from the store.
        ImageLibraryOptions options = ImageOptionsSettings("VELDRA").Read();
        options.imgOpts.UseDefFormat = 1;
        std::strcpy(options.imgOpts.DefFormat, "tiff");
        options.imgOpts.JpegQuality = 40;
        options.imgOpts.TiffCompression = 32946;
        options.saveDir = "/somewhere/else";
        options.savePrfx = "Pre";
        ImageOptionsSettings("VELDRA").Write(options);
    }
    const ImageLibraryOptions options = ImageOptionsSettings("VELDRA").Read();
    EXPECT_EQ(options.imgOpts.UseDefFormat, 1);
    EXPECT_STREQ(options.imgOpts.DefFormat, "tiff");
    EXPECT_EQ(options.imgOpts.JpegQuality, 40);
    EXPECT_EQ(options.imgOpts.TiffCompression, 32946);
    EXPECT_EQ(options.saveDir, "/somewhere/else");
    EXPECT_EQ(options.savePrfx, "Pre");
    EXPECT_TRUE(messages.shown.empty());

    SettingsStore store;
    ASSERT_TRUE(store.OpenKey(Key, false));
    // Type and size are part of the stored format: Read accepts the options only as a binary value
    // of 36 bytes.
    EXPECT_EQ(store.GetDataType("ImgOpts"), SettingsStore::DataType::Binary);
    EXPECT_EQ(store.GetDataSize("ImgOpts"), 36);
}

TEST(ImageOptionsSettings, EmptyAppNameUsesTheNestedFallbackKey) {
    TempEnvironment env;
    const ImageOptionsSettings settings("");
    ImageLibraryOptions options = settings.Read();
    options.savePrfx = "Nested";
    settings.Write(options);
    SettingsStore store;
    ASSERT_TRUE(store.OpenKey("software/Morvane/Quillet", false));
    EXPECT_EQ(store.ReadString("SavePrfx"), "Nested");
}

// What Read makes of a stored "ImgOpts" that is not a 36-byte binary value.
TEST(ImageOptionsSettings, UnusableStoredOptionsFallBackToTheDefaults) {
    struct Case {
        const char* what;
        std::function<void(SettingsStore&)> store;
        const char* message; // "" for none
    };
    // The bytes hold "png" where the defaults have "jpg", so options taken over even in part would
    // fail the comparison with the defaults.
    const std::uint8_t bytes[40] = {1, 'p', 'n', 'g', 0, 0, 0, 0, 10};
    // A value that is too short is dropped without a word, while one that is too long or of
    // another type gives a message. Only the second kind also stops the reading of the values that
    // follow.
    const Case cases[] = {
        {"20 bytes", [&](SettingsStore& s) { s.WriteBinaryData("ImgOpts", bytes, 20); }, ""},
        {"40 bytes", [&](SettingsStore& s) { s.WriteBinaryData("ImgOpts", bytes, 40); },
         "Invalid data type for 'ImgOpts'"},
        {"a string", [](SettingsStore& s) { s.WriteString("ImgOpts", "png"); },
         "Invalid data type for 'ImgOpts'"},
        {"an integer", [](SettingsStore& s) { s.WriteInteger("ImgOpts", 7); },
         "Invalid data type for 'ImgOpts'"},
    };
    for (const Case& c : cases) {
        // A new environment for each case keeps one case's stored value from reaching the next.
        TempEnvironment env;
        {
            // The block destroys this store before Read opens its own, as at a real next start.
            SettingsStore store;
            ASSERT_TRUE(store.OpenKey(Key, true));
            c.store(store);
            store.WriteString("SavePrfx", "Stored");
        }
        // Created after the planting, so it holds only what Read itself reports.
        RecordingMessages messages;
        const ImageLibraryOptions options = ImageOptionsSettings("VELDRA").Read();
        const TImgOpts defaults = DefaultImgOpts();
        EXPECT_EQ(std::memcmp(&options.imgOpts, &defaults, sizeof defaults), 0) << c.what;
        // Looks at the first character, which is the terminating zero when the case expects no
        // message.
        if (*c.message) {
            EXPECT_EQ(messages.shown, std::vector<std::string>{c.message}) << c.what;
            // The error ends the reading: later values keep their defaults.
            EXPECT_EQ(options.savePrfx, "Vyl") << c.what;
        } else {
            EXPECT_TRUE(messages.shown.empty()) << c.what;
            EXPECT_EQ(options.savePrfx, "Stored") << c.what;
        }
    }
}

TEST(ImageOptionsSettings, StoredDefFormatIsAlwaysTerminated) {
    TempEnvironment env;
    TImgOpts stored = DefaultImgOpts();
    // Seven letters are copied without a terminating zero. Read must put one in the seventh place,
    // so "abcdefg" comes back as "abcdef" and string functions stop inside the field.
    std::memcpy(stored.DefFormat, "abcdefg", 7);
    {
        SettingsStore store;
        ASSERT_TRUE(store.OpenKey(Key, true));
        store.WriteBinaryData("ImgOpts", &stored, sizeof stored);
    }
    EXPECT_STREQ(ImageOptionsSettings("VELDRA").Read().imgOpts.DefFormat, "abcdef");
}

TEST(ImageOptionsSettings, AKeyThatCannotBeOpenedIsSilent) {
    TempEnvironment env;
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // Read runs. A file of that name keeps the settings folder from being made, and both Read and
    // Write have to accept this quietly.
    std::ofstream(env.Folder().File("config")) << "a file where the settings folder should be";
    RecordingMessages messages;
    const ImageOptionsSettings settings("VELDRA");
    const ImageLibraryOptions options = settings.Read();
    EXPECT_EQ(options.imgOpts.JpegQuality, 92);
    settings.Write(options);
    EXPECT_TRUE(messages.shown.empty());
}

// A generator with a fixed seed, so each run gets the same picture. The unsigned state wraps at 32
// bits, and only its upper three bytes are used because the low bits of such a generator repeat
// quickly. The first call makes the state 87628868 and returns Bgr{5, 57, 28}.
std::unique_ptr<TImageDef> Noise(int width, int height) {
    std::uint32_t state = 12345;
    return MakePicture(width, height, [&](int, int) {
        state = state * 1664525 + 1013904223;
        return Bgr{std::uint8_t(state >> 24), std::uint8_t(state >> 16), std::uint8_t(state >> 8)};
    });
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

TEST(DamagedSettings, GarbageOrAnUnwritableFolderNeverStopTheLibrary) {
    Bytes garbage(4096);
    std::uint32_t state = 7;
    // The seed is fixed here too, so a failure can be repeated with the same garbage.
    for (std::uint8_t& byte : garbage)
        byte = std::uint8_t((state = state * 1103515245 + 12345) >> 16);
    // Makes sure that a bracket, an equals sign and a line end occur, whatever the generator
    // produced.
    garbage[100] = '[', garbage[200] = '=', garbage[300] = '\n';

    RecordingMessages messages;
    TempEnvironment env;
    auto picture = Noise(20, 10);
    const struct {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"binary garbage", [&] { ASSERT_TRUE(WriteFileBytes(env.SettingsFile(), garbage)); }},
        {"settings folder is a file",
         [&] {
             fs::remove_all(env.Folder().File("config"));
             ASSERT_TRUE(WriteFileBytes(env.Folder().File("config"), Text("x")));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty settings folder. Removing the old one first also clears a
        // plain file of the same name, on which create_directories would fail.
        fs::remove_all(env.Folder().File("config"));
        fs::create_directories(env.Folder().File("config"));
        c.damage();
        const ImageOptionsSettings settings("VELDRA");
        ImageLibraryOptions options = settings.Read();
        EXPECT_EQ(options.imgOpts.JpegQuality, DefaultImgOpts().JpegQuality);
        options.imgOpts.JpegQuality = 40;
        settings.Write(options);
        // The library gets the options from memory, so saving has to work whether or not Write
        // could store them.
        TImageUtils utils(options);
        const std::string file = env.Folder().File(std::string("out-") + c.name + ".jpg");
        EXPECT_TRUE(utils.SaveImageFile(file, picture.get()));
        // Only the presence of a picture is checked, since JPEG does not keep the pixels exactly.
        EXPECT_TRUE(utils.LoadImageFile(file).picture);
    }
}

} // namespace
