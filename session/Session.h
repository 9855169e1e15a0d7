// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Session: one run of the program below its window. Every command of the program is a method
// here, with the dispatcher that carries out a key's or a menu item's. The rooms it holds keep
// the rest: the pictures and the screen's rebuild (ScreenPictures), the running animation
// (RunningAnimation), the periodic modes with the Space bar's hold and the pause
// (PeriodicModes), the still strategies' supplies (StillComposer), the saves and the seal
// (ScreenSaves) and the digits typed (DigitEntry). The session itself keeps the switches, the
// strategy number, the opened file's name and the folders pictures come from. What only a window
// can do it asks of its SessionHost. The window turns events into these commands; the batch tool
// runs automatic mode through the same object.

#include "animation/ScrollFactory.h"
#include "animation/VDTransition.h"
#include "imagelib/Imgdef.h"
#include "imagelib/LoadResult.h"
#include "platform/Geometry.h"
#include "session/AutoTable.h"
#include "session/Command.h"
#include "session/DigitEntry.h"
#include "session/PeriodicModes.h"
#include "session/PictureSaves.h"
#include "session/RunningAnimation.h"
#include "session/ScreenPictures.h"
#include "session/ScreenSaves.h"
#include "session/SessionHost.h"
#include "session/StillComposer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SourceFolder;
class TImageUtils;

class Session {
public:
    static constexpr int TickMs = 50;

    // utils reads and writes every picture; stencils are the pictures the stencil strategies
    // sample, in the order they are listed.
    Session(SessionHost& host, std::unique_ptr<TImageUtils> utils, TStringList stencils);
    // Waits for the saves still being written.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The switches that outlive a run, as the settings left them.
    struct Switches {
        bool UseTrans = false;
        bool ShowOutlines = true;
        bool UseSaveDir = false;
        bool ChopOn = true;
        bool operator==(const Switches&) const = default;
    };
    void SetSwitches(const Switches& switches);
    Switches CurrentSwitches() const { return switches_; }
    // The folder the open dialog starts in.
    void SetOpenDir(const std::string& folder) { openDir_ = folder; }
    // Second pictures come from folder from now on, as they do from the opened picture's.
    void FollowSourceFolder(const std::string& folder);

    // Opening, reverting, undo.
    void AskAndOpen(bool withTransition);
    // Opens a picture file as an answered open dialog does (faded in when asked). A file that
    // cannot be read leaves everything of the opened picture as it was. Gives the load's result,
    // whose picture, once opened, is the session's (Opened()).
    LoadResult Open(const std::string& fileName, bool withTransition);
    void Revert();
    void Undo();

    // The switches.
    void SwitchTransitions();
    void SwitchOutlines();
    void SwitchSaveFolder();
    void SwitchSeal();

    // Saving what the screen shows; Save asks for a name the first time.
    void Save();
    void SaveAs();
    // Waits for the saves still being written and takes their outcomes.
    void FinishSaves() { saves_.Finish(); }

    // Strategies, animations and the periodic modes.
    // automatic: the shorter, randomly varied form automatic mode runs.
    void RunStrategy(int number, bool automatic = false);
    // The current strategy again; nothing while there is none.
    void RepeatStrategy();
    void StartScroll(ScrollDirection direction);
    void SwitchAutoMode();
    void SwitchQuickMode();
    void StartSlideshow(bool random);
    void StopSlideshow() { modes_.Slides().Stop(); }
    void TapSpace();
    void SwitchPause();
    // Stops the tick, the animation and every mode.
    void StopAll();
    // One 50 ms tick at now, the one clock's tick count (CurrentClock().TickCount()), by which
    // the countdowns and the Space bar's hold go; the commands read the same clock.
    void Tick(std::uint32_t now);

    // The screen.
    void SwitchFullScreen();
    void Minimise();
    // The client area changed size: everything stops and the picture is laid out anew.
    void Resized();
    // Rebuilds the screen picture from the shown one when asked to or when the client size
    // changed; the host's paint calls it.
    void RebuildScreen() { pictures_.RebuildScreen(host_.ClientWidth(), host_.ClientHeight()); }

    // A command, from a key or a menu item; autoRepeat when the window system repeats a held
    // key. The window's own commands (its information windows) are left to it.
    void CarryOut(const KeyAction& action, bool autoRepeat = false);

    // What the automatic mode did at a step, for whoever records it.
    using AutoStepListener = std::function<void(const AutoStepPlan& plan)>;
    void ListenToAutoSteps(AutoStepListener listener) { autoStepListener_ = std::move(listener); }

    // The run's state, read by the window's menus and by tests.
    TImageUtils& Utils() { return *utils_; }
    const TImageDef* Opened() const { return pictures_.Opened(); }
    // The picture shown, with the frame an animation owes it.
    const TImageDef* Shown() { return pictures_.Shown(); }
    // The screen picture: the client area's size, what the host presents.
    const TImageDef* Screen() const { return pictures_.Screen(); }
    const TRect& ScreenRect() const { return pictures_.ScreenRect(); }
    const TImageDef* UndoPicture() const { return pictures_.UndoPicture(); }
    const TImageDef* FadeTarget() const { return pictures_.FadeTarget(); }
    const VDTransition* Animation() const { return animation_.Animation(); }
    bool AnimationRunning() const { return animation_.Running(); }
    // The endless scroll's direction; None when none runs.
    ScrollDirection Scroll() const { return animation_.Scroll(); }
    int StrategyNo() const { return strategyNo_; }
    bool UseTrans() const { return switches_.UseTrans; }
    bool ShowOutlines() const { return switches_.ShowOutlines; }
    bool UseSaveDir() const { return switches_.UseSaveDir; }
    bool ChopOn() const { return switches_.ChopOn; }
    bool FullScreen() const { return fullScreen_; }
    bool AutoMode() const { return modes_.Automatic().Running(); }
    bool QuickMode() const { return modes_.Quick().Running(); }
    bool SlideShow() const { return modes_.Slides().Running(); }
    bool Paused() const { return modes_.Paused(); }
    const std::string& OpenDir() const { return openDir_; }
    const TStringList& Stencils() const { return stills_.Stencils(); }
    const SourceFolder& Sources() const { return *sources_; }
    const PictureSaves& Saves() const { return saves_.Saves(); }

private:
    TRect ClientRect() const { return {0, 0, host_.ClientWidth(), host_.ClientHeight()}; }
    // The one clock's time, for the commands.
    static std::uint32_t Now();
    // The step number every animation starts with (automatic mode's).
    int StepNo() const { return modes_.Automatic().StepNo(); }
    // Turns the tick on; time the tick was off does not count in the periodic modes.
    void StartTicking();
    // Rebuilds the screen picture from the shown one and presents it at once.
    void ShowNow();
    void ShowFullScreenNoticeFor(const TImageDef& picture);
    void Run(bool automatic);
    void StartFade(bool randomize);
    void FadeInOpened();
    void AutoStep();
    void NextSlide();

    SessionHost& host_;
    std::unique_ptr<TImageUtils> utils_;
    std::string openedFileName_;
    ScreenPictures pictures_;
    RunningAnimation animation_{pictures_};
    bool fullScreen_ = false;
    std::string openDir_;
    Switches switches_;
    std::unique_ptr<SourceFolder> sources_;
    StillComposer stills_;
    int strategyNo_ = 0;
    DigitEntry digits_;
    PeriodicModes modes_;
    AutoStepListener autoStepListener_;
    // Last, so that it is destroyed first: its end waits for writes that announce to this.
    ScreenSaves saves_;
};
