// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Session: one run of the program below its window. It owns the pictures (the opened one, the
// screen picture and the one it shows, undo, the target of a fade, the seal), the running
// animation, the strategy number and the digits typed for it, the three periodic modes and the
// 50 ms tick, the saves and the folders pictures come from. Every command of the program is a
// method here; what only a window can do it asks of its SessionHost. The window turns events
// into these commands; the batch tool runs automatic mode through the same object.

#include "animation/VDTransition.h"
#include "imagelib/Imgdef.h"
#include "imagelib/LoadResult.h"
#include "platform/Geometry.h"
#include "session/AutoTable.h"
#include "session/Command.h"
#include "session/Countdown.h"
#include "session/DigitEntry.h"
#include "session/PictureSaves.h"
#include "session/SessionHost.h"
#include "session/SpaceTap.h"
#include "strategies/CTStrategy.h"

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
    Switches CurrentSwitches() const;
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
    void FinishSaves();

    // Strategies, animations and the periodic modes.
    // automatic: the shorter, randomly varied form automatic mode runs.
    void RunStrategy(int number, bool automatic = false);
    // The current strategy again; nothing while there is none.
    void RepeatStrategy();
    void StartScroll(char direction);
    void SwitchAutoMode();
    void SwitchQuickMode();
    void StartSlideshow(bool random);
    void StopSlideshow();
    void TapSpace();
    void SwitchPause();
    // Stops the tick, the animation and every mode.
    void StopAll();
    // One 50 ms tick.
    void Tick();

    // The screen.
    void SwitchFullScreen();
    void Minimise();
    // The client area changed size: everything stops and the picture is laid out anew.
    void Resized();
    // Rebuilds the screen picture from the shown one when asked to or when the client size
    // changed; the host's paint calls it.
    void RebuildScreen();

    // A command, from a key or a menu item; autoRepeat when the window system repeats a held
    // key. The window's own commands (its information windows) are left to it.
    void CarryOut(const KeyAction& action, bool autoRepeat = false);

    // What the automatic mode did at a step, for whoever records it.
    using AutoStepListener = std::function<void(const AutoStepPlan& plan)>;
    void ListenToAutoSteps(AutoStepListener listener) { autoStepListener_ = std::move(listener); }

    // The run's state, read by the window's menus and by tests.
    TImageUtils& Utils() { return *utils_; }
    const TImageDef* Opened() const { return origImage_.get(); }
    // The picture shown, with the frame an animation owes it.
    const TImageDef* Shown();
    // The screen picture: the client area's size, what the host presents.
    const TImageDef* Screen() const { return workImage_.get(); }
    const TRect& ScreenRect() const { return workRect_; }
    const TImageDef* UndoPicture() const { return undoImage_.get(); }
    const TImageDef* FadeTarget() const { return transImage_.get(); }
    const VDTransition* Animation() const { return curTransition_.get(); }
    bool AnimationRunning() const { return transRunning_; }
    char ScrollDirection() const { return scrollDir_; }
    int StrategyNo() const { return strategyNo_; }
    bool UseTrans() const { return useTrans_; }
    bool ShowOutlines() const { return showOutlines_; }
    bool UseSaveDir() const { return useSaveDir_; }
    bool ChopOn() const { return chopOn_; }
    bool FullScreen() const { return fullScreen_; }
    bool AutoMode() const { return autoMode_.Running(); }
    bool QuickMode() const { return quickMode_.Running(); }
    bool SlideShow() const { return slideShow_.Running(); }
    bool Paused() const { return paused_; }
    const std::string& OpenDir() const { return openDir_; }
    const TStringList& Stencils() const { return stencils_; }
    const SourceFolder& Sources() const { return *sources_; }
    const PictureSaves& Saves() const { return saves_; }

private:
    TRect ClientRect() const;
    // Rebuilds the screen picture from the shown one and presents it at once.
    void ShowNow();
    // The shown picture is replaced whole: the frame it was owed is no longer wanted.
    void SetShown(const TImageDef& picture);
    // Gives the shown picture the frame it is owed; every use of it outside the tick calls this.
    void SettleShown();
    // Copies what the screen shows, and where the picture lies in it, as the one level of undo.
    void TakeUndo();
    // The opened picture fitted on black into a client-sized fade target.
    void PaintOpenedIntoFadeTarget();
    void ShowFullScreenNoticeFor(const TImageDef& picture);
    std::string ProposedSaveExt() const;
    bool WriteScreen(const std::string& name);
    void TakeSaveOutcomes();
    void Run(bool automatic);
    std::unique_ptr<TImageDef> PickSourcePicture();
    // Tells, once a run, that a stencil strategy found no stencil it could read: none is
    // listed, or unread names the drawn file and, in brackets, why it failed.
    void SayNoStencil(const std::string& unread);
    void StartFade(bool randomize);
    void FadeInOpened();
    void AutoStep();
    void NextSlide();

    SessionHost& host_;
    std::unique_ptr<TImageUtils> utils_;
    std::string imageFileName_;
    std::unique_ptr<TImageDef> origImage_;
    std::unique_ptr<TImageDef> workImage_;
    TRect workRect_{};
    std::unique_ptr<TImageDef> shownImage_;
    // While an animation runs the current picture is its latest frame, which the screen picture
    // holds: the shown picture takes a copy only when something reads or replaces it.
    bool shownOwesFrame_ = false;
    std::unique_ptr<TImageDef> undoImage_;
    TRect undoRect_{};
    std::unique_ptr<TImageDef> transImage_;
    std::unique_ptr<TImageDef> chopImage_;
    bool needRepaint_ = true;
    bool fullScreen_ = false;
    std::string openDir_;
    bool useTrans_ = false;
    bool showOutlines_ = true;
    bool useSaveDir_ = false;
    bool chopOn_ = true;
    std::unique_ptr<SourceFolder> sources_;
    TStringList stencils_;
    StencilCache stencilCache_;
    bool noStencilSaid_ = false;
    int strategyNo_ = 0;
    DigitEntry digits_;
    std::unique_ptr<VDTransition> curTransition_;
    bool transRunning_ = false;
    bool commitTransImage_ = false;
    char scrollDir_ = ' ';
    bool paused_ = false;
    SpaceTap space_;
    Countdown quickMode_;
    Countdown autoMode_;
    int autoStepNo_ = 0;
    bool autoSavedUseTrans_ = false;
    AutoStepListener autoStepListener_;
    Countdown slideShow_;
    bool slideRandom_ = true;
    int slideIndex_ = 0;
    // Last, so that it is destroyed first: its end waits for writes that announce to this.
    PictureSaves saves_;
};
