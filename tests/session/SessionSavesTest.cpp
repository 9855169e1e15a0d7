// SPDX-License-Identifier: GPL-3.0-or-later
// Saving through the session's commands: the seal in the file only, quick saves' names, what
// Save As proposes, failed saves and writes, the order of the saves and the save folder as the
// source of second pictures.

#include "SessionFixture.h"

#include "platform/Files.h"
#include "platform/SourceFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using SessionSaves = SessionRules;

// Saves pictures through the session's commands and checks both the files and the lists kept about
// them. Writing happens on a thread of its own, so a test calls FinishSaves before it looks at a
// file, the saved list or the messages. A finished save joins the list and sets the folder and
// extension that quick saves use; a failed one leaves these alone. The fake clock stands still,
// which is why the time-stamped names can be written out in full.
const Bgr Black{0, 0, 0};

// A failed read is recorded here but does not end the test, and the result is then null. Callers
// assert on it before they look at a pixel.
std::unique_ptr<TImageDef> ReadBack(TImageUtils& utils, const std::string& path) {
    std::unique_ptr<TImageDef> read = utils.LoadImageFile(path).picture;
    EXPECT_TRUE(read) << path;
    return read;
}

TEST_F(SessionSaves, SavingStampsTheSealIntoTheFileOnly) {
    OpenPicture(60, 40);
    const std::string path = env.Folder().File("saved.bmp");
    ASSERT_TRUE(WriteImage(path));
    const auto saved = ReadBack(session->Utils(), path);
    ASSERT_NE(saved, nullptr);
    // The seal is 31 by 82 and lies 30 pixels from the right and bottom edges. In a 640 by 480
    // file its corner is at (579, 368).
    const int sx = saved->Width - 31 - 30, sy = saved->Height - 82 - 30;
    // This point, (594, 408), is near the middle of the seal and far outside the centred 60 by 40
    // picture, so only the seal can colour it.
    EXPECT_NE(PixelAt(*saved, sx + 15, sy + 40), Black) << "the seal is in the file";
    // One pixel outside the seal's corner the file must still match the screen.
    EXPECT_EQ(PixelAt(*saved, sx - 1, sy - 1), PixelAt(Screen(), sx - 1, sy - 1));
    EXPECT_EQ(PixelAt(Screen(), sx + 15, sy + 40), Black) << "never on screen";
    EXPECT_EQ(session->Saves().Saved(), TStringList{path});
    EXPECT_EQ(session->Saves().LastSaveDir(), env.Folder().Path());

    // The seal starts switched on, so this turns it off. BMP keeps pixels exactly, which allows
    // the byte comparison with the screen below.
    session->SwitchSeal();
    ASSERT_TRUE(WriteImage(path));
    const auto plain = ReadBack(session->Utils(), path);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(SameBytes(*plain, Screen()));
    EXPECT_EQ(session->Saves().Saved().size(), 2u) << "repeats are kept";
}

TEST_F(SessionSaves, QuickSaveAsksOnceThenWritesTimeStampedNames) {
    OpenPicture(60, 40);
    const std::string folder = env.Folder().File("out");
    fs::create_directories(folder);
    std::string proposed;
    host.answer = [&](const TestHost::Asked& asked) -> std::optional<std::string> {
        proposed = asked.fileName;
        return folder + "/first.png";
    };
    // No save has succeeded yet, so there is no folder or format to reuse and the dialog has to
    // open.
    Carry(Command::ImageSave);
    session->FinishSaves();
    EXPECT_NE(proposed.find("VD20261215093000.png"), std::string::npos) << proposed;
    EXPECT_EQ(session->Saves().SaveExt(), ".png");
    // From here on a dialog is a failure in itself, whatever it would have answered.
    host.answer = [](const TestHost::Asked&) -> std::optional<std::string> {
        ADD_FAILURE() << "quick save asked again";
        return std::nullopt;
    };
    // Saves within one second share their time stamp; none replaces another.
    Carry(Command::ImageSave);
    // The three saves are asked for without waiting between them. Their names have to differ even
    // if an earlier file is not on disk yet.
    Carry(Command::ImageSave);
    Carry(Command::ImageSave);
    session->FinishSaves();
    const std::string quick = folder + "/VD20261215093000";
    const TStringList expected{folder + "/first.png", quick + ".png", quick + "-2.png",
                               quick + "-3.png"};
    EXPECT_EQ(session->Saves().Saved(), expected);
    for (const std::string& path : expected)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SessionSaves, SaveAsProposesTheWholeExtensionOfTheOpenedPicture) {
    struct Case {
        const char* opened;
        const char* typedName; // what the user types, before the dialog adds its suffix
        const char* written;
    };
    for (const Case& c :
         {Case{"photo.jpeg", "name", "name.jpeg"}, Case{"scan.tiff", "name", "name.tiff"},
          Case{"shot.PNG", "name", "name.PNG"}}) {
        SCOPED_TRACE(c.opened);
        // A fresh session has no earlier save, so the proposed extension can only come from the
        // picture opened next, and the saved list starts empty.
        NewSession();
        OpenPicture(60, 40, c.opened);
        host.answer = [&](const TestHost::Asked& asked) -> std::optional<std::string> {
            // The default extension comes without its dot. For photo.jpeg it must be the full
            // "jpeg", and for shot.PNG the capitals must survive, or the file would get another
            // name.
            return env.Folder().File(c.typedName) + "." + asked.defaultExt;
        };
        Carry(Command::ImageSaveAs);
        session->FinishSaves();
        const std::string written = env.Folder().File(c.written);
        EXPECT_TRUE(fs::exists(written));
        EXPECT_EQ(session->Saves().Saved(), TStringList{written});
        EXPECT_EQ(session->Saves().SaveExt(), ExtractFileExt(written));
        fs::remove(written);
    }
}

