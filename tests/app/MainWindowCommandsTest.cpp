// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands end to end inside the process: open, revert, undo, save with the seal,
// the strategy runner, the animation tick, keys and the periodic modes.

#include "MainWindowFixture.h"
#include "platform/Files.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const Bgr Black{0, 0, 0};

bool SameBytes(const TImageDef& a, const TImageDef& b) {
    return FirstDifference(a, b).empty();
}

} // namespace

class WindowCommands : public VeldraWindowTest {
protected:
    void TearDown() override {
        SetFileDialogAnswerer({});
        VeldraWindowTest::TearDown();
    }
};

TEST_F(WindowCommands, OpeningShowsThePictureCentredAndRemembersItsFolder) {
    auto w = WindowWithPicture(60, 40, "small.png");
    ASSERT_NE(Orig(*w), nullptr);
    EXPECT_EQ(w->windowTitle(), "VELDRA Tessival Duvuzizov - small.png");
    EXPECT_EQ(OpenDir(*w), env.Folder().Path());
    EXPECT_EQ(Sources(*w).Folder(), env.Folder().Path());
    EXPECT_EQ(Sources(*w).Pictures().size(), 1u);
    const TRect r = WorkRect(*w);
    EXPECT_EQ(r.Width(), 60);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_EQ(r.left, (w->ClientWidth() - 60) / 2);
}

// Opening a named pipe nobody writes used to wait in open() for ever, and the window with it;
// it is refused at once, as any file that is no picture.
TEST_F(WindowCommands, ANamedPipeIsRefusedAtOnce) {
    auto w = WindowWithPicture(60, 40);
    const std::string fifo = env.Folder().File("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Answer(fifo);
    w->CarryOut(Runs(Command::OpenImage));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"The picture could not be opened: " + fifo +
                                                       " (not a regular file (a pipe))"});
    EXPECT_EQ(w->windowTitle(), "VELDRA Tessival Duvuzizov - picture.png");
}

TEST_F(WindowCommands, ADamagedFileLeavesNoTraceOfItself) {
    auto w = WindowWithPicture(60, 40);
    const std::string opened = env.Folder().File("picture.png");
    const std::string other = env.Folder().File("other");
    fs::create_directories(other);
    const std::string damaged = other + "/damaged.tif";
    std::ofstream(damaged) << "II*\0not really";
    Answer(damaged);
    w->CarryOut(Runs(Command::OpenImage));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"The picture could not be opened: " +
                                                       damaged + " (not a TIFF file)"});
    EXPECT_EQ(w->windowTitle(), "VELDRA Tessival Duvuzizov - picture.png");
    ASSERT_NE(Shown(*w), nullptr);
    EXPECT_EQ(Shown(*w)->Width, 60) << "the previous picture stays on screen";
    EXPECT_EQ(OpenDir(*w), env.Folder().Path());

    // Revert and Save As still speak of the picture that did open.
    w->CarryOut(Runs(Command::RevertImage));
    EXPECT_EQ(w->windowTitle(), "VELDRA Tessival Duvuzizov - picture.png");
    std::string proposedName, proposedFolder;
    SetFileDialogAnswerer([&](QFileDialog& dialog) -> std::optional<std::string> {
        proposedName = dialog.selectedFiles().value(0).toStdString();
        proposedFolder = dialog.directory().absolutePath().toStdString();
        return std::nullopt;
    });
    w->CarryOut(Runs(Command::ImageSaveAs));
    EXPECT_EQ(ExtractFileExt(proposedName), ".png");
    EXPECT_EQ(proposedFolder, env.Folder().Path());
    // And the open dialog offers the opened picture again.
    SetFileDialogAnswerer([&](QFileDialog& dialog) -> std::optional<std::string> {
        proposedName = dialog.selectedFiles().value(0).toStdString();
        return std::nullopt;
    });
    w->CarryOut(Runs(Command::OpenImage));
    EXPECT_EQ(proposedName, opened);
}

