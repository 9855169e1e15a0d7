// SPDX-License-Identifier: GPL-3.0-or-later
// The window's part of the commands inside the process: the menus, the dialogs, key routing,
// drops, the full-screen notice, closing, and the timer and the seal of the window's own. The
// rules below the window are tested through the session's commands in tests/session/.

#include "MainWindowFixture.h"
#include "platform/Shell.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QDialog>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const Bgr Black{0, 0, 0};

} // namespace

class WindowCommands : public VeldraWindowTest {
protected:
    void TearDown() override {
        SetFileDialogAnswerer({});
        VeldraWindowTest::TearDown();
    }
};

// The menu item opens through the session with its fade, on the window's timer.
TEST_F(WindowCommands, TheOpenWithTransitionItemFadesInOnTheTimer) {
    auto w = ReadyWindow();
    QApplication::setActiveWindow(w.get());
    Answer(WritePicture(*w, "fade.png", 50, 30));
    w->findChild<QAction*>("VD_FileOpenTrans")->trigger();
    ASSERT_NE(Transition(*w), nullptr);
    EXPECT_EQ(Transition(*w)->Id, 1000);
    EXPECT_TRUE(TransRunning(*w));
    EXPECT_TRUE(TimerOn(*w));
    EXPECT_EQ(TickUntilIdle(*w), 20) << "a one-second fade";
    EXPECT_FALSE(TimerOn(*w)) << "no mode needs the timer afterwards";
}

// The dialogs start where the session says: Save with the quick save's name, folder and format,
// Open with the opened picture.
TEST_F(WindowCommands, TheFileDialogsOfferWhatTheSessionProposes) {
    auto w = WindowWithPicture(60, 40, "photo.jpeg");
    std::string proposedName, proposedFolder, suffix;
    SetFileDialogAnswerer([&](QFileDialog& dialog) -> std::optional<std::string> {
        proposedName = dialog.selectedFiles().value(0).toStdString();
        proposedFolder = dialog.directory().absolutePath().toStdString();
        suffix = dialog.defaultSuffix().toStdString();
        return std::nullopt;
    });
    w->CarryOut(Runs(Command::ImageSave));
    EXPECT_NE(proposedName.find("VD20261215093000.jpeg"), std::string::npos) << proposedName;
    EXPECT_EQ(proposedFolder, env.Folder().Path());
    EXPECT_EQ(suffix, "jpeg");
    w->CarryOut(Runs(Command::OpenImage));
    EXPECT_EQ(proposedName, env.Folder().File("photo.jpeg"));
}

// The seal stamped into saves is the program's own picture, read from its resources through a
// file that does not stay.
TEST_F(WindowCommands, TheSealComesFromTheResourcesAndLeavesNoFile) {
    auto w = WindowWithPicture(60, 40);
    const std::string path = env.Folder().File("saved.bmp");
    ASSERT_TRUE(WriteImage(*w, path));
    EXPECT_TRUE(fs::is_empty(env.TemporaryDir())) << "the seal's file is deleted";
    const std::unique_ptr<TImageDef> saved = Utils(*w).LoadImageFile(path).picture;
    ASSERT_TRUE(saved);
    const int sx = saved->Width - 31 - 30, sy = saved->Height - 82 - 30;
    EXPECT_NE(PixelAt(*saved, sx + 15, sy + 40), Black) << "the seal is in the file";
    EXPECT_EQ(PixelAt(*Work(*w), sx + 15, sy + 40), Black) << "never on screen";
}

TEST_F(WindowCommands, AFourByThreePictureSwitchesToFullScreenWithTheNotice) {
    auto w = WindowWithPicture(80, 60);
    EXPECT_TRUE(FullScreen(*w));
    EXPECT_EQ(clock.slept, 3500u);
    // Opening it again in full screen shows no notice.
    Answer(env.Folder().File("picture.png"));
    w->CarryOut(Runs(Command::OpenImage));
    EXPECT_EQ(clock.slept, 3500u);
}