TEST_F(SessionSaves, AFailedSaveAsKeepsWhatTheNextQuickSaveUses) {
    OpenPicture(60, 40);
    const std::string folder = env.Folder().File("saves");
    fs::create_directories(folder);
    host.Answer(folder + "/first.bmp");
    Carry(Command::ImageSaveAs);
    session->FinishSaves();
    ASSERT_EQ(session->Saves().SaveExt(), ".bmp");

    // A name no writer knows, then a folder that does not exist: each gives one message and
    // changes neither the extension nor the folder of quick saves.
    for (const std::string& chosen :
         {env.Folder().File("other/name.gif"), env.Folder().File("missing/name.png")}) {
        SCOPED_TRACE(chosen);
        messages.Clear();
        host.Answer(chosen);
        Carry(Command::ImageSaveAs);
        session->FinishSaves();
        EXPECT_EQ(messages.shown.size(), 1u);
        // Only the start of the message is compared, since a reason may follow the name.
        EXPECT_EQ(messages.shown.at(0).rfind("The picture could not be saved as " + chosen, 0), 0u)
            << messages.shown.at(0);
        EXPECT_EQ(session->Saves().SaveExt(), ".bmp");
        EXPECT_EQ(session->Saves().LastSaveDir(), folder);
    }
    // Without an answerer the host cancels any dialog. The file checked below can therefore exist
    // only if the quick save went ahead without asking.
    host.answer = {};
    Carry(Command::ImageSave);
    session->FinishSaves();
    EXPECT_TRUE(fs::exists(folder + "/VD20261215093000.bmp"));
}

TEST_F(SessionSaves, AFailedWriteGivesOneMessage) {
    OpenPicture(60, 40);
    // A name that leads to a full device: the codecs find the failure while writing.
    const std::string jpeg = env.Folder().File("full.jpg"), png = env.Folder().File("full.png");
    // The links can be opened like ordinary files, but writing to the device fails for lack of
    // space.
    fs::create_symlink("/dev/full", jpeg);
    fs::create_symlink("/dev/full", png);
    host.Answer(jpeg);
    Carry(Command::ImageSaveAs);
    session->FinishSaves();
    EXPECT_EQ(messages.errors.size(), 1u) << "the JPEG library's own box";
    EXPECT_TRUE(messages.shown.empty());

    // The PNG failure arrives by the other route, as the session's own message. Clearing the first
    // result keeps the two from being mixed up, and each route must stay silent when the other one
    // speaks.
    messages.Clear();
    host.Answer(png);
    Carry(Command::ImageSaveAs);
    session->FinishSaves();
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"The picture could not be saved as " + png});
    EXPECT_TRUE(session->Saves().Saved().empty());
}

