// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Session.h"

#include "imagelib/Imgutils.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/SourceFolder.h"
#include "session/KeyTable.h"
#include "session/OpeningLoad.h"
#include "strategies/StrategyTable.h"

#include <utility>

// Carries out the user's commands and the timer's ticks on the run's pictures. CarryOut maps a
// command to a method; strategies, slides and opened files reach the screen either through
// animation_, stepped by Tick, or at once through ShowNow. Tick steps the animation, paints, and
// then runs the step modes_ says is due. Opening, reverting, undo and window changes call StopAll
// first, so that no animation draws over the new state.
Session::Session(SessionHost& host, std::unique_ptr<TImageUtils> utils, TStringList stencils)
    : host_(host), utils_(std::move(utils)),
      sources_(std::make_unique<SourceFolder>(utils_->Extensions())),
      stills_(*utils_, pictures_, std::move(stencils), *sources_),
      saves_(host_, *utils_, [this](const std::string& name) {
          if (switches_.UseSaveDir) sources_->AddSaved(name);
      }) {}

Session::~Session() {
    // Closing waits for the saves still being written: their files are whole when it ends.
    FinishSaves();
}

void Session::SetSwitches(const Switches& switches) {
    switches_ = switches;
    host_.SwitchesChanged();
}

std::uint32_t Session::Now() {
    return CurrentClock().TickCount();
}

void Session::FollowSourceFolder(const std::string& folder) {
    sources_->Follow(folder);
}

void Session::StartTicking() {
    // Resting only when the ticks were off keeps the idle time out of the modes' periods, while a
    // call made during ticking leaves their count alone.
    if (!host_.Ticking()) modes_.Rest(Now());
    host_.SetTicking(true);
}

// ---- the screen

void Session::ShowNow() {
    pictures_.AskRebuild();
    host_.Paint();
}

void Session::Resized() {
    // The animation keeps the client rectangle it was started on, so it has to end before the new
    // size is composed.
    StopAll();
    pictures_.AskRebuild();
}

void Session::SwitchFullScreen() {
    StopAll();
    fullScreen_ = !fullScreen_;
    host_.SetFullScreen(fullScreen_);
    ShowNow();
}

void Session::ShowFullScreenNoticeFor(const TImageDef& picture) {
    if (fullScreen_) return;
    const float ratio = float(double(picture.Width) / double(picture.Height));
    // Only pictures of 4:3 pass, with a little room for rounding: 800 x 600 gives 1.33333 and goes
    // on, 1280 x 1024 gives 1.25 and returns.
    if (ratio < 1.3332f || ratio > 1.3334f) return;
    SwitchFullScreen();
    host_.ShowFullScreenNotice();
}

void Session::Minimise() {
    StopAll();
    host_.Minimise();
}

// ---- opening, reverting, undo

void Session::AskAndOpen(bool withTransition) {
    StopAll();
    if (const auto chosen = host_.AskOpenFile(openDir_, openedFileName_))
        Open(*chosen, withTransition);
}

LoadResult Session::Open(const std::string& fileName, bool withTransition) {
    StopAll();
    OpeningLoad load(*utils_, fileName, host_.ClientWidth(), host_.ClientHeight());
    LoadResult loaded = std::move(load.Result());
    // A failed load leaves the opened picture, its name and its folder as they were; by now
    // StopAll has ended the modes and the animation, though.
    if (!loaded) return loaded;
    pictures_.SetOpened(std::move(loaded.picture));
    openedFileName_ = fileName;
    // A name without a folder lies in the current one, whose pictures are its neighbours.
    openDir_ = ExtractFileDir(openedFileName_);
    if (openDir_.empty()) openDir_.push_back('.');
    // The save folder, once there is one, stays the source folder while it is asked for.
    if (Saves().LastSaveDir().empty() || !switches_.UseSaveDir) sources_->Follow(openDir_);
    ShowFullScreenNoticeFor(*pictures_.Opened());
    // Needed on the transition path too: SetShown does nothing without a shown picture, so the
    // fade of the first picture opened would have nowhere to commit its result.
    TImageDef& shown = *pictures_.ShownToReplace();
    // The client size is asked for again because the notice above may have switched to full screen
    // since the load began. With no picture placed for the present size, the opened one is
    // composed here instead.
    const TImageDef* placed = load.PlacedFor(host_.ClientWidth(), host_.ClientHeight());
    if (withTransition) {
        if (placed) {
            pictures_.FadeTargetToFill()->Assign(placed);
            StartFade(true);
        } else {
            FadeInOpened();
        }
    } else {
        shown.Assign(pictures_.Opened());
        if (placed) {
            // SetScreen drops any rebuild asked for, so a plain Paint is enough; ShowNow would ask
            // for another and compose the same picture twice.
            pictures_.SetScreen(*placed, load.PlacedRect());
            host_.Paint();
        } else {
            ShowNow();
        }
    }
    host_.ShowCaption(openedFileName_);
    return loaded;
}