TEST_F(WindowCommands, CancellingTheOpenDialogStillStopsEverything) {
    auto w = WindowWithPicture(60, 40);
    w->CarryOut(Runs(Command::AutoModeToggle));
    ASSERT_TRUE(AutoMode(*w));
    Answer("");
    w->CarryOut(Runs(Command::OpenImage));
    EXPECT_FALSE(AutoMode(*w));
    EXPECT_FALSE(TimerOn(*w));
    EXPECT_EQ(Transition(*w), nullptr);
}

TEST_F(WindowCommands, OpenWithTransitionFadesInAndCommitsAClientSizedPicture) {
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
    EXPECT_EQ(Shown(*w)->Width, w->ClientWidth());
    EXPECT_EQ(WorkRect(*w), (TRect{0, 0, w->ClientWidth(), w->ClientHeight()}));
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

TEST_F(WindowCommands, HeldKeysLeaveTheirAnimationRunning) {
    auto w = WindowWithPicture(60, 40);
    SendKey(*w, Qt::Key_Right);
    const VDTransition* scroll = Transition(*w);
    ASSERT_EQ(ScrollDir(*w), ScrollDirection::Right);
    SendKey(*w, Qt::Key_Right, Qt::NoModifier, true);
    EXPECT_EQ(Transition(*w), scroll) << "the repeat did not restart the scroll";
    EXPECT_TRUE(TimerOn(*w));
    SendKey(*w, Qt::Key_Left, Qt::NoModifier, true);
    EXPECT_EQ(ScrollDir(*w), ScrollDirection::Left) << "another key turns it";

    Run(*w).RunStrategy(1);
    SetUseTrans(*w, true);
    SendKey(*w, Qt::Key_R);
    const VDTransition* fade = Transition(*w);
    ASSERT_TRUE(TransRunning(*w));
    SendKey(*w, Qt::Key_R, Qt::NoModifier, true);
    EXPECT_EQ(Transition(*w), fade) << "the fade goes on";
    TickUntilIdle(*w);
    SendKey(*w, Qt::Key_R, Qt::NoModifier, true);
    EXPECT_NE(Transition(*w), nullptr) << "once it has ended, the held key runs the next one";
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

TEST_F(WindowCommands, UndoAndRevertStepBackOneLevel) {
    auto w = WindowWithPicture(60, 40);
    TImageDef opened;
    opened.Assign(Work(*w));
    const TRect openedRect = WorkRect(*w);

    Run(*w).RunStrategy(1);
    EXPECT_FALSE(SameBytes(*Work(*w), opened));
    EXPECT_EQ(WorkRect(*w), (TRect{0, 0, w->ClientWidth(), w->ClientHeight()}));
    w->CarryOut(Runs(Command::UndoAction));
    EXPECT_TRUE(SameBytes(*Work(*w), opened));
    EXPECT_EQ(WorkRect(*w), openedRect);
    EXPECT_EQ(Undo(*w), nullptr);
    w->CarryOut(Runs(Command::UndoAction)); // nothing left to undo
    EXPECT_TRUE(SameBytes(*Work(*w), opened));

    Run(*w).RunStrategy(2);
    TImageDef changed;
    changed.Assign(Work(*w));
    w->CarryOut(Runs(Command::RevertImage));
    EXPECT_TRUE(SameBytes(*Work(*w), opened));
    w->CarryOut(Runs(Command::UndoAction));
    EXPECT_TRUE(SameBytes(*Work(*w), changed)) << "undo after revert brings the strategy back";
}

TEST_F(WindowCommands, StrategyNumbersOutsideTheTableChangeNothing) {
    auto w = WindowWithPicture(60, 40);
    TImageDef before;
    before.Assign(Work(*w));
    for (int number : {0, 15, 99}) {
        Run(*w).RunStrategy(number);
        EXPECT_TRUE(SameBytes(*Work(*w), before)) << number;
        EXPECT_EQ(Undo(*w), nullptr) << number;
    }
}

TEST_F(WindowCommands, EveryStrategyRunsFromTheMenusAndCanBeUndone) {
    auto w = WindowWithPicture(90, 70);
    fs::create_directories(env.ProgramDir() + "Stencils");
    for (int number = 1; number <= 14; ++number) {
        SCOPED_TRACE(number);
        Run(*w).StopAll();
        TImageDef before;
        before.Assign(Work(*w));
        w->CarryOut({Command::NumberedStrategy, ScrollDirection::None, number});
        EXPECT_EQ(StrategyNo(*w), number);
        TickUntilIdle(*w, 50); // the animated ones are cut short after a few frames
        w->CarryOut(Runs(Command::UndoAction));
        EXPECT_TRUE(SameBytes(*Work(*w), before));
    }
}

TEST_F(WindowCommands, WithTransitionsOnAStrategyFadesToItsExactResult) {
    auto w = WindowWithPicture(60, 40);
    SetUseTrans(*w, true);
    Run(*w).RunStrategy(3);
    ASSERT_TRUE(TransRunning(*w));
    TImageDef result;
    result.Assign(Trans(*w));
    EXPECT_EQ(TickUntilIdle(*w), 20);
    EXPECT_TRUE(SameBytes(*Shown(*w), result));
}

TEST_F(WindowCommands, AnimatedStrategiesRunOnTheTimerAndCommitTheirLastFrame) {
    auto w = WindowWithPicture(60, 40);
    for (auto [number, id] : {std::pair{4, 8000}, std::pair{13, 8008}}) {
        Run(*w).RunStrategy(number, true); // the short random form
        ASSERT_NE(Transition(*w), nullptr);
        EXPECT_EQ(Transition(*w)->Id, id);
        EXPECT_TRUE(TimerOn(*w));
        const int ticks = TickUntilIdle(*w);
        EXPECT_GE(ticks, 100);
        EXPECT_LE(ticks, 300);
        EXPECT_TRUE(SameBytes(*Shown(*w), *Work(*w)));
    }
}

TEST_F(WindowCommands, SavingStampsTheSealIntoTheFileOnly) {
    auto w = WindowWithPicture(60, 40);
    const std::string path = env.Folder().File("saved.bmp");
    ASSERT_TRUE(WriteImage(*w, path));
    EXPECT_TRUE(fs::is_empty(env.TemporaryDir())) << "the seal's file is deleted";
    TImageDef* saved = nullptr;
    int scale = 0;
    ASSERT_TRUE(Utils(*w).LoadImageFile(path, saved, scale, 0, 0));
    std::unique_ptr<TImageDef> owner(saved);
    const int sx = saved->Width - 31 - 30, sy = saved->Height - 82 - 30;
    EXPECT_NE(PixelAt(*saved, sx + 15, sy + 40), Black) << "the seal is in the file";
    EXPECT_EQ(PixelAt(*saved, sx - 1, sy - 1), PixelAt(*Work(*w), sx - 1, sy - 1));
    EXPECT_EQ(PixelAt(*Work(*w), sx + 15, sy + 40), Black) << "never on screen";
    EXPECT_EQ(Saved(*w), TStringList{path});
    EXPECT_EQ(LastSaveDir(*w), env.Folder().Path());

    Run(*w).SwitchSeal();
    ASSERT_TRUE(WriteImage(*w, path));
    TImageDef* plain = nullptr;
    ASSERT_TRUE(Utils(*w).LoadImageFile(path, plain, scale, 0, 0));
    std::unique_ptr<TImageDef> plainOwner(plain);
    EXPECT_TRUE(SameBytes(*plain, *Work(*w)));
    EXPECT_EQ(Saved(*w).size(), 2u) << "repeats are kept";
}

TEST_F(WindowCommands, QuickSaveAsksOnceThenWritesTimeStampedNames) {
    auto w = WindowWithPicture(60, 40);
    const std::string folder = env.Folder().File("out");
    fs::create_directories(folder);
    std::string proposed;
    SetFileDialogAnswerer([&](QFileDialog& dialog) -> std::optional<std::string> {
        proposed = dialog.selectedFiles().value(0).toStdString();
        return folder + "/first.png";
    });
    w->CarryOut(Runs(Command::ImageSave));
    Run(*w).FinishSaves();
    EXPECT_NE(proposed.find("VD20261215093000.png"), std::string::npos) << proposed;
    EXPECT_EQ(SaveExt(*w), ".png");
    SetFileDialogAnswerer([](QFileDialog&) -> std::optional<std::string> {
        ADD_FAILURE() << "quick save asked again";
        return std::nullopt;
    });
    // Saves within one second share their time stamp; none replaces another.
    w->CarryOut(Runs(Command::ImageSave));
    w->CarryOut(Runs(Command::ImageSave));
    w->CarryOut(Runs(Command::ImageSave));
    Run(*w).FinishSaves();
    const std::string quick = folder + "/VD20261215093000";
    const TStringList expected{folder + "/first.png", quick + ".png", quick + "-2.png",
                               quick + "-3.png"};
    EXPECT_EQ(Saved(*w), expected);
    for (const std::string& path : expected)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WindowCommands, SaveAsProposesTheWholeExtensionOfTheOpenedPicture) {
    struct Case {
        const char* opened;
        const char* typedName; // what the user types, before the dialog adds its suffix
        const char* written;
    };
    for (const Case& c :
         {Case{"photo.jpeg", "name", "name.jpeg"}, Case{"scan.tiff", "name", "name.tiff"},
          Case{"shot.PNG", "name", "name.PNG"}}) {
        SCOPED_TRACE(c.opened);
        auto w = WindowWithPicture(60, 40, c.opened);
        SetFileDialogAnswerer([&](QFileDialog& dialog) -> std::optional<std::string> {
            return env.Folder().File(c.typedName) + "." + dialog.defaultSuffix().toStdString();
        });
        w->CarryOut(Runs(Command::ImageSaveAs));
        Run(*w).FinishSaves();
        const std::string written = env.Folder().File(c.written);
        EXPECT_TRUE(fs::exists(written));
        EXPECT_EQ(Saved(*w), TStringList{written});
        EXPECT_EQ(SaveExt(*w), ExtractFileExt(written));
        fs::remove(written);
    }
}

TEST_F(WindowCommands, AFailedSaveAsKeepsWhatTheNextQuickSaveUses) {
    auto w = WindowWithPicture(60, 40);
    const std::string folder = env.Folder().File("saves");
    fs::create_directories(folder);
    Answer(folder + "/first.bmp");
    w->CarryOut(Runs(Command::ImageSaveAs));
    Run(*w).FinishSaves();
    ASSERT_EQ(SaveExt(*w), ".bmp");

    // A name no writer knows, then a folder that does not exist: each gives one message and
    // changes neither the extension nor the folder of quick saves.
    for (const std::string& chosen :
         {env.Folder().File("other/name.gif"), env.Folder().File("missing/name.png")}) {
        SCOPED_TRACE(chosen);
        messages.Clear();
        Answer(chosen);
        w->CarryOut(Runs(Command::ImageSaveAs));
        Run(*w).FinishSaves();
        EXPECT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown.at(0).rfind("The picture could not be saved as " + chosen, 0), 0u)
            << messages.shown.at(0);
        EXPECT_EQ(SaveExt(*w), ".bmp");
        EXPECT_EQ(LastSaveDir(*w), folder);
    }
    SetFileDialogAnswerer({});
    w->CarryOut(Runs(Command::ImageSave));
    Run(*w).FinishSaves();
    EXPECT_TRUE(fs::exists(folder + "/VD20261215093000.bmp"));
}

TEST_F(WindowCommands, AFailedWriteGivesOneMessage) {
    auto w = WindowWithPicture(60, 40);
    // A name that leads to a full device: the codecs find the failure while writing.
    const std::string jpeg = env.Folder().File("full.jpg"), png = env.Folder().File("full.png");
    fs::create_symlink("/dev/full", jpeg);
    fs::create_symlink("/dev/full", png);
    Answer(jpeg);
    w->CarryOut(Runs(Command::ImageSaveAs));
    Run(*w).FinishSaves();
    EXPECT_EQ(messages.errors.size(), 1u) << "the JPEG library's own box";
    EXPECT_TRUE(messages.shown.empty());

    messages.Clear();
    Answer(png);
    w->CarryOut(Runs(Command::ImageSaveAs));
    Run(*w).FinishSaves();
    EXPECT_TRUE(messages.errors.empty());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"The picture could not be saved as " + png});
    EXPECT_TRUE(Saved(*w).empty());
}