TEST_F(SessionSaves, SavesAreWrittenBesideTheScreenInOrderAndListedOnceWhole) {
    OpenPicture(60, 40);
    const std::string folder = env.Folder().File("saves");
    fs::create_directories(folder);
    // A pipe holds the first write until the test reads it; the session goes on meanwhile.
    const std::string held = folder + "/held.bmp";
    ASSERT_EQ(::mkfifo(held.c_str(), 0600), 0);
    host.Answer(held);
    Carry(Command::ImageSaveAs);
    host.answer = {};
    // Quick saves asked for meanwhile go to the same folder and wait their turn.
    Carry(Command::ImageSave);
    Carry(Command::ImageSave);
    // This runs only what has been posted so far. FinishSaves would wait here for ever, because
    // the writing thread is stuck until someone reads the pipe.
    host.RunPosted();
    EXPECT_TRUE(session->Saves().Saved().empty()) << "a file joins the list only once it is whole";
    EXPECT_FALSE(fs::exists(folder + "/VD20261215093000.bmp"));

    std::ifstream reader(held, std::ios::binary);
    // Reading to the end lets the held write complete, so it has to come before FinishSaves.
    const std::string bytes{std::istreambuf_iterator<char>(reader), {}};
    session->FinishSaves();
    const std::string quick = folder + "/VD20261215093000";
    EXPECT_EQ(session->Saves().Saved(), (TStringList{held, quick + ".bmp", quick + "-2.bmp"}));
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // The held file and the quick save show the same screen in the same format, so equal sizes
    // mean that the whole picture came through the pipe.
    EXPECT_EQ(bytes.size(), fs::file_size(quick + ".bmp"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SessionSaves, AFailedSaveSaysSoAndChangesNoListAndNoFolder) {
    OpenPicture(60, 40);
    EXPECT_FALSE(WriteImage(env.Folder().File("missing/folder/x.png")));
    EXPECT_TRUE(session->Saves().Saved().empty());
    EXPECT_TRUE(session->Saves().LastSaveDir().empty());

    // A quick save into the folder of the last save, which has gone meanwhile.
    const std::string folder = env.Folder().File("gone");
    fs::create_directories(folder);
    host.Answer(folder + "/first.png");
    // The failed save above left no folder behind, so this quick save still asks for a name.
    Carry(Command::ImageSave);
    session->FinishSaves();
    ASSERT_EQ(session->Saves().Saved(), TStringList{folder + "/first.png"});
    fs::remove_all(folder);
    messages.Clear();
    // The host would still answer first.png. The time-stamped name in the message shows that no
    // dialog was opened, and the missing folder is not created again.
    Carry(Command::ImageSave);
    session->FinishSaves();
    EXPECT_EQ(messages.shown, std::vector<std::string>{"The picture could not be saved as " +
                                                       folder + "/VD20261215093000.png"});
    EXPECT_EQ(session->Saves().Saved(), TStringList{folder + "/first.png"});
    EXPECT_EQ(session->Saves().LastSaveDir(), folder);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(SessionSaves, WithSaveFolderOnTheFirstSaveBecomesTheSourceFolder) {
    OpenPicture(60, 40);
    const std::string folder = env.Folder().File("saves");
    fs::create_directories(folder);
    // The setting is switched on before anything has been saved; the source folder moves once the
    // first save is finished.
    Carry(Command::UseSaveToggle);
    ASSERT_TRUE(WriteImage(folder + "/a.png"));
    EXPECT_EQ(session->Sources().Folder(), folder);
    // The opened picture.png lies in the parent folder and is no longer among the sources.
    EXPECT_EQ(session->Sources().Pictures(), TStringList{folder + "/a.png"});
    ASSERT_TRUE(WriteImage(folder + "/b.png"));
    EXPECT_EQ(session->Sources().Pictures(), (TStringList{folder + "/a.png", folder + "/b.png"}));

    // Opening a picture elsewhere keeps the save folder; switching the setting off follows the
    // folder of the opened picture again.
    const std::string elsewhere = env.Folder().File("elsewhere");
    fs::create_directories(elsewhere);
    // WritePicture writes the file directly, not as a save of the session, so the save folder does
    // not move with it.
    host.Answer(WritePicture("elsewhere/c.png", 60, 40));
    Carry(Command::OpenImage);
    EXPECT_EQ(session->OpenDir(), elsewhere);
    EXPECT_EQ(session->Sources().Folder(), folder);
    Carry(Command::UseSaveToggle);
    EXPECT_EQ(session->Sources().Folder(), elsewhere);
    EXPECT_EQ(session->Sources().Pictures(), TStringList{elsewhere + "/c.png"});
}

} // namespace
