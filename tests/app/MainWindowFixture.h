// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window in-process, on Qt's offscreen platform, with the fake clock, recorded message
// boxes, a temporary settings file and a temporary program folder. The fixture is the window's
// driven through its commands and the session below it, and read through the session's state
// and its components' names.

#include "app/ImgDlgs.h"
#include "app/VDWind.h"
#include "imagelib/Imgdef.h"
#include "imagelib/Imgutils.h"
#include "platform/SettingsStore.h"
#include "platform/SourceFolder.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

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
    static const TImageDef* Title(TVeldraWind& w) { return w.TitlePicture(); }
    // The run below the window, which the tests drive and read through its commands.
    static Session& Run(TVeldraWind& w) { return *w.RunSession(); }
    static const TImageDef* Orig(TVeldraWind& w) {
        return w.RunSession() ? w.RunSession()->Opened() : nullptr;
    }
    static const TImageDef* Shown(TVeldraWind& w) {
        return w.RunSession() ? w.RunSession()->Shown() : nullptr;
    }
    static const TImageDef* Work(TVeldraWind& w) {
        return w.RunSession() ? w.RunSession()->Screen() : nullptr;
    }
    static TImageDef* WorkToChange(TVeldraWind& w) { return const_cast<TImageDef*>(Work(w)); }
    static const TRect& WorkRect(TVeldraWind& w) { return Run(w).ScreenRect(); }
    static bool FullScreen(TVeldraWind& w) { return Run(w).FullScreen(); }
    static const std::string& OpenDir(TVeldraWind& w) { return Run(w).OpenDir(); }
    static const TStringList* StencilList(TVeldraWind& w) {
        return w.RunSession() ? &w.RunSession()->Stencils() : nullptr;
    }
    static bool UseTrans(TVeldraWind& w) { return Run(w).UseTrans(); }
    static void SetUseTrans(TVeldraWind& w, bool on) {
        if (Run(w).UseTrans() != on) Run(w).SwitchTransitions();
    }
    static bool ShowOutlines(TVeldraWind& w) { return Run(w).ShowOutlines(); }
    static bool ChopOn(TVeldraWind& w) { return Run(w).ChopOn(); }
    static const TImageDef* Undo(TVeldraWind& w) { return Run(w).UndoPicture(); }
    static const TImageDef* Trans(TVeldraWind& w) { return Run(w).FadeTarget(); }
    static const VDTransition* Transition(TVeldraWind& w) { return Run(w).Animation(); }
    static bool TransRunning(TVeldraWind& w) { return Run(w).AnimationRunning(); }
    static ScrollDirection ScrollDir(TVeldraWind& w) { return Run(w).Scroll(); }
    static int StrategyNo(TVeldraWind& w) { return Run(w).StrategyNo(); }
    static const TStringList& Saved(TVeldraWind& w) { return Run(w).Saves().Saved(); }
    static const std::string& LastSaveDir(TVeldraWind& w) { return Run(w).Saves().LastSaveDir(); }
    static const std::string& SaveExt(TVeldraWind& w) { return Run(w).Saves().SaveExt(); }
    static const SourceFolder& Sources(TVeldraWind& w) { return Run(w).Sources(); }
    static bool UseSaveDir(TVeldraWind& w) { return Run(w).UseSaveDir(); }
    static bool AutoMode(TVeldraWind& w) { return Run(w).AutoMode(); }
    static bool QuickMode(TVeldraWind& w) { return Run(w).QuickMode(); }
    static bool SlideShowOn(TVeldraWind& w) { return Run(w).SlideShow(); }
    static bool Paused(TVeldraWind& w) { return Run(w).Paused(); }
    static bool TimerOn(TVeldraWind& w) { return w.findChild<QTimer*>("VD_Timer")->isActive(); }
    static TImageUtils& Utils(TVeldraWind& w) { return Run(w).Utils(); }
    // Saves as the window does and waits for the file; true when it joined the saved list. A
    // name whose format is written becomes the quick saves' folder and format, as Save As does.
    static bool WriteImage(TVeldraWind& w, const std::string& name) {
        const std::size_t before = Saved(w).size();
        Answer(name);
        w.CarryOut(Runs(Command::ImageSaveAs));
        SetFileDialogAnswerer({});
        Run(w).FinishSaves();
        return Saved(w).size() > before;
    }
    // One tick of the window's timer, 50 ms after the one before on the fake clock.
    void TimerTick(TVeldraWind& w) {
        clock.Advance(Session::TickMs);
        w.TimerAction(nullptr);
    }
    // Ticks until the running animation has ended (at most limit ticks); returns the count.
    int TickUntilIdle(TVeldraWind& w, int limit = 10000) {
        int n = 0;
        while (TransRunning(w) && n < limit) {
            TimerTick(w);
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
        w->CarryOut(Runs(Command::OpenImage));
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
