// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsStore.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The part before the slash becomes the section of the file and the rest a prefix of each value
// name, as in the hand-written file below: [software] and VELDRA\ShowOuts.
const std::string Key = "software/VELDRA";

// Gives the text of the RegistryError that fn throws, or an empty string if it throws nothing.
// Other exceptions pass through and fail the test.
std::string MessageOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const RegistryError& e) {
        return e.what();
    }
    return "";
}

TEST(SettingsStore, TypedValuesSurviveAReopen) {
    TempEnvironment env;
    {
        // There is no CloseKey in this block: leaving it destroys the store, and that alone has to
        // put the values into the file. The environment is declared outside, so its folder is
        // still there.
        SettingsStore store;
        ASSERT_TRUE(store.OpenKey(Key, true));
        // The semicolon and the equals sign have a meaning of their own in many settings formats,
        // so the value must come back with both.
        store.WriteString("OpenDir", "/home/u/Pictures with spaces; and=signs");
        store.WriteInteger("UseTrans", 1);
        store.WriteInteger("Negative", -7);
        const std::uint8_t bytes[] = {0, 1, 0xFF, 0x80, 0x24};
        store.WriteBinaryData("ImgOpts", bytes, 5);
    }
    SettingsStore store;
    ASSERT_TRUE(store.OpenKey(Key, false));
    EXPECT_EQ(store.ReadString("OpenDir"), "/home/u/Pictures with spaces; and=signs");
    EXPECT_EQ(store.ReadInteger("UseTrans"), 1);
    EXPECT_EQ(store.ReadInteger("Negative"), -7);
    std::uint8_t read[8] = {};
    // The buffer may be larger than the value; the result is the 5 bytes stored, not the 8
    // offered.
    EXPECT_EQ(store.ReadBinaryData("ImgOpts", read, 8), 5);
    EXPECT_EQ(read[2], 0xFF);
    EXPECT_EQ(store.GetDataSize("ImgOpts"), 5);
    // A missing value is reported as size -1, not by an exception.
    EXPECT_EQ(store.GetDataSize("Missing"), -1);
    EXPECT_FALSE(store.ValueExists("Missing"));
    EXPECT_TRUE(store.ValueExists("UseTrans"));
}

TEST(SettingsStore, WrongTypesAndUnreadableValuesGiveTheirMessages) {
    TempEnvironment env;
    SettingsStore store;
    ASSERT_TRUE(store.OpenKey(Key, true));
    // The two names get each other's type, a string where an integer is read below and the
    // reverse.
    store.WriteString("UseTrans", "1");
    store.WriteInteger("OpenDir", 3);
    const std::uint8_t bytes[40] = {};
    store.WriteBinaryData("ImgOpts", bytes, 40);
    EXPECT_EQ(MessageOf([&] { store.ReadInteger("UseTrans"); }),
              "Invalid data type for 'UseTrans'");
    EXPECT_EQ(MessageOf([&] { store.ReadString("OpenDir"); }), "Invalid data type for 'OpenDir'");
    std::uint8_t buffer[36];
    // 40 stored bytes do not fit the 36 offered, which must give an error and not a shortened
    // value.
    EXPECT_EQ(MessageOf([&] { store.ReadBinaryData("ImgOpts", buffer, 36); }),
              "Invalid data type for 'ImgOpts'");
    // The key is closed before the file is replaced, since closing writes the values in memory and
    // would overwrite the hand-edited text.
    store.CloseKey();

    // A hand-edited file: an untyped value and a damaged number.
    std::ofstream(env.SettingsFile())
        << "[software]\nVELDRA\\ShowOuts=1\nVELDRA\\ChopOn=dword:zz\n";
    ASSERT_TRUE(store.OpenKey(Key, false));
    // ShowOuts has no type before its value, so the type is at fault. ChopOn names dword, but zz
    // is not a number, so reading the data fails, with a different message.
    EXPECT_EQ(MessageOf([&] { store.ReadInteger("ShowOuts"); }),
              "Invalid data type for 'ShowOuts'");
    EXPECT_EQ(MessageOf([&] { store.ReadInteger("ChopOn"); }), "Failed to get data for 'ChopOn'");
}

TEST(SettingsStore, AKeyThatCannotBeCreatedIsReportedByTheResult) {
    TempEnvironment env;
    // The settings folder would have to be made below a plain file.
    std::ofstream(env.Folder().File("config")) << "not a folder";
    SettingsStore store;
    EXPECT_FALSE(store.OpenKey(Key, true));
    // The failed OpenKey left no key open, so a write has to throw; otherwise the value would be
    // lost silently.
    EXPECT_EQ(MessageOf([&] { store.WriteInteger("UseTrans", 1); }),
              "Failed to set data for 'UseTrans'");
}

TEST(SettingsStore, SettingsPathThatIsAFolderCannotBeOpened) {
    TempEnvironment env;
    // Creates a folder at the very path of the settings file, so the name exists but cannot be
    // read as a file.
    std::filesystem::create_directories(env.SettingsFile());
    SettingsStore store;
    EXPECT_FALSE(store.OpenKey(Key, true));
}

TEST(SettingsStore, NoFileAndNoCreationMeansNoKey) {
    TempEnvironment env;
    SettingsStore store;
    EXPECT_FALSE(store.OpenKey(Key, false));
    EXPECT_FALSE(std::filesystem::exists(env.SettingsFile()));
}

} // namespace