TEST_F(WindowCommands, SavesAreWrittenBesideTheWindowInOrderAndListedOnceWhole) {
    auto w = WindowWithPicture(60, 40);
    const std::string folder = env.Folder().File("saves");
    fs::create_directories(folder);
    // A pipe holds the first write until the test reads it; the window goes on meanwhile.
    const std::string held = folder + "/held.bmp";
    ASSERT_EQ(::mkfifo(held.c_str(), 0600), 0);
    Answer(held);
    w->CarryOut(Runs(Command::ImageSaveAs));
    SetFileDialogAnswerer({});
    // Quick saves asked for meanwhile go to the same folder and wait their turn.
    w->CarryOut(Runs(Command::ImageSave));
    w->CarryOut(Runs(Command::ImageSave));
    QApplication::processEvents();
    EXPECT_TRUE(Saved(*w).empty()) << "a file joins the list only once it is whole";
    EXPECT_FALSE(fs::exists(folder + "/VD20261215093000.bmp"));

    std::ifstream reader(held, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(reader), {}};
    Run(*w).FinishSaves();
    const std::string quick = folder + "/VD20261215093000";
    EXPECT_EQ(Saved(*w), (TStringList{held, quick + ".bmp", quick + "-2.bmp"}));
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(bytes.size(), fs::file_size(quick + ".bmp"));
    EXPECT_TRUE(messages.shown.empty());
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
        TImageDef* saved = nullptr;
        int scale = 0;
        TImageUtils utils("test");
        ASSERT_TRUE(utils.LoadImageFile(folder + "/" + name, saved, scale, 0, 0));
        std::unique_ptr<TImageDef> owner(saved);
        EXPECT_EQ(saved->Width, width);
        EXPECT_EQ(saved->Height, height);
    }
}

