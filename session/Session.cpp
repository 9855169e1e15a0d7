// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Session.h"

#include "animation/ScrollFactory.h"
#include "animation/SoftFade.h"
#include "imagelib/Imgutils.h"
#include "imagelib/PictureFit.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Random.h"
#include "platform/SourceFolder.h"
#include "session/KeyTable.h"
#include "strategies/StrategyFactory.h"
#include "strategies/StrategyTable.h"

#include <cstring>
#include <utility>

namespace {
constexpr int AutoIntervalMs = 3000;
constexpr int QuickIntervalMs = 2000;
constexpr int SlideIntervalMs = 4000;
} // namespace

Session::Session(SessionHost& host, std::unique_ptr<TImageUtils> utils, TStringList stencils)
    : host_(host), utils_(std::move(utils)),
      sources_(std::make_unique<SourceFolder>(utils_->Extensions())),
      stencils_(std::move(stencils)),
      // The writing thread has the session take a save's outcome on its own thread.
      saves_(*utils_, [this] { host_.Post([this] { TakeSaveOutcomes(); }); }) {}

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

// ---- the screen

void Session::ShowNow() {
    needRepaint_ = true;
    host_.Paint();
}

void Session::RebuildScreen() {
    const int cw = host_.ClientWidth(), ch = host_.ClientHeight();
    // A minimised or not yet laid out window has no client area to compose.
    if (cw <= 0 || ch <= 0) return;
    if (!workImage_) {
        workImage_ = std::make_unique<TImageDef>();
        workImage_->SetBrush(0);
    }
    if (!needRepaint_ && workImage_->Width == cw && workImage_->Height == ch) return;
    SettleShown();
    needRepaint_ = false;
    if (workImage_->Width != cw || workImage_->Height != ch) {
        if (!workImage_->SetSize(cw, ch)) return;
    }
    if (!shownImage_) {
        PatBlt(workImage_->MemDC, 0, 0, cw, ch, PATCOPY);
        workRect_ = {0, 0, cw, ch};
        return;
    }
    workRect_ = DrawPlacedPicture(*shownImage_, *workImage_);
}

const TImageDef* Session::Shown() {
    SettleShown();
    return shownImage_.get();
}

void Session::SetShown(const TImageDef& picture) {
    if (!shownImage_) return;
    shownOwesFrame_ = false;
    shownImage_->Assign(&picture);
}

void Session::SettleShown() {
    if (!shownOwesFrame_) return;
    shownOwesFrame_ = false;
    if (shownImage_ && workImage_) shownImage_->Assign(workImage_.get());
}

void Session::Resized() {
    StopAll();
    needRepaint_ = true;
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
    SettleShown();
    host_.SetTicking(false);
    transRunning_ = false;
    scrollDir_ = ' ';
    curTransition_.reset();
    paused_ = false;
    if (autoMode_.Running()) SwitchAutoMode();
    if (quickMode_.Running()) SwitchQuickMode();
    if (slideShow_.Running()) StopSlideshow();
}

void Session::AskAndOpen(bool withTransition) {
    StopAll();
    if (const auto chosen = host_.AskOpenFile(openDir_, imageFileName_))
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
    origImage_ = std::move(loaded.picture);
    imageFileName_ = fileName;
    openDir_ = ExtractFileDir(imageFileName_);
    // The save folder, once there is one, stays the source folder while it is asked for.
    if (saves_.LastSaveDir().empty() || !useSaveDir_) sources_->Follow(openDir_);
    ShowFullScreenNoticeFor(*origImage_);
    if (!shownImage_) shownImage_ = std::make_unique<TImageDef>();
    const bool stillPlaced =
        placing && placed.Width == host_.ClientWidth() && placed.Height == host_.ClientHeight();
    if (withTransition) {
        if (stillPlaced) {
            if (!transImage_) transImage_ = std::make_unique<TImageDef>();
            transImage_->Assign(&placed);
            StartFade(true);
        } else {
            FadeInOpened();
        }
    } else {
        shownImage_->Assign(origImage_.get());
        if (stillPlaced) {
            if (!workImage_) workImage_ = std::make_unique<TImageDef>();
            workImage_->Assign(&placed);
            workRect_ = placedRect;
            needRepaint_ = false;
            host_.Paint();
        } else {
            ShowNow();
        }
    }
    host_.ShowCaption(imageFileName_);
    return loaded;
}