namespace {

TEST(SettingsStore, ADamagedFileIsKeptAsideAndAFreshOneTakesItsPlace) {
    TempEnvironment env;
    std::filesystem::create_directories(std::filesystem::path(env.SettingsFile()).parent_path());
    const char raw[] = "\x00\xff[software\n\x01\x02=\x80\x81\nVELDRA\\UseTrans";
    // The length comes from the array, because the text begins with a zero byte and would count as
    // empty if measured as a C string. The 1 drops the closing zero.
    const std::string garbage(raw, sizeof raw - 1);
    std::ofstream(env.SettingsFile(), std::ios::binary) << garbage;
    SettingsStore store;
    // Opening with the right to create succeeds despite the damage, and starts with no values.
    ASSERT_TRUE(store.OpenKey(Key, true));
    EXPECT_FALSE(store.ValueExists("UseTrans"));
    store.WriteInteger("UseTrans", 1);
    store.CloseKey();
    std::string kept;
    // The delimiter 0x7f does not occur in the data, so one getline reads the whole file, line
    // breaks included.
    std::getline(std::ifstream(env.SettingsFile() + ".damaged", std::ios::binary), kept, '\x7f');
    EXPECT_EQ(kept, garbage);
    ASSERT_TRUE(store.OpenKey(Key, false));
    EXPECT_EQ(store.ReadInteger("UseTrans"), 1);
    store.CloseKey();

    // A second damaged file takes a free name: the one kept before stays.
    std::ofstream(env.SettingsFile(), std::ios::binary) << garbage;
    ASSERT_TRUE(store.OpenKey(Key, true));
    // The number goes before the suffix, and counting starts at 2 because the plain name is the
    // first.
    EXPECT_EQ(std::filesystem::file_size(env.SettingsFile() + "-2.damaged"), garbage.size());
    EXPECT_EQ(std::filesystem::file_size(env.SettingsFile() + ".damaged"), garbage.size());
}

// Values written stay in memory until the key is closed, which writes the file once.
TEST(SettingsStore, TheFileIsWrittenOnceWhenTheKeyIsClosed) {
    TempEnvironment env;
    SettingsStore store;
    ASSERT_TRUE(store.OpenKey(Key, true));
    store.WriteInteger("UseTrans", 1);
    store.WriteString("OpenDir", "/pictures");
    EXPECT_FALSE(std::filesystem::exists(env.SettingsFile())) << "nothing written before closing";
    EXPECT_EQ(store.ReadInteger("UseTrans"), 1) << "what was written reads back at once";
    store.CloseKey();
    // Opening again without the right to create succeeds only if closing made the file.
    ASSERT_TRUE(store.OpenKey(Key, false));
    EXPECT_EQ(store.ReadString("OpenDir"), "/pictures");
}

// A settings file larger than any the program writes is set aside, never deleted, with one
// message, under a name no earlier one set aside has taken; the defaults hold and a fresh file
// takes its place. Without the right to create one, it is left where it is and not read.
TEST(SettingsStore, AFileTooLargeIsSetAsideWithOneMessage) {
    namespace fs = std::filesystem;
    TempEnvironment env;
    RecordingMessages messages;
    fs::create_directories(fs::path(env.SettingsFile()).parent_path());
    // UseTrans stands at the top in valid form, so finding it later would show that the large file
    // had been read after all.
    std::string large = "[software]\nVELDRA\\UseTrans=dword:00000001\n";
    // The current length makes each name different. The text stays well formed, so size is the
    // only reason to set it aside.
    while (large.size() <= std::size_t(SettingsStore::MaxFileBytes))
        large += "VELDRA\\Filler" + std::to_string(large.size()) + "=sz:some words\n";
    std::ofstream(env.SettingsFile(), std::ios::binary) << large;
    std::ofstream(env.SettingsFile() + ".too-large") << "set aside before";
    SettingsStore store;
    // Without the right to create, the result is just false: the file keeps its size and no
    // message appears.
    EXPECT_FALSE(store.OpenKey(Key, false));
    EXPECT_EQ(fs::file_size(env.SettingsFile()), large.size());
    EXPECT_TRUE(messages.shown.empty());

    ASSERT_TRUE(store.OpenKey(Key, true));
    EXPECT_FALSE(store.ValueExists("UseTrans"));
    // The plain .too-large name was taken above, so the next free one is expected.
    const std::string aside = env.SettingsFile() + "-2.too-large";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("is too large"), std::string::npos) << messages.shown[0];
    EXPECT_NE(messages.shown[0].find("set aside as " + aside), std::string::npos);
    // Writes 0 because the large file holds 1, so the value read back at the end can come only
    // from the fresh file.
    store.WriteInteger("UseTrans", 0);
    store.CloseKey();
    EXPECT_EQ(fs::file_size(aside), large.size());
    std::ifstream before(env.SettingsFile() + ".too-large");
    std::string text;
    std::getline(before, text);
    EXPECT_EQ(text, "set aside before");
    // The fresh file holds a single short value and none of the filler.
    EXPECT_LT(fs::file_size(env.SettingsFile()), 100u);
    ASSERT_TRUE(store.OpenKey(Key, true));
    EXPECT_EQ(store.ReadInteger("UseTrans"), 0);
    // Still one message: opening the small file again adds none.
    EXPECT_EQ(messages.shown.size(), 1u);
}

} // namespace
