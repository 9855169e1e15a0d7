// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, reverting and undo through the session's commands: where an opened picture lies, what
// a file that cannot be read leaves behind, and the one level of undo.

#include "SessionFixture.h"

#include "platform/Files.h"
#include "platform/SourceFolder.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using SessionPictures = SessionRules;

// Drives opening, revert and undo through commands whose file dialogs are answered by the test
// host. A successful open has to move the caption, the open folder and the source folder together;
// a refused one has to leave them on the previous picture. The later tests follow the picture
// itself: copies of the screen are taken before a command and compared byte by byte afterwards,
// because the session replaces its screen as it goes.
TEST_F(SessionPictures, OpeningShowsThePictureCentredAndRemembersItsFolder) {
    OpenPicture(60, 40, "small.png");
    ASSERT_NE(session->Opened(), nullptr);
    EXPECT_EQ(host.caption, env.Folder().File("small.png"));
    EXPECT_EQ(session->OpenDir(), env.Folder().Path());
    EXPECT_EQ(session->Sources().Folder(), env.Folder().Path());
    EXPECT_EQ(session->Sources().Pictures().size(), 1u);
    const TRect r = session->ScreenRect();
    EXPECT_EQ(r.Width(), 60);
    EXPECT_EQ(r.Height(), 40);
    // With the host's 640 pixels of width this is (640 - 60) / 2 = 290.
    EXPECT_EQ(r.left, (host.ClientWidth() - 60) / 2);
}

// Opening a named pipe nobody writes used to wait in open() for ever, and the window with it;
// it is refused at once, as any file that is no picture.
TEST_F(SessionPictures, ANamedPipeIsRefusedAtOnce) {
    OpenPicture(60, 40);
    const std::string fifo = env.Folder().File("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    host.Answer(fifo);
    Carry(Command::OpenImage);
    // Comparing the whole list also proves that the first open gave no message and the refusal
    // gave just one.
    EXPECT_EQ(messages.shown, std::vector<std::string>{"The picture could not be opened: " + fifo +
                                                       " (not a regular file (a pipe))"});
    EXPECT_EQ(host.caption, env.Folder().File("picture.png"));
}

TEST_F(SessionPictures, ADamagedFileLeavesNoTraceOfItself) {
    OpenPicture(60, 40);
    const std::string opened = env.Folder().File("picture.png");
    const std::string other = env.Folder().File("other");
    fs::create_directories(other);
    const std::string damaged = other + "/damaged.tif";
    std::ofstream(damaged) << "II*\0not really";
    host.Answer(damaged);
    Carry(Command::OpenImage);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"The picture could not be opened: " +
                                                       damaged + " (not a TIFF file)"});
    EXPECT_EQ(host.caption, opened);
    ASSERT_NE(session->Shown(), nullptr);
    EXPECT_EQ(session->Shown()->Width, 60) << "the previous picture stays on screen";
    EXPECT_EQ(session->OpenDir(), env.Folder().Path());

    // Revert and Save As still speak of the picture that did open.
    Carry(Command::RevertImage);
    EXPECT_EQ(host.caption, opened);
    TestHost::Asked proposed;
    // Notes what a dialog was offered and then cancels, so nothing is saved or opened. It stays in
    // place for both dialogs below, and the second one overwrites what the first left in proposed.
    host.answer = [&](const TestHost::Asked& asked) -> std::optional<std::string> {
        proposed = asked;
        return std::nullopt;
    };
    Carry(Command::ImageSaveAs);
    EXPECT_EQ(ExtractFileExt(proposed.fileName), ".png");
    EXPECT_EQ(proposed.folder, env.Folder().Path());
    // And the open dialog offers the opened picture again.
    Carry(Command::OpenImage);
    EXPECT_EQ(proposed.fileName, opened);
}

TEST_F(SessionPictures, CancellingTheOpenDialogStillStopsEverything) {
    OpenPicture(60, 40);
    Carry(Command::AutoModeToggle);
    ASSERT_TRUE(session->AutoMode());
    // An empty path makes the host answer Cancel. The modes stop although no file was chosen, so
    // stopping cannot depend on the dialog's result.
    host.Answer("");
    Carry(Command::OpenImage);
    EXPECT_FALSE(session->AutoMode());
    EXPECT_FALSE(host.ticking);
    EXPECT_EQ(session->Animation(), nullptr);
}

TEST_F(SessionPictures, OpenWithTransitionFadesInAndCommitsAClientSizedPicture) {
    host.Answer(WritePicture("fade.png", 50, 30));
    Carry(Command::OpenImageTrans);
    ASSERT_NE(session->Animation(), nullptr);
    EXPECT_EQ(session->Animation()->Id, 1000);
    EXPECT_TRUE(session->AnimationRunning());
    EXPECT_TRUE(host.ticking);
    // Twenty ticks of 50 ms make 1000 ms.
    EXPECT_EQ(TickUntilIdle(), 20) << "a one-second fade";
    EXPECT_FALSE(host.ticking) << "no mode needs the tick afterwards";
    // The file is only 50 pixels wide, but the fade works on the whole client area. What it
    // commits is therefore 640 by 480, and the picture's rectangle starts at the corner instead of
    // being centred.
    EXPECT_EQ(session->Shown()->Width, host.ClientWidth());
    EXPECT_EQ(session->ScreenRect(), (TRect{0, 0, host.ClientWidth(), host.ClientHeight()}));
}

TEST_F(SessionPictures, UndoAndRevertStepBackOneLevel) {
    OpenPicture(60, 40);
    TImageDef opened;
    opened.Assign(session->Screen());
    const TRect openedRect = session->ScreenRect();

    session->RunStrategy(1);
    EXPECT_FALSE(SameBytes(Screen(), opened));
    EXPECT_EQ(session->ScreenRect(), (TRect{0, 0, host.ClientWidth(), host.ClientHeight()}));
    Carry(Command::UndoAction);
    EXPECT_TRUE(SameBytes(Screen(), opened));
    EXPECT_EQ(session->ScreenRect(), openedRect);
    // Undo uses up its one stored picture, so the second undo below has to be a harmless no-op.
    EXPECT_EQ(session->UndoPicture(), nullptr);
    Carry(Command::UndoAction); // nothing left to undo
    EXPECT_TRUE(SameBytes(Screen(), opened));

    session->RunStrategy(2);
    TImageDef changed;
    changed.Assign(session->Screen());
    // Revert is itself undoable: it puts the strategy's result in the undo slot before it shows
    // the opened picture, and the next undo fetches it from there.
    Carry(Command::RevertImage);
    EXPECT_TRUE(SameBytes(Screen(), opened));
    Carry(Command::UndoAction);
    EXPECT_TRUE(SameBytes(Screen(), changed)) << "undo after revert brings the strategy back";
}

} // namespace