void Session::Revert() {
    if (!pictures_.Opened()) return;
    StopAll();
    // The undo copies the screen picture, so it is taken before a fade or a rebuild draws there,
    // and after StopAll has ended the animation.
    pictures_.TakeUndo();
    // Read after StopAll, because ending automatic mode can put this switch back to its earlier
    // setting.
    if (switches_.UseTrans) {
        FadeInOpened();
    } else {
        pictures_.ShownToReplace()->Assign(pictures_.Opened());
        pictures_.AskRebuild();
    }
    host_.ShowCaption(openedFileName_);
    host_.Paint();
}

void Session::Undo() {
    if (!pictures_.UndoPicture()) return;
    StopAll();
    const TRect undoRect = pictures_.RestoreUndo();
    ShowNow();
    // The screen rebuilt from the undo copy has the picture where the copy had it.
    pictures_.SetScreenRect(undoRect);
}

// ---- the switches

void Session::SwitchTransitions() {
    switches_.UseTrans = !switches_.UseTrans;
    host_.SwitchesChanged();
}

void Session::SwitchOutlines() {
    switches_.ShowOutlines = !switches_.ShowOutlines;
    host_.SwitchesChanged();
}

void Session::SwitchSaveFolder() {
    switches_.UseSaveDir = !switches_.UseSaveDir;
    host_.SwitchesChanged();
    const std::string& folder = switches_.UseSaveDir ? Saves().LastSaveDir() : openDir_;
    // Before the first save the save folder is empty, and the source folder followed so far stays.
    if (!folder.empty()) sources_->Follow(folder);
}

void Session::SwitchSeal() {
    switches_.ChopOn = !switches_.ChopOn;
    ShowMessage(switches_.ChopOn ? VD_TEXT("Messages", "VELDRA logo on")
                                 : VD_TEXT("Messages", "VELDRA logo off"));
}

// ---- saving

void Session::Save() {
    // Nothing to save until a picture is open, as the menus show.
    if (!pictures_.Screen() || !pictures_.Opened()) return;
    // QuickSave returns false only while the folder or the format is not yet chosen. A write that
    // cannot start still counts as true, so it shows its message without opening the dialog as
    // well.
    if (!saves_.QuickSave(*pictures_.Screen(), switches_.ChopOn)) SaveAs();
}

void Session::SaveAs() {
    if (!pictures_.Screen() || !pictures_.Opened()) return;
    const bool timerWasOn = host_.Ticking();
    // With the ticks off the animation draws no further frames while the user names the file.
    // StartTicking then rests the modes, so the time spent in the dialog brings no step.
    host_.SetTicking(false);
    saves_.SaveAs(*pictures_.Screen(), openedFileName_, switches_.ChopOn);
    if (timerWasOn) StartTicking();
}

// ---- strategies

void Session::RunStrategy(int number, bool automatic) {
    strategyNo_ = number;
    Run(automatic);
}

void Session::RepeatStrategy() {
    // Zero means that no strategy has been chosen yet.
    if (strategyNo_ != 0) Run(false);
}

void Session::Run(bool automatic) {
    if (!pictures_.Screen() || !pictures_.HasShown()) return;
    const bool timerWasOn = host_.Ticking();
    host_.SetTicking(false);
    const TRect client = ClientRect();
    const StrategyRow* row = FindStrategy(strategyNo_);

    if (row && row->makeAnimation) {
        // Animated strategies draw their frames into the screen picture on the tick.
        pictures_.TakeUndo();
        // The frames go straight into the screen picture, with no fade target, so the transitions
        // switch plays no part on this path.
        animation_.StartFrames(row->makeAnimation(automatic), client, StepNo());
        StartTicking();
        return;
    }

    // Compose leaves its result in the fade target, which is then either faded to or copied into
    // the shown picture at once. An unknown number or a failed Compose changes nothing here, and
    // the ticks go on as before.
    if (row && stills_.Compose(*row, switches_.ShowOutlines, client)) {
        if (switches_.UseTrans) {
            StartFade(automatic);
        } else {
            pictures_.SetShown(*pictures_.FadeTarget());
            ShowNow();
            // Without a fade the endless scroll has to be begun again here; after a fade, Tick
            // does it.
            if (animation_.Scroll() != ScrollDirection::None) StartScroll(animation_.Scroll());
        }
    }
    if (timerWasOn) StartTicking();
}