void Session::PaintOpenedIntoFadeTarget() {
    if (!transImage_) transImage_ = std::make_unique<TImageDef>();
    if (transImage_->SetSize(host_.ClientWidth(), host_.ClientHeight()))
        DrawPlacedPicture(*origImage_, *transImage_);
}

void Session::Revert() {
    if (!origImage_) return;
    StopAll();
    TakeUndo();
    if (useTrans_) {
        FadeInOpened();
    } else {
        shownImage_->Assign(origImage_.get());
        needRepaint_ = true;
    }
    host_.ShowCaption(imageFileName_);
    host_.Paint();
}

void Session::TakeUndo() {
    if (!undoImage_) undoImage_ = std::make_unique<TImageDef>();
    if (workImage_) undoImage_->Assign(workImage_.get());
    undoRect_ = workRect_;
}

void Session::Undo() {
    if (!undoImage_) return;
    StopAll();
    if (!shownImage_) shownImage_ = std::make_unique<TImageDef>();
    shownImage_->Assign(undoImage_.get());
    undoImage_.reset();
    ShowNow();
    workRect_ = undoRect_;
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
    const std::string& folder = useSaveDir_ ? saves_.LastSaveDir() : openDir_;
    if (!folder.empty()) sources_->Follow(folder);
}

void Session::SwitchSeal() {
    chopOn_ = !chopOn_;
    ShowMessage(chopOn_ ? "VELDRA logo on" : "VELDRA logo off");
}

// ---- saving

void Session::Save() {
    // Nothing to save until a picture is open, as the menus show.
    if (!workImage_ || !origImage_) return;
    if (saves_.LastSaveDir().empty() || saves_.SaveExt().empty()) {
        SaveAs();
        return;
    }
    WriteScreen(saves_.QuickSaveName());
}

std::string Session::ProposedSaveExt() const {
    const TImgOpts& options = utils_->Options();
    std::string optionsExt = ".";
    optionsExt.append(options.DefFormat, strnlen(options.DefFormat, sizeof options.DefFormat));
    std::string ext = ".jpg";
    if (options.UseDefFormat)
        ext = optionsExt;
    else if (origImage_)
        ext = ExtractFileExt(imageFileName_);
    // A picture the program reads but cannot write proposes the format the options name.
    if (!utils_->CanWrite(ext)) ext = utils_->CanWrite(optionsExt) ? optionsExt : ".jpg";
    return ext;
}

void Session::SaveAs() {
    if (!workImage_ || !origImage_) return;
    const bool timerWasOn = host_.Ticking();
    host_.SetTicking(false);
    // While the user names the file, the picture the first save copies into gets its memory.
    saves_.PrepareCopy(workImage_->Width, workImage_->Height);
    const std::string ext = ProposedSaveExt();
    std::string folder = saves_.LastSaveDir();
    if (folder.empty() && origImage_) folder = ExtractFileDir(imageFileName_);
    // The whole extension: "jpe" or "tif" cut from ".jpeg" or ".tiff" would name another file.
    const auto chosen =
        host_.AskSaveFile(folder, "VD" + CurrentClock().LocalTimeStamp() + ext, ext.substr(1));
    if (chosen) {
        if (!utils_->CanWrite(*chosen)) {
            ShowMessage("The picture could not be saved as " + *chosen + ": the program writes " +
                        "no \"" + ExtractFileExt(*chosen) + "\" files");
        } else {
            saves_.SaveAs(*chosen);
            WriteScreen(*chosen);
        }
    }
    if (timerWasOn) host_.SetTicking(true);
}

bool Session::WriteScreen(const std::string& name) {
    const TImageDef* seal = nullptr;
    if (chopOn_) {
        if (!chopImage_) chopImage_ = host_.LoadSeal();
        seal = chopImage_.get();
    }
    return saves_.Write(name, *workImage_, seal);
}

void Session::FinishSaves() {
    saves_.WaitForAll();
    TakeSaveOutcomes();
}

