// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Session.h"

#include "imagelib/Imgutils.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Random.h"
#include "platform/SourceFolder.h"
#include "session/KeyTable.h"
#include "strategies/StrategyTable.h"

#include <utility>

Session::Session(SessionHost& host, std::unique_ptr<TImageUtils> utils, TStringList stencils)
    : host_(host), utils_(std::move(utils)),
      sources_(std::make_unique<SourceFolder>(utils_->Extensions())),
      stills_(*utils_, pictures_, std::move(stencils), [this] { return PickSourcePicture(); }),
      saves_(host_, *utils_, [this](const std::string& name) {
          if (useSaveDir_) sources_->AddSaved(name);
      }) {}

Session::~Session() {
    // Closing waits for the saves still being written: their files are whole when it ends.
    FinishSaves();
}

void Session::SetSwitches(const Switches& switches) {
    useTrans_ = switches.UseTrans;
    showOutlines_ = switches.ShowOutlines;
    useSaveDir_ = switches.UseSaveDir;
    chopOn_ = switches.ChopOn;
    host_.SwitchesChanged();
}

void Session::FollowSourceFolder(const std::string& folder) {
    sources_->Follow(folder);
}

Session::Switches Session::CurrentSwitches() const {
    return {useTrans_, showOutlines_, useSaveDir_, chopOn_};
}

TRect Session::ClientRect() const {
    return {0, 0, host_.ClientWidth(), host_.ClientHeight()};
}

std::uint32_t Session::Now() {
    return CurrentClock().TickCount();
}

void Session::StartTicking() {
    if (!host_.Ticking()) RestCountdowns(Now());
    host_.SetTicking(true);
}

void Session::RestCountdowns(std::uint32_t now) {
    autoMode_.Rest(now);
    quickMode_.Rest(now);
    slideShow_.Rest(now);
}

// ---- the screen

void Session::ShowNow() {
    pictures_.AskRebuild();
    host_.Paint();
}

void Session::RebuildScreen() {
    pictures_.RebuildScreen(host_.ClientWidth(), host_.ClientHeight());
}

void Session::Resized() {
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
    if (ratio < 1.3332f || ratio > 1.3334f) return;
    SwitchFullScreen();
    host_.ShowFullScreenNotice();
}

void Session::Minimise() {
    StopAll();
    host_.Minimise();
}

// ---- opening, reverting, undo

void Session::StopAll() {
    pictures_.SettleShown();
    host_.SetTicking(false);
    animation_.Stop();
    paused_ = false;
    if (autoMode_.Running()) SwitchAutoMode();
    if (quickMode_.Running()) SwitchQuickMode();
    if (slideShow_.Running()) StopSlideshow();
}

void Session::AskAndOpen(bool withTransition) {
    StopAll();
    if (const auto chosen = host_.AskOpenFile(openDir_, openedFileName_))
        Open(*chosen, withTransition);
}