// ---- animations and the tick

void Session::StartFade(bool randomize) {
    animation_.StartFade(ClientRect(), randomize, StepNo());
    StartTicking();
}

void Session::StartScroll(ScrollDirection direction) {
    if (!animation_.StartScroll(direction, ClientRect(), StepNo())) return;
    StartTicking();
}

void Session::FadeInOpened() {
    pictures_.PaintOpenedIntoFadeTarget(host_.ClientWidth(), host_.ClientHeight());
    StartFade(true);
}

void Session::Tick(std::uint32_t now) {
    if (modes_.Held(now)) return;
    // What the animation drew is shown; an endless scroll begins again.
    const AnimationTick drawn = animation_.Tick(StepNo());
    if (drawn == AnimationTick::ScrollAgain) StartTicking();
    if (drawn != AnimationTick::Idle) host_.Paint();
    // Worked out before the due step, which may switch modes or ticks itself.
    const bool keepTicking =
        modes_.AnyRunning() || drawn == AnimationTick::Drawn || drawn == AnimationTick::ScrollAgain;

    // The periodic modes count only while no transition runs.
    const PeriodicStep due =
        animation_.Running() ? PeriodicStep::None : modes_.Due(now, strategyNo_ != 0);
    // The animation's tick has already cleared Running when its last frame is done, so a step can
    // come due on that same tick. An endless scroll does not hold the steps back.
    if (due == PeriodicStep::Automatic)
        AutoStep();
    else if (due == PeriodicStep::QuickRepeat)
        Run(false);
    else if (due == PeriodicStep::NextSlide)
        NextSlide();
    // What did not count on this tick stays uncounted.
    modes_.Rest(now);
    // When keepTicking is true the step's own choice stands, as when NextSlide finds no slide and
    // leaves the ticks off.
    if (!keepTicking) host_.SetTicking(false);
}

// ---- the periodic modes

void Session::StopAll() {
    // An animation cut short never reaches its commit in Tick, so the shown picture takes the
    // latest frame here.
    pictures_.SettleShown();
    host_.SetTicking(false);
    animation_.Stop();
    modes_.SetPaused(false);
    // These methods are switches: called while the mode is off, they would start it, hence the
    // test before each.
    if (AutoMode()) SwitchAutoMode();
    if (QuickMode()) SwitchQuickMode();
    if (SlideShow()) StopSlideshow();
}

void Session::SwitchAutoMode() {
    if (AutoMode()) {
        // Stop gives back the transitions setting handed to StartAutomatic. If it was off,
        // automatic mode turned it on, the two differ, and SwitchTransitions turns it off again
        // and tells the host.
        if (switches_.UseTrans != modes_.Automatic().Stop()) SwitchTransitions();
        return;
    }
    if (!pictures_.Opened()) return;
    // The setting has to be handed over before the next line changes it, or the end of the mode
    // could not restore it.
    modes_.StartAutomatic(switches_.UseTrans, Now());
    if (!switches_.UseTrans) SwitchTransitions();
    // While a transition runs, the first step waits for a later tick instead of cutting it short.
    if (!animation_.Running()) AutoStep();
    StartTicking();
}

void Session::AutoStep() {
    const AutoStepPlan plan = modes_.Automatic().PlanStep();
    if (plan.Entry == AutoScrollEntry) {
        animation_.StartShortScroll(plan.Scroll, ClientRect(), StepNo());
        StartTicking();
    } else {
        // Automatic mode's choice replaces the user's, so RepeatStrategy and quick mode afterwards
        // repeat this one.
        strategyNo_ = plan.StrategyNo;
        Run(true);
    }
    if (autoStepListener_) autoStepListener_(plan);
    modes_.Automatic().StepDone();
}