TEST_F(WindowCommands, ACloseDuringTheNoticeWaitsUntilThePictureIsOpen) {
    auto w = ReadyWindow();
    QApplication::setActiveWindow(w.get());
    Answer(WritePicture(*w, "wide.png", 80, 60));
    // The request arrives while the notice holds the window.
    QCoreApplication::postEvent(w.get(), new QCloseEvent);
    w->CarryOut(Runs(Command::OpenImage));
    ASSERT_NE(Orig(*w), nullptr) << "the open finished with its pictures";
    EXPECT_EQ(w->windowTitle(), "VELDRA Tessival Duvuzizov - wide.png");
    QApplication::processEvents();
    EXPECT_EQ(Orig(*w), nullptr) << "then the window closed";
    EXPECT_EQ(Work(*w), nullptr);
}

TEST_F(WindowCommands, AResizeToTheLaidOutSizeLeavesTheFadeRunning) {
    auto w = WindowWithPicture(60, 40);
    SetUseTrans(*w, true);
    Run(*w).RunStrategy(1);
    ASSERT_TRUE(TransRunning(*w));
    QResizeEvent same(w->size(), w->size());
    QApplication::sendEvent(w.get(), &same);
    EXPECT_TRUE(TransRunning(*w));
    w->resize(w->width() - 10, w->height());
    EXPECT_FALSE(TransRunning(*w)) << "a real change of size stops everything";
}

TEST_F(WindowCommands, AnOpenMenuKeepsItsKeys) {
    auto w = WindowWithPicture(60, 40);
    QMenu* popup = w->findChild<QMenu*>(QStringLiteral("VD_PopUpMenu"));
    popup->popup(QPoint(10, 10));
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    for (const int key : {Qt::Key_Down, Qt::Key_Escape, Qt::Key_Return, Qt::Key_A})
        EXPECT_FALSE(SendKey(*w, key)) << key;
    EXPECT_EQ(ScrollDir(*w), ScrollDirection::None);
    EXPECT_FALSE(FullScreen(*w));
    popup->close();
    EXPECT_TRUE(SendKey(*w, Qt::Key_Escape));
    EXPECT_TRUE(FullScreen(*w));
}

TEST_F(WindowCommands, KeysDeliveredToTheWindowAreItsWhateverTheToolkitThinksActive) {
    auto w = WindowWithPicture(60, 40);
    // A window manager that did not hand activation back after a dialog: no window is active.
    QApplication::setActiveWindow(nullptr);
    EXPECT_TRUE(SendKey(*w, Qt::Key_Escape));
    EXPECT_TRUE(FullScreen(*w));
    // Keys delivered to another window of the program are that window's.
    QWidget other;
    other.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(w->AppEventsMessage(&other, &press));
    // A modal window keeps the keys.
    QDialog dialog(w.get());
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_FALSE(SendKey(*w, Qt::Key_Escape));
    EXPECT_TRUE(FullScreen(*w));
    dialog.hide();
    EXPECT_TRUE(SendKey(*w, Qt::Key_Escape));
    EXPECT_FALSE(FullScreen(*w));
}

TEST_F(WindowCommands, F10StartsTheRandomSlideshowInBothStatesOnceSomethingIsSaved) {
    auto w = WindowWithPicture(60, 40);
    SendKey(*w, Qt::Key_F10);
    EXPECT_FALSE(SlideShowOn(*w)) << "nothing saved yet";
    ASSERT_TRUE(WriteImage(*w, env.Folder().File("saved.png")));
    for (const bool fullScreen : {false, true}) {
        if (fullScreen) w->CarryOut(Runs(Command::FullScrMode));
        ASSERT_EQ(FullScreen(*w), fullScreen);
        EXPECT_TRUE(SendKey(*w, Qt::Key_F10));
        EXPECT_TRUE(SlideShowOn(*w)) << "full screen " << fullScreen;
        Run(*w).StopAll();
    }
}

