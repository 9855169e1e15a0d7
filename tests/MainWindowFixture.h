// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window in-process, on Qt's offscreen platform, with the fake clock, recorded message
// boxes, a temporary settings file and a temporary program folder. The fixture is the window's
// friend: it reads and sets the run's state for the tests, through the window's small objects
// (SourceFolder, Countdown) and its components' names where it can.

#include "ImgDlgs.h"
#include "Imgdef.h"
#include "Imgutils.h"
#include "PictureTools.h"
#include "SettingsStore.h"
#include "SourceFolder.h"
#include "TestDoubles.h"
#include "VDWind.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class VeldraWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.ticks = 5000;
        // A home of the test's own, without a pictures folder until a test makes one.
        savedHome = qgetenv("HOME");
        std::filesystem::create_directories(Home());
        qputenv("HOME", QByteArray::fromStdString(Home()));
    }
    void TearDown() override { qputenv("HOME", savedHome); }

    std::string Home() const { return env.Folder().File("home"); }

    // Settings as a previous run left them; ShowStart off keeps the quick-start window away.
    void StoreSettings(bool showStart, const std::string& openDir = "") {
        SettingsStore store;
        ASSERT_TRUE(store.OpenKey("software/VELDRA", true));
        store.WriteInteger("ShowStart", showStart ? 1 : 0);
        if (!openDir.empty()) store.WriteString("OpenDir", openDir);
    }

    std::unique_ptr<TVeldraWind> MakeWindow() {
        auto w = std::make_unique<TVeldraWind>();
        w->resize(640, 480);
        return w;
    }

    // A shown window whose title display is over.
    std::unique_ptr<TVeldraWind> ReadyWindow() {
        StoreSettings(false);
        auto w = MakeWindow();
        w->show();
        w->EndTitle(nullptr);
        QApplication::processEvents();
        return w;
    }

    // Returns whether the window took the key.
    bool SendKey(TVeldraWind& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                 bool autoRepeat = false) {
        QKeyEvent press(QEvent::KeyPress, key, mods, QString(), autoRepeat);
        return w.AppEventsMessage(&w, &press);
    }

    // The window's timers, found by their names as any component is.
    static QTimer* TitleTimer(TVeldraWind& w) { return w.findChild<QTimer*>("TitleTimer"); }
    static TImageDef* Orig(TVeldraWind& w) { return w.OrigImage; }
    static TImageDef*& Shown(TVeldraWind& w) {
        w.SettleShownImage();
        return w.ShownImage;
    }
    static TImageDef* Work(TVeldraWind& w) { return w.WorkImage; }
    static const TRect& WorkRect(TVeldraWind& w) { return w.WorkRect; }
    static void ShowNow(TVeldraWind& w) { w.ShowNow(); }
    static bool FullScreen(TVeldraWind& w) { return w.FullScreen; }
    static const std::string& OpenDir(TVeldraWind& w) { return w.OpenDir; }
    static const TStringList* StencilList(TVeldraWind& w) { return w.StencilList.get(); }
    static bool& UseTrans(TVeldraWind& w) { return w.UseTrans; }
    static bool& ShowOutlines(TVeldraWind& w) { return w.ShowOutlines; }
    static bool& ShowStart(TVeldraWind& w) { return w.ShowStart; }

    static TImageDef* Undo(TVeldraWind& w) { return w.UndoImage; }
    static TImageDef* Trans(TVeldraWind& w) { return w.TransImage; }
    static VDTransition* Transition(TVeldraWind& w) { return w.CurTransition.get(); }
    static bool TransRunning(TVeldraWind& w) { return w.TransRunning; }
    static char ScrollDir(TVeldraWind& w) { return w.ScrollDir; }
    static int& StrategyNo(TVeldraWind& w) { return w.StrategyNo; }
    static const TStringList& Saved(TVeldraWind& w) { return *w.SavedList; }
    static const std::string& LastSaveDir(TVeldraWind& w) { return w.LastSaveDir; }
    static const std::string& SaveExt(TVeldraWind& w) { return w.SaveExt; }
    static const SourceFolder& Sources(TVeldraWind& w) { return *w.Sources; }
    static bool& ChopOn(TVeldraWind& w) { return w.ChopOn; }
    static bool& UseSaveDir(TVeldraWind& w) { return w.UseSaveDir; }
    static bool AutoMode(TVeldraWind& w) { return w.AutoMode.Running(); }
    static bool QuickMode(TVeldraWind& w) { return w.QuickMode.Running(); }
    static bool SlideShowOn(TVeldraWind& w) { return w.SlideShow.Running(); }
    static bool Paused(TVeldraWind& w) { return w.Paused; }
    static bool TimerOn(TVeldraWind& w) { return w.findChild<QTimer*>("VD_Timer")->isActive(); }
    static TImageUtils& Utils(TVeldraWind& w) { return *w.ImgUtils; }
    static void RunStrategy(TVeldraWind& w, bool automatic) { w.RunStrategy(automatic); }
    // Saves as the window does and waits for the file; true when it joined the saved list.
    static bool WriteImage(TVeldraWind& w, const std::string& name) {
        const std::size_t before = w.SavedList->size();
        w.WriteImage(name);
        w.FinishSaves();
        return w.SavedList->size() > before;
    }
    // Ticks until the running animation has ended (at most limit ticks); returns the count.
    static int TickUntilIdle(TVeldraWind& w, int limit = 10000) {
        int n = 0;
        while (w.TransRunning && n < limit) {
            w.TimerAction(nullptr);
            ++n;
        }
        return n;
    }

    // A shown, active window with a picture of the given size opened from a file.
    std::unique_ptr<TVeldraWind> WindowWithPicture(int width, int height,
                                                   const std::string& name = "picture.png") {
        auto w = ReadyWindow();
        QApplication::setActiveWindow(w.get());
        const std::string path = WritePicture(*w, name, width, height);
        Answer(path);
        w->OpenImage(nullptr);
        SetFileDialogAnswerer({});
        return w;
    }

    // A picture file of coloured stripes in the test's folder.
    std::string WritePicture(TVeldraWind& w, const std::string& name, int width, int height) {
        auto pic = MakePicture(width, height, [](int x, int y) {
            return Bgr{std::uint8_t(x * 5), std::uint8_t(y * 7), std::uint8_t((x + y) * 3)};
        });
        const std::string path = env.Folder().File(name);
        EXPECT_TRUE(Utils(w).SaveImageFile(path, pic.get()));
        return path;
    }

    // The file dialogs answer with path (or Cancel when empty) without a person.
    static void Answer(const std::string& path) {
        SetFileDialogAnswerer([path](QFileDialog&) -> std::optional<std::string> {
            if (path.empty()) return std::nullopt;
            return path;
        });
    }

    TempEnvironment env;
    QByteArray savedHome;
    FakeClock clock;
    RecordingMessages messages;
};
