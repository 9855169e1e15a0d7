// SPDX-License-Identifier: GPL-3.0-or-later
// The source folder: which pictures a folder holds, and how the program's own saves keep the
// list up to date without reading the folder again.

#include "platform/SourceFolder.h"
#include "imagelib/Imgutils.h"
#include "platform/FolderList.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using Paths = std::vector<std::string>;

class SourceFolderTest : public ::testing::Test {
protected:
    // A folder of the test holding the given (empty) files.
    std::string MakeFolder(const std::string& name, std::initializer_list<const char*> files) {
        const std::string dir = env.Folder().File(name);
        fs::create_directories(dir);
        for (const char* file : files)
            std::ofstream(dir + "/" + file) << "x";
        return dir;
    }

    TempEnvironment env;
    TImageUtils utils;
};

} // namespace

TEST_F(SourceFolderTest, FollowingAFolderListsItsPicturesSortedWhateverTheirCase) {
    const std::string dir =
        MakeFolder("pics", {"b.png", "A.JPG", "c.xcf", "d.Jpeg", ".hidden.bmp", "noext"});
    fs::create_directories(dir + "/sub.jpg");
    SourceFolder sources(utils.Extensions());
    EXPECT_TRUE(sources.Folder().empty());
    EXPECT_TRUE(sources.Pictures().empty());
    sources.Follow(dir + "/");
    EXPECT_EQ(sources.Folder(), dir + "/");
    EXPECT_EQ(sources.Pictures(), (Paths{dir + "/.hidden.bmp", dir + "/A.JPG", dir + "/b.png",
                                         dir + "/d.Jpeg", dir + "/sub.jpg"}));

    fs::remove_all(dir);
    SourceFolder gone(utils.Extensions());
    gone.Follow(dir);
    EXPECT_EQ(gone.Folder(), dir);
    EXPECT_TRUE(gone.Pictures().empty());
}

TEST_F(SourceFolderTest, NamesDifferingOnlyInCaseAreEachListedInAStableOrder) {
    const std::string dir =
        MakeFolder("pics", {"photo.jpg", "PHOTO.JPG", "Photo.jpg", "apple.png"});
    const Paths expected{dir + "/apple.png", dir + "/PHOTO.JPG", dir + "/Photo.jpg",
                         dir + "/photo.jpg"};
    SourceFolder sources(utils.Extensions());
    sources.Follow(dir);
    EXPECT_EQ(sources.Pictures(), expected);

    // Adding in any order gives the same list; adding a listed path again changes nothing.
    Paths added;
    for (const std::string& path :
         {expected[3], expected[1], expected[0], expected[2], expected[3]})
        InsertSortedPath(added, path);
    EXPECT_EQ(added, expected);
}

TEST_F(SourceFolderTest, FollowingTheFolderFollowedAlreadyReadsNothingAgain) {
    const std::string dir = MakeFolder("pics", {"a.png"});
    const std::string other = MakeFolder("other", {"z.png"});
    SourceFolder sources(utils.Extensions());
    sources.Follow(dir);
    std::ofstream(dir + "/b.png") << "x";
    sources.Follow(dir);
    EXPECT_EQ(sources.Pictures(), Paths{dir + "/a.png"});
    sources.Follow(other);
    EXPECT_EQ(sources.Pictures(), Paths{other + "/z.png"});
    sources.Follow(dir);
    EXPECT_EQ(sources.Pictures(), (Paths{dir + "/a.png", dir + "/b.png"}));
}

TEST_F(SourceFolderTest, ASavedPictureJoinsTheListOrMakesItsFolderTheFollowedOne) {
    const std::string dir = MakeFolder("pics", {"b.png"});
    const std::string saves = MakeFolder("saves", {"old.png", "notes.txt"});
    SourceFolder sources(utils.Extensions());
    sources.Follow(dir);

    // Saved into the followed folder: its sorted place, once, without reading the folder.
    std::ofstream(dir + "/c.png") << "x";
    sources.AddSaved(dir + "/a.png");
    sources.AddSaved(dir + "/a.png");
    EXPECT_EQ(sources.Pictures(), (Paths{dir + "/a.png", dir + "/b.png"}));

    // Saved elsewhere: that folder is followed and read.
    std::ofstream(saves + "/new.png") << "x";
    sources.AddSaved(saves + "/new.png");
    EXPECT_EQ(sources.Folder(), saves);
    EXPECT_EQ(sources.Pictures(), (Paths{saves + "/new.png", saves + "/old.png"}));
}