void Session::TakeSaveOutcomes() {
    saves_.TakeOutcomes([this](const std::string& name) {
        if (useSaveDir_) sources_->AddSaved(name);
    });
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
    if (!workImage_ || !shownImage_) return;
    const bool timerWasOn = host_.Ticking();
    host_.SetTicking(false);
    const TRect client = ClientRect();
    const StrategyRow* row = FindStrategy(strategyNo_);

    if (row && row->makeAnimation) {
        // Animated strategies draw their frames into the screen picture on the tick.
        curTransition_.reset();
        curTransition_ = row->makeAnimation(automatic);
        TakeUndo();
        curTransition_->Start(workImage_.get(), workImage_.get(), workRect_, autoStepNo_);
        transRunning_ = true;
        commitTransImage_ = false;
        host_.SetTicking(true);
        return;
    }

    if (row) {
        std::string unreadStencil;
        const PictureLoader loadStencil = [this, &unreadStencil](const std::string& name) {
            LoadResult read = utils_->LoadImageFile(name);
            if (!read) unreadStencil = name + " (" + read.failure + ")";
            return std::move(read.picture);
        };
        const StrategySupplies supplies{loadStencil, stencils_, stencilCache_,
                                        [this] { return PickSourcePicture(); }};
        const std::unique_ptr<CTStrategy> strategy =
            PrepareStillStrategy(*row, showOutlines_, supplies, client, workRect_);
        // Without a stencil these strategies would draw a black picture: the picture stays.
        if (NeedsStencil(row->needs) && !strategy->StencilImage) {
            SayNoStencil(unreadStencil);
            if (timerWasOn) host_.SetTicking(true);
            return;
        }
        if (!transImage_) transImage_ = std::make_unique<TImageDef>();
        transImage_->SetSize(client.right, client.bottom);
        TakeUndo();
        strategy->Apply(*workImage_, *transImage_, workRect_, client);
        if (useTrans_) {
            StartFade(automatic);
        } else {
            SetShown(*transImage_);
            ShowNow();
            if (scrollDir_ != ' ') StartScroll(scrollDir_);
        }
    }
    if (timerWasOn) host_.SetTicking(true);
}

void Session::SayNoStencil(const std::string& unread) {
    if (noStencilSaid_) return;
    noStencilSaid_ = true;
    if (stencils_.empty())
        ShowMessage("No stencil pictures are installed, and strategies 07, 08 and 09 need one. "
                    "Pictures in " +
                    UserStencilFolder() + " serve as stencils.");
    else
        ShowMessage("The stencil picture " + unread +
                    " could not be read; the picture stays as it was.");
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
    if (!picture && origImage_) {
        picture = std::make_unique<TImageDef>();
        picture->Assign(origImage_.get());
    }
    return picture;
}

// ---- animations and the tick

void Session::StartFade(bool randomize) {
    curTransition_ = std::make_unique<SoftFade>(SoftFadeId, randomize);
    curTransition_->Start(workImage_.get(), transImage_.get(), ClientRect(), autoStepNo_);
    transRunning_ = true;
    commitTransImage_ = !randomize;
    host_.SetTicking(true);
}

void Session::StartScroll(char dir) {
    curTransition_.reset();
    curTransition_ = MakeScroll(ScrollIdFor(dir), false);
    if (!curTransition_) return;
    curTransition_->Start(workImage_.get(), nullptr, ClientRect(), autoStepNo_);
    transRunning_ = false;
    scrollDir_ = dir;
    host_.SetTicking(true);
}

void Session::FadeInOpened() {
    PaintOpenedIntoFadeTarget();
    StartFade(true);
}

void Session::Tick() {
    if (space_.Holds(GetTickCount())) return;
    bool keepTicking = autoMode_.Running() || quickMode_.Running() || slideShow_.Running();

    if (transRunning_ || scrollDir_ != ' ') {
        if (!curTransition_) {
            transRunning_ = false;
        } else {
            if (curTransition_->Step(workImage_.get(), ClientRect())) {
                keepTicking = true;
                if (shownImage_) shownOwesFrame_ = true;
            } else {
                transRunning_ = false;
                const TImageDef* last = commitTransImage_ ? transImage_.get() : workImage_.get();
                if (last) SetShown(*last);
                needRepaint_ = true;
                if (scrollDir_ != ' ') {
                    StartScroll(scrollDir_);
                    keepTicking = true;
                }
            }
            host_.Paint();
        }
    }

    // The periodic modes count only while no transition runs.
    if (!transRunning_) {
        bool stepFired = false;
        if (autoMode_.Running()) {
            if (autoMode_.Tick(TickMs)) {
                AutoStep();
                stepFired = true;
            }
        } else if (quickMode_.Running() && strategyNo_ != 0) {
            if (quickMode_.Tick(TickMs)) {
                Run(false);
                stepFired = true;
            }
        }
        // A tick that composed a picture leaves the slideshow's count as it was.
        if (!stepFired && slideShow_.Tick(TickMs)) NextSlide();
    }
    if (!keepTicking) host_.SetTicking(false);
}