TEST_F(WindowCommands, AFailedSaveSaysSoAndChangesNoListAndNoFolder) {
    auto w = WindowWithPicture(60, 40);
    EXPECT_FALSE(WriteImage(*w, env.Folder().File("missing/folder/x.png")));
    EXPECT_TRUE(Saved(*w).empty());
    EXPECT_TRUE(LastSaveDir(*w).empty());

    // A quick save into the folder of the last save, which has gone meanwhile.
    const std::string folder = env.Folder().File("gone");
    fs::create_directories(folder);
    Answer(folder + "/first.png");
    w->CarryOut(Runs(Command::ImageSave));
    Run(*w).FinishSaves();
    ASSERT_EQ(Saved(*w), TStringList{folder + "/first.png"});
    fs::remove_all(folder);
    messages.Clear();
    w->CarryOut(Runs(Command::ImageSave));
    Run(*w).FinishSaves();
    EXPECT_EQ(messages.shown, std::vector<std::string>{"The picture could not be saved as " +
                                                       folder + "/VD20261215093000.png"});
    EXPECT_EQ(Saved(*w), TStringList{folder + "/first.png"});
    EXPECT_EQ(LastSaveDir(*w), folder);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(WindowCommands, WithSaveFolderOnTheFirstSaveBecomesTheSourceFolder) {
    auto w = WindowWithPicture(60, 40);
    const std::string folder = env.Folder().File("saves");
    fs::create_directories(folder);
    w->CarryOut(Runs(Command::UseSaveToggle));
    ASSERT_TRUE(WriteImage(*w, folder + "/a.png"));
    EXPECT_EQ(Sources(*w).Folder(), folder);
    EXPECT_EQ(Sources(*w).Pictures(), TStringList{folder + "/a.png"});
    ASSERT_TRUE(WriteImage(*w, folder + "/b.png"));
    EXPECT_EQ(Sources(*w).Pictures(), (TStringList{folder + "/a.png", folder + "/b.png"}));

    // Opening a picture elsewhere keeps the save folder; switching the setting off follows the
    // folder of the opened picture again.
    const std::string elsewhere = env.Folder().File("elsewhere");
    fs::create_directories(elsewhere);
    Answer(WritePicture(*w, "elsewhere/c.png", 60, 40));
    w->CarryOut(Runs(Command::OpenImage));
    EXPECT_EQ(OpenDir(*w), elsewhere);
    EXPECT_EQ(Sources(*w).Folder(), folder);
    w->CarryOut(Runs(Command::UseSaveToggle));
    EXPECT_EQ(Sources(*w).Folder(), elsewhere);
    EXPECT_EQ(Sources(*w).Pictures(), TStringList{elsewhere + "/c.png"});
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

TEST_F(WindowCommands, ASpaceTapHoldsTheTickForTwoSeconds) {
    auto w = WindowWithPicture(60, 40);
    Run(*w).RunStrategy(4);
    TImageDef frame;
    SendKey(*w, Qt::Key_Space);
    frame.Assign(Work(*w));
    clock.Advance(2000);
    w->TimerAction(nullptr);
    EXPECT_TRUE(SameBytes(*Work(*w), frame)) << "held";
    clock.Advance(1);
    w->TimerAction(nullptr);
    EXPECT_FALSE(SameBytes(*Work(*w), frame)) << "running again";
}

TEST_F(WindowCommands, SlideshowShowsSavedPicturesInOrderAndSkipsMissingOnes) {
    auto w = WindowWithPicture(60, 40);
    w->CarryOut(Runs(Command::SlidesSaved));
    EXPECT_EQ(messages.shown.back(), "No images have been saved for the Slideshow!");
    EXPECT_FALSE(SlideShowOn(*w));

    for (const char* name : {"s0.png", "s1.png", "s2.png"})
        ASSERT_TRUE(WriteImage(*w, env.Folder().File(name)));
    fs::remove(env.Folder().File("s1.png"));
    w->CarryOut(Runs(Command::SlidesSaved));
    EXPECT_TRUE(SlideShowOn(*w));
    EXPECT_EQ(w->windowTitle(), "VELDRA Tessival Duvuzizov - s0.png");
    std::vector<std::string> captions;
    for (int slide = 0; slide < 3; ++slide) {
        for (int t = 0; t < 80; ++t)
            TimerTick(*w); // 4000 ms
        captions.push_back(w->windowTitle().toStdString());
    }
    EXPECT_EQ(captions[0], "VELDRA Tessival Duvuzizov - s0.png") << "s1 is gone: no change";
    EXPECT_EQ(captions[1], "VELDRA Tessival Duvuzizov - s2.png");
    EXPECT_EQ(captions[2], "VELDRA Tessival Duvuzizov - s0.png");
}

TEST_F(WindowCommands, AutomaticModeComposesWithTransitionsAndPutsTheSwitchBack) {
    {
        auto empty = ReadyWindow();
        empty->CarryOut(Runs(Command::AutoModeToggle));
        EXPECT_FALSE(AutoMode(*empty)) << "refused without a picture";
    }
    auto w = WindowWithPicture(60, 40);
    fs::create_directories(env.ProgramDir() + "Stencils");
    ASSERT_FALSE(UseTrans(*w));
    w->CarryOut(Runs(Command::AutoModeToggle));
    EXPECT_TRUE(AutoMode(*w));
    EXPECT_TRUE(UseTrans(*w));
    // Several steps: each animation, then 3000 ms of rest.
    for (int i = 0; i < 3000; ++i)
        TimerTick(*w);
    EXPECT_TRUE(TimerOn(*w));
    w->CarryOut(Runs(Command::AutoModeToggle));
    EXPECT_FALSE(AutoMode(*w));
    EXPECT_FALSE(UseTrans(*w));
}

TEST_F(WindowCommands, QuickModeRepeatsTheStrategyEveryTwoSeconds) {
    auto w = WindowWithPicture(60, 40);
    Run(*w).SwitchQuickMode();
    EXPECT_FALSE(QuickMode(*w)) << "no strategy chosen yet";
    Run(*w).RunStrategy(1);
    Run(*w).SwitchQuickMode();
    EXPECT_TRUE(QuickMode(*w));
    TImageDef first;
    first.Assign(Work(*w));
    clock.seconds += 1; // a new second gives new random offsets
    for (int t = 0; t < 40; ++t)
        TimerTick(*w);
    EXPECT_FALSE(SameBytes(*Work(*w), first));
}

TEST_F(WindowCommands, QuickModeCountsItsTwoSecondsOnlyOnceTheFadeHasEnded) {
    auto w = WindowWithPicture(60, 40);
    Run(*w).RunStrategy(1);
    SetUseTrans(*w, true);
    Run(*w).SwitchQuickMode();
    ASSERT_TRUE(TransRunning(*w)) << "the first repeat fades in at once";
    EXPECT_EQ(TickUntilIdle(*w), 20);
    // The tick that ended the fade already counted; 39 more make the two seconds.
    int ticks = 0;
    while (!TransRunning(*w) && ticks < 100) {
        TimerTick(*w);
        ++ticks;
    }
    EXPECT_EQ(ticks, 39);
    EXPECT_TRUE(QuickMode(*w));
}

// However a running scroll is stopped, the picture is then its last frame or what the stopping
// command put in its place: the frame owed to the picture while the scroll runs never lands on
// it later.
TEST_F(WindowCommands, AStoppedScrollLeavesItsLastFrameOrWhatTheCommandShows) {
    const auto copy = [](const TImageDef& picture) {
        auto c = std::make_unique<TImageDef>();
        c->Assign(&picture);
        return c;
    };
    // Each stops the scroll and returns the picture the window must then hold.
    using Stop = std::function<std::unique_ptr<TImageDef>(TVeldraWind&, const TImageDef&)>;
    const std::pair<const char*, Stop> cases[] = {
        {"Esc",
         [&](TVeldraWind& w, const TImageDef& frame) {
             SendKey(w, Qt::Key_Escape);
             return copy(frame);
         }},
        {"an open that fails",
         [&](TVeldraWind& w, const TImageDef& frame) {
             Answer(env.Folder().File("missing.png"));
             w.CarryOut(Runs(Command::OpenImage));
             return copy(frame);
         }},
        {"an open",
         [&](TVeldraWind& w, const TImageDef&) {
             Answer(WritePicture(w, "other.png", 30, 20));
             w.CarryOut(Runs(Command::OpenImage));
             return copy(*Orig(w));
         }},
        {"undo",
         [&](TVeldraWind& w, const TImageDef&) {
             auto undone = copy(*Undo(w));
             w.CarryOut(Runs(Command::UndoAction));
             return undone;
         }},
    };
    for (const auto& [command, stop] : cases) {
        auto w = WindowWithPicture(60, 40);
        Run(*w).RunStrategy(1); // something to undo
        SendKey(*w, Qt::Key_Right);
        for (int i = 0; i < 3; ++i)
            w->TimerAction(nullptr);
        const auto frame = copy(*Work(*w));
        const auto wanted = stop(*w, *frame);
        SetFileDialogAnswerer({});
        EXPECT_EQ(ScrollDir(*w), ScrollDirection::None) << command;
        ASSERT_NE(Shown(*w), nullptr) << command;
        EXPECT_EQ(FirstDifference(*Shown(*w), *wanted), "") << command;
    }
}