void Session::SwitchQuickMode() {
    if (QuickMode()) {
        modes_.Quick().Stop();
        return;
    }
    // Ended before the strategy is checked, so automatic mode stops even when quick mode then has
    // nothing to repeat.
    if (AutoMode()) SwitchAutoMode();
    if (strategyNo_ == 0) return;
    modes_.StartQuick(Now());
    if (!animation_.Running()) Run(false);
    StartTicking();
}

void Session::StartSlideshow(bool random) {
    if (Saves().Saved().empty()) {
        StopSlideshow();
        ShowMessage(VD_TEXT("Messages", "No images have been saved for the Slideshow!"));
        return;
    }
    modes_.StartSlideshow(random, Now());
    NextSlide();
    StartTicking();
}

void Session::NextSlide() {
    host_.SetTicking(false);
    const std::optional<std::string> name = modes_.Slides().Next(Saves().Saved());
    // Leaves the ticks off; StartSlideshow turns them on again after its call, Tick does not.
    if (!name) return;
    // A file that cannot be read is passed over as one that is gone.
    if (std::unique_ptr<TImageDef> slide = utils_->LoadImageFile(*name).picture) {
        if (switches_.UseTrans) {
            pictures_.FadeTargetToFill() = std::move(slide);
            // Not random, so the commit takes the fade target, and the shown picture becomes the
            // slide itself, not a last frame.
            StartFade(false);
        } else {
            pictures_.SettleShown();
            pictures_.ShownToReplace() = std::move(slide);
            ShowNow();
        }
        host_.ShowCaption(*name);
    }
    // Reached for an unreadable file too, so the show goes on to the next slide when it is due.
    StartTicking();
}

void Session::TapSpace() {
    // Automatic mode drops the running animation; the screen keeps its last frame.
    if (AutoMode() && animation_.Active()) animation_.Stop();
    if (modes_.TapSpace(Now()) == SpaceTapResult::StopAll) StopAll();
}

void Session::SwitchPause() {
    if (Paused()) {
        modes_.SetPaused(false);
        // The ticks were off during the pause, so StartTicking rests the modes and the pause does
        // not count towards their periods.
        StartTicking();
    } else if (host_.Ticking()) {
        host_.SetTicking(false);
        modes_.SetPaused(true);
    }
}

// ---- keys

void Session::CarryOut(const KeyAction& action, bool autoRepeat) {
    // Only a held key's repeats can be dropped here; a fresh press goes through even while the
    // same animation runs.
    if (autoRepeat &&
        RepeatRestartsRunningAnimation(action, animation_.Scroll(), animation_.Running()))
        return;
    switch (action.Command) {
    case Command::SpaceTap:
        return TapSpace();
    case Command::PauseSwitch:
        return SwitchPause();
    case Command::Close:
        return host_.Close();
    case Command::RevertImage:
        return Revert();
    case Command::SlidesSaved:
        return StartSlideshow(false);
    case Command::SlidesRandom:
        // Only as its menu item would: enabled once something is saved.
        if (!Saves().Saved().empty()) StartSlideshow(true);
        break;
    case Command::FullScrMode:
        return SwitchFullScreen();
    case Command::StartScroll:
        return StartScroll(action.ScrollDir);
    case Command::MinimApp:
        return Minimise();
    case Command::AutoModeToggle:
        return SwitchAutoMode();
    case Command::OutlinesToggle:
        return SwitchOutlines();
    case Command::OpenImage:
        return AskAndOpen(false);
    case Command::OpenImageTrans:
        return AskAndOpen(true);
    case Command::QuickModeToggle:
        return SwitchQuickMode();
    // Repeats the strategy chosen last; NumberedStrategy below brings its own number.
    case Command::RunStrategy:
        return RepeatStrategy();
    case Command::ImageSave:
        return Save();
    case Command::ImageSaveAs:
        return SaveAs();
    case Command::UseSaveToggle:
        return SwitchSaveFolder();
    case Command::UseTransToggle:
        return SwitchTransitions();
    case Command::UndoAction:
        return Undo();
    case Command::SealSwitch:
        return SwitchSeal();
    case Command::StrategyDigit:
        // Enter may give no number yet, and then the digit is taken in without running anything.
        if (const auto number = digits_.Enter(action.Number, Now())) RunStrategy(*number);
        break;
    case Command::NumberedStrategy:
        return RunStrategy(action.Number);
    case Command::None:
    case Command::QuickStartInfo: // the window's own, as are the two below
    case Command::HelpPage:
    case Command::AboutBox:
        break;
    }
}