LoadResult Session::Open(const std::string& fileName, bool withTransition) {
    StopAll();
    const unsigned messagesBefore = MessagesShown();
    // The picture is placed for the client area while it loads (a JPEG on a second core while
    // it decodes), instead of after.
    const int cw = host_.ClientWidth(), ch = host_.ClientHeight();
    TImageDef placed;
    TRect placedRect;
    const bool placing = cw > 0 && ch > 0 && placed.SetSize(cw, ch);
    LoadResult loaded = placing ? utils_->LoadPlacedImageFile(fileName, placed, placedRect)
                                : utils_->LoadImageFile(fileName);
    if (!loaded) {
        if (MessagesShown() == messagesBefore)
            ShowMessage("The picture could not be opened: " + fileName + " (" + loaded.failure +
                        ")");
        return loaded;
    }
    pictures_.SetOpened(std::move(loaded.picture));
    openedFileName_ = fileName;
    openDir_ = ExtractFileDir(openedFileName_);
    // The save folder, once there is one, stays the source folder while it is asked for.
    if (Saves().LastSaveDir().empty() || !useSaveDir_) sources_->Follow(openDir_);
    ShowFullScreenNoticeFor(*pictures_.Opened());
    TImageDef& shown = *pictures_.ShownToReplace();
    const bool stillPlaced =
        placing && placed.Width == host_.ClientWidth() && placed.Height == host_.ClientHeight();
    if (withTransition) {
        if (stillPlaced) {
            pictures_.FadeTargetToFill()->Assign(&placed);
            StartFade(true);
        } else {
            FadeInOpened();
        }
    } else {
        shown.Assign(pictures_.Opened());
        if (stillPlaced) {
            pictures_.SetScreen(placed, placedRect);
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
    pictures_.TakeUndo();
    if (useTrans_) {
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
    useTrans_ = !useTrans_;
    host_.SwitchesChanged();
}

void Session::SwitchOutlines() {
    showOutlines_ = !showOutlines_;
    host_.SwitchesChanged();
}

void Session::SwitchSaveFolder() {
    useSaveDir_ = !useSaveDir_;
    host_.SwitchesChanged();
    const std::string& folder = useSaveDir_ ? Saves().LastSaveDir() : openDir_;
    if (!folder.empty()) sources_->Follow(folder);
}

void Session::SwitchSeal() {
    chopOn_ = !chopOn_;
    ShowMessage(chopOn_ ? "VELDRA logo on" : "VELDRA logo off");
}

// ---- saving

void Session::Save() {
    // Nothing to save until a picture is open, as the menus show.
    if (!pictures_.Screen() || !pictures_.Opened()) return;
    if (!saves_.QuickSave(*pictures_.Screen(), chopOn_)) SaveAs();
}

void Session::SaveAs() {
    if (!pictures_.Screen() || !pictures_.Opened()) return;
    const bool timerWasOn = host_.Ticking();
    host_.SetTicking(false);
    saves_.SaveAs(*pictures_.Screen(), openedFileName_, chopOn_);
    if (timerWasOn) StartTicking();
}

void Session::FinishSaves() {
    saves_.Finish();
}

// ---- strategies

void Session::RunStrategy(int number, bool automatic) {
    strategyNo_ = number;
    Run(automatic);
}

void Session::RepeatStrategy() {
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
        animation_.StartFrames(row->makeAnimation(automatic), client, autoMode_.StepNo());
        StartTicking();
        return;
    }

    if (row && stills_.Compose(*row, showOutlines_, client)) {
        if (useTrans_) {
            StartFade(automatic);
        } else {
            pictures_.SetShown(*pictures_.FadeTarget());
            ShowNow();
            if (animation_.Scroll() != ScrollDirection::None) StartScroll(animation_.Scroll());
        }
    }
    if (timerWasOn) StartTicking();
}

std::unique_ptr<TImageDef> Session::PickSourcePicture() {
    std::unique_ptr<TImageDef> picture;
    const TStringList& sources = sources_->Pictures();
    if (!sources.empty()) {
        Randomize();
        // A file that cannot be read counts as one that is gone.
        picture =
            utils_->LoadImageFile(sources[std::size_t(RandomBelow(int(sources.size())))]).picture;
    }
    if (!picture && pictures_.Opened()) {
        picture = std::make_unique<TImageDef>();
        picture->Assign(pictures_.Opened());
    }
    return picture;
}

// ---- animations and the tick

void Session::StartFade(bool randomize) {
    animation_.StartFade(ClientRect(), randomize, autoMode_.StepNo());
    StartTicking();
}

void Session::StartScroll(ScrollDirection direction) {
    if (!animation_.StartScroll(direction, ClientRect(), autoMode_.StepNo())) return;
    StartTicking();
}

void Session::FadeInOpened() {
    pictures_.PaintOpenedIntoFadeTarget(host_.ClientWidth(), host_.ClientHeight());
    StartFade(true);
}

void Session::Tick(std::uint32_t now) {
    if (space_.Holds(now)) {
        RestCountdowns(now);
        return;
    }
    bool keepTicking = autoMode_.Running() || quickMode_.Running() || slideShow_.Running();

    switch (animation_.Tick(autoMode_.StepNo())) {
    case AnimationTick::Idle:
        break;
    case AnimationTick::Drawn:
        keepTicking = true;
        host_.Paint();
        break;
    case AnimationTick::Ended:
        host_.Paint();
        break;
    case AnimationTick::ScrollAgain:
        StartTicking();
        keepTicking = true;
        host_.Paint();
        break;
    }

    // The periodic modes count only while no transition runs.
    if (!animation_.Running()) {
        bool stepFired = false;
        if (autoMode_.Running()) {
            if (autoMode_.Due(now)) {
                AutoStep();
                stepFired = true;
            }
        } else if (quickMode_.Running() && strategyNo_ != 0) {
            if (quickMode_.Due(now)) {
                Run(false);
                stepFired = true;
            }
        }
        // A tick that composed a picture leaves the slideshow's count as it was.
        if (!stepFired && slideShow_.Due(now)) NextSlide();
    }
    // What did not count on this tick stays uncounted.
    RestCountdowns(now);
    if (!keepTicking) host_.SetTicking(false);
}

// ---- the periodic modes

void Session::SwitchAutoMode() {
    if (autoMode_.Running()) {
        if (useTrans_ != autoMode_.Stop()) SwitchTransitions();
        return;
    }
    if (!pictures_.Opened()) return;
    if (quickMode_.Running()) SwitchQuickMode();
    autoMode_.Start(useTrans_, Now());
    if (!useTrans_) SwitchTransitions();
    if (!animation_.Running()) AutoStep();
    paused_ = false;
    StartTicking();
}

void Session::AutoStep() {
    const AutoStepPlan plan = autoMode_.PlanStep();
    if (plan.Entry == AutoScrollEntry) {
        animation_.StartShortScroll(plan.Scroll, ClientRect(), autoMode_.StepNo());
        StartTicking();
    } else {
        strategyNo_ = plan.StrategyNo;
        Run(true);
    }
    if (autoStepListener_) autoStepListener_(plan);
    autoMode_.StepDone();
}

void Session::SwitchQuickMode() {
    if (quickMode_.Running()) {
        quickMode_.Stop();
        return;
    }
    if (autoMode_.Running()) SwitchAutoMode();
    if (strategyNo_ == 0) return;
    quickMode_.Start(Now());
    if (!animation_.Running()) Run(false);
    paused_ = false;
    StartTicking();
}

void Session::StartSlideshow(bool random) {
    if (Saves().Saved().empty()) {
        slideShow_.Stop();
        ShowMessage("No images have been saved for the Slideshow!");
        return;
    }
    slideShow_.Start(random, Now());
    NextSlide();
    paused_ = false;
    StartTicking();
}

void Session::StopSlideshow() {
    slideShow_.Stop();
}

void Session::NextSlide() {
    host_.SetTicking(false);
    const std::optional<std::string> name = slideShow_.Next(Saves().Saved());
    if (!name) return;
    // A file that cannot be read is passed over as one that is gone.
    if (std::unique_ptr<TImageDef> slide = utils_->LoadImageFile(*name).picture) {
        if (useTrans_) {
            pictures_.FadeTargetToFill() = std::move(slide);
            StartFade(false);
        } else {
            pictures_.SettleShown();
            pictures_.ShownToReplace() = std::move(slide);
            ShowNow();
        }
        host_.ShowCaption(*name);
    }
    StartTicking();
}

// ---- keys

void Session::CarryOut(const KeyAction& action, bool autoRepeat) {
    if (autoRepeat &&
        RepeatRestartsRunningAnimation(action, animation_.Scroll(), animation_.Running()))
        return;
    switch (action.Command) {
    case Command::None:
        break;
    case Command::SpaceTap:
        TapSpace();
        break;
    case Command::PauseSwitch:
        SwitchPause();
        break;
    case Command::Close:
        host_.Close();
        break;
    case Command::RevertImage:
        Revert();
        break;
    case Command::SlidesSaved:
        StartSlideshow(false);
        break;
    case Command::SlidesRandom:
        // Only as its menu item would: enabled once something is saved.
        if (!Saves().Saved().empty()) StartSlideshow(true);
        break;
    case Command::FullScrMode:
        SwitchFullScreen();
        break;
    case Command::StartScroll:
        StartScroll(action.ScrollDir);
        break;
    case Command::MinimApp:
        Minimise();
        break;
    case Command::AutoModeToggle:
        SwitchAutoMode();
        break;
    case Command::OutlinesToggle:
        SwitchOutlines();
        break;
    case Command::OpenImage:
        AskAndOpen(false);
        break;
    case Command::OpenImageTrans:
        AskAndOpen(true);
        break;
    case Command::QuickModeToggle:
        SwitchQuickMode();
        break;
    case Command::RunStrategy:
        RepeatStrategy();
        break;
    case Command::ImageSave:
        Save();
        break;
    case Command::ImageSaveAs:
        SaveAs();
        break;
    case Command::UseSaveToggle:
        SwitchSaveFolder();
        break;
    case Command::UseTransToggle:
        SwitchTransitions();
        break;
    case Command::UndoAction:
        Undo();
        break;
    case Command::SealSwitch:
        SwitchSeal();
        break;
    case Command::StrategyDigit:
        if (const auto number = digits_.Enter(action.Number, Now())) RunStrategy(*number);
        break;
    case Command::NumberedStrategy:
        RunStrategy(action.Number);
        break;
    case Command::QuickStartInfo:
    case Command::HelpPage:
    case Command::AboutBox:
        break; // the window's own
    }
}

void Session::TapSpace() {
    // Automatic mode drops the running animation; the screen keeps its last frame.
    if (autoMode_.Running() && animation_.Active()) animation_.Stop();
    if (space_.Tap(Now()) == SpaceTapResult::StopAll) StopAll();
}

void Session::SwitchPause() {
    if (paused_) {
        paused_ = false;
        StartTicking();
    } else if (host_.Ticking()) {
        host_.SetTicking(false);
        paused_ = true;
    }
}