TEST_F(WindowCommands, APictureFromTheCommandLineOpensAfterTheTitle) {
    StoreSettings(false);
    auto w = MakeWindow();
    const std::string path = WritePicture(*w, "named.png", 60, 40);
    w->OpenAfterTitle(path);
    w->show();
    ASSERT_NE(Title(*w), nullptr);
    EXPECT_EQ(Title(*w)->Width, 1024) << "the title picture, not yet the named one";
    w->EndTitle(nullptr);
    ASSERT_NE(Orig(*w), nullptr);
    EXPECT_EQ(Orig(*w)->Width, 60);
    EXPECT_EQ(w->windowTitle(), "VELDRA Tessival Duvuzizov - named.png");
    EXPECT_EQ(OpenDir(*w), env.Folder().Path());

    auto empty = MakeWindow();
    empty->OpenAfterTitle(env.Folder().File("missing.png"));
    empty->show();
    empty->EndTitle(nullptr);
    EXPECT_EQ(Orig(*empty), nullptr);
    EXPECT_EQ(empty->windowTitle(), "VELDRA Tessival Duvuzizov");
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"The picture could not be opened: " +
                                       env.Folder().File("missing.png") + " (no such file)"});
}

TEST_F(WindowCommands, ADroppedPictureOpensFadingInWhenTransitionsAreOn) {
    auto w = WindowWithPicture(60, 40);
    const std::string path = WritePicture(*w, "dropped.png", 30, 20);
    SetUseTrans(*w, true);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enterWithFile(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enterWithFile);
    EXPECT_TRUE(enterWithFile.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(w->windowTitle(), "VELDRA Tessival Duvuzizov - dropped.png");
    EXPECT_TRUE(TransRunning(*w));

    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(WindowCommands, ClosingWaitsForTheSavesBeingWritten) {
    auto w = WindowWithPicture(60, 40);
    const std::string folder = env.Folder().File("saves");
    fs::create_directories(folder);
    Answer(folder + "/first.png");
    w->CarryOut(Runs(Command::ImageSaveAs));
    SetFileDialogAnswerer({});
    w->CarryOut(Runs(Command::ImageSave));
    const int width = Work(*w)->Width, height = Work(*w)->Height;
    w->VeldraTidy();
    for (const std::string name : {"first.png", "VD20261215093000.png"}) {
        SCOPED_TRACE(name);
        TImageUtils utils;
        const std::unique_ptr<TImageDef> saved = utils.LoadImageFile(folder + "/" + name).picture;
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->Width, width);
        EXPECT_EQ(saved->Height, height);
    }
}

TEST_F(WindowCommands, KeysReachTheirCommands) {
    auto w = WindowWithPicture(60, 40);
    // Two digits within two seconds run a strategy; keypad digits count the same.
    SendKey(*w, Qt::Key_1, Qt::KeypadModifier);
    clock.Advance(1500);
    SendKey(*w, Qt::Key_3, Qt::KeypadModifier);
    EXPECT_EQ(StrategyNo(*w), 13);
    ASSERT_NE(Transition(*w), nullptr);
    EXPECT_EQ(Transition(*w)->Id, 8008);

    // P freezes a running animation and resumes it.
    SendKey(*w, Qt::Key_P);
    EXPECT_TRUE(Paused(*w));
    EXPECT_FALSE(TimerOn(*w));
    SendKey(*w, Qt::Key_P);
    EXPECT_TRUE(TimerOn(*w));

    // Space twice within a second stops everything.
    SendKey(*w, Qt::Key_Space);
    clock.Advance(400);
    SendKey(*w, Qt::Key_Space);
    EXPECT_FALSE(TimerOn(*w));
    EXPECT_EQ(Transition(*w), nullptr);

    // Ctrl+8 switches the seal and says so; T and L flip their switches.
    SendKey(*w, Qt::Key_8, Qt::ControlModifier);
    EXPECT_FALSE(ChopOn(*w));
    EXPECT_EQ(messages.shown.back(), "VELDRA logo off");
    SendKey(*w, Qt::Key_T);
    EXPECT_TRUE(UseTrans(*w));
    EXPECT_TRUE(w->findChild<QAction*>("VDPU_ViewTrans")->isChecked());

    // An arrow key starts an endless mirror scroll.
    SendKey(*w, Qt::Key_Left);
    EXPECT_EQ(ScrollDir(*w), ScrollDirection::Left);
    for (int i = 0; i < 30; ++i)
        w->TimerAction(nullptr);
    EXPECT_TRUE(TimerOn(*w));
    EXPECT_EQ(StrategyNo(*w), 13) << "R would repeat it";
}

// Help > Help... hands the page beside the program to the desktop, and says so when the page is
// missing or no program could be started for it, rather than doing nothing at all.
TEST_F(WindowCommands, HelpSaysWhyThePageCannotBeShown) {
    struct HelpCase {
        const char* what;
        bool installed;
        bool desktopOpens;
        bool asksDesktop;
        const char* message; // a part of the message shown, or null for none
    };
    const std::string page = env.ProgramDir() + "Includes/help.html";
    for (const HelpCase& c : {
             HelpCase{"page shown", true, true, true, nullptr},
             HelpCase{"no program for it", true, false, true, "No program could be started"},
             HelpCase{"page missing", false, true, false, "is missing"},
         }) {
        SCOPED_TRACE(c.what);
        fs::remove_all(env.ProgramDir() + "Includes");
        if (c.installed) {
            fs::create_directories(env.ProgramDir() + "Includes");
            std::ofstream(page) << "<html></html>";
        }
        std::vector<std::string> asked;
        SetShellOpener([&](const std::string& target) {
            asked.push_back(target);
            return c.desktopOpens;
        });
        messages.Clear();
        auto w = ReadyWindow();
        w->findChild<QAction*>("VD_HelpHTML")->trigger();
        SetShellOpener({});
        EXPECT_EQ(asked,
                  c.asksDesktop ? std::vector<std::string>{page} : std::vector<std::string>{});
        if (!c.message) {
            EXPECT_TRUE(messages.shown.empty());
            continue;
        }
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_NE(messages.shown[0].find(c.message), std::string::npos) << messages.shown[0];
        EXPECT_NE(messages.shown[0].find(page), std::string::npos) << messages.shown[0];
    }
}

// A screen reader names the picture area by the program and the opened picture, and finds the
// pop-up menu under the window while it is open (a pop-up is a window of its own, which the
// toolkit lists nowhere by itself).
TEST_F(WindowCommands, ScreenReadersFindThePictureAreaByItsPictureAndThePopupWhileOpen) {
    auto w = ReadyWindow();
    QAccessibleInterface* canvas =
        QAccessible::queryAccessibleInterface(w->findChild<QWidget*>("VeldraCanvas"));
    EXPECT_EQ(canvas->role(), QAccessible::Canvas);
    EXPECT_EQ(canvas->text(QAccessible::Name), QStringLiteral("VELDRA Tessival Duvuzizov"));
    w.reset();
    w = WindowWithPicture(60, 40, "stripes.png");
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w.get());
    canvas = QAccessible::queryAccessibleInterface(w->findChild<QWidget*>("VeldraCanvas"));
    EXPECT_EQ(canvas->text(QAccessible::Name),
              QStringLiteral("VELDRA Tessival Duvuzizov - stripes.png"));

    QMenu* popup = w->findChild<QMenu*>(QStringLiteral("VD_PopUpMenu"));
    const int closedChildren = window->childCount();
    popup->popup(QPoint(10, 10));
    ASSERT_EQ(window->childCount(), closedChildren + 1);
    QAccessibleInterface* listed = window->child(closedChildren);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->object(), popup);
    EXPECT_EQ(listed->role(), QAccessible::PopupMenu);
    EXPECT_EQ(listed->text(QAccessible::Name), QStringLiteral("Menu"));
    EXPECT_EQ(window->indexOfChild(listed), closedChildren);
    popup->close();
    EXPECT_EQ(window->childCount(), closedChildren);
}