// ---- the periodic modes

void Session::SwitchAutoMode() {
    if (autoMode_.Running()) {
        autoMode_.Stop();
        if (useTrans_ != autoSavedUseTrans_) SwitchTransitions();
        return;
    }
    if (!origImage_) return;
    if (quickMode_.Running()) SwitchQuickMode();
    autoSavedUseTrans_ = useTrans_;
    if (!useTrans_) SwitchTransitions();
    autoMode_.Start(AutoIntervalMs);
    Randomize();
    autoStepNo_ = 0;
    if (!transRunning_) AutoStep();
    paused_ = false;
    host_.SetTicking(true);
}

void Session::AutoStep() {
    const AutoStepPlan plan = PlanAutoStep(autoStepNo_);
    autoStepNo_ = plan.AutoStepNo;
    if (plan.Entry == AutoScrollEntry) {
        curTransition_ = MakeScroll(plan.ScrollId, true);
        curTransition_->Start(workImage_.get(), nullptr, ClientRect(), autoStepNo_);
        commitTransImage_ = false;
        transRunning_ = true;
        scrollDir_ = ' ';
        host_.SetTicking(true);
    } else {
        strategyNo_ = plan.StrategyNo;
        Run(true);
    }
    if (autoStepListener_) autoStepListener_(plan);
    ++autoStepNo_;
}

void Session::SwitchQuickMode() {
    if (quickMode_.Running()) {
        quickMode_.Stop();
        return;
    }
    if (autoMode_.Running()) SwitchAutoMode();
    if (strategyNo_ == 0) return;
    quickMode_.Start(QuickIntervalMs);
    if (!transRunning_) Run(false);
    paused_ = false;
    host_.SetTicking(true);
}

void Session::StartSlideshow(bool random) {
    slideRandom_ = random;
    if (saves_.Saved().empty()) {
        slideShow_.Stop();
        ShowMessage("No images have been saved for the Slideshow!");
        return;
    }
    slideShow_.Start(SlideIntervalMs);
    slideIndex_ = 0;
    NextSlide();
    paused_ = false;
    host_.SetTicking(true);
}

void Session::StopSlideshow() {
    slideShow_.Stop();
}

void Session::NextSlide() {
    host_.SetTicking(false);
    const TStringList& saved = saves_.Saved();
    if (saved.empty()) {
        slideShow_.Stop();
        return;
    }
    const int count = int(saved.size());
    if (slideRandom_) {
        Randomize();
        slideIndex_ = RandomBelow(count);
    }
    if (slideIndex_ >= count) slideIndex_ = 0;
    const std::string name = saved[std::size_t(slideIndex_)];
    // A file that cannot be read is passed over as one that is gone.
    if (std::unique_ptr<TImageDef> slide = utils_->LoadImageFile(name).picture) {
        if (useTrans_) {
            transImage_ = std::move(slide);
            StartFade(false);
        } else {
            SettleShown();
            shownImage_ = std::move(slide);
            ShowNow();
        }
        host_.ShowCaption(name);
    }
    ++slideIndex_;
    host_.SetTicking(true);
}

// ---- keys

void Session::CarryOut(const KeyAction& action, bool autoRepeat) {
    if (autoRepeat && RepeatRestartsRunningAnimation(action, scrollDir_, transRunning_)) return;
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
        if (!saves_.Saved().empty()) StartSlideshow(true);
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
        if (const auto number = digits_.Enter(action.Number, GetTickCount())) RunStrategy(*number);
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
    if (autoMode_.Running() && (transRunning_ || scrollDir_ != ' ')) {
        // Automatic mode drops the running animation; the screen keeps its last frame.
        transRunning_ = false;
        scrollDir_ = ' ';
        curTransition_.reset();
    }
    if (space_.Tap(GetTickCount()) == SpaceTapResult::StopAll) StopAll();
}

void Session::SwitchPause() {
    if (paused_) {
        paused_ = false;
        host_.SetTicking(true);
    } else if (host_.Ticking()) {
        host_.SetTicking(false);
        paused_ = true;
    }
}
