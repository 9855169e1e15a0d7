// The periodic modes: automatic composition, quick repeat and the slideshow of saved pictures.

#include "VDWind.h"

#include "AutoTable.h"
#include "Files.h"
#include "Imgdef.h"
#include "Messages.h"
#include "Random.h"
#include "ScrollFactory.h"

#include <QTimer>

namespace {
constexpr int AutoIntervalMs = 3000;
constexpr int QuickIntervalMs = 2000;
constexpr int SlideIntervalMs = 4000;
} // namespace

void TVeldraWind::AutoModeToggle(QObject*) {
    AutoMode = !AutoMode;
    if (AutoMode) {
        if (!OrigImage) {
            AutoMode = false;
            return;
        }
        if (QuickMode) QuickModeToggle();
        AutoSavedUseTrans = UseTrans;
        if (!UseTrans) UseTransToggle(nullptr);
        AutoInterval = AutoIntervalMs;
        AutoElapsed = 0;
        Randomize();
        AutoStepNo = 0;
        if (!TransRunning) AutoStep();
        Paused = false;
        VD_Timer->start();
    } else if (UseTrans != AutoSavedUseTrans) {
        UseTransToggle(nullptr);
    }
}

void TVeldraWind::AutoStep() {
    const AutoStepPlan plan = PlanAutoStep(AutoStepNo);
    AutoStepNo = plan.AutoStepNo;
    if (plan.Entry == AutoScrollEntry) {
        CurTransition = MakeScroll(plan.ScrollId, true);
        CurTransition->Start(WorkImage, nullptr, ClientRect(), AutoStepNo);
        CommitTransImage = false;
        TransRunning = true;
        ScrollDir = ' ';
        VD_Timer->start();
    } else {
        StrategyNo = plan.StrategyNo;
        RunStrategy(true);
    }
    AutoElapsed = 0;
    ++AutoStepNo;
}

void TVeldraWind::QuickModeToggle() {
    QuickMode = !QuickMode;
    if (!QuickMode) return;
    if (AutoMode) AutoModeToggle(nullptr);
    if (StrategyNo == 0) {
        QuickMode = false;
        return;
    }
    QuickInterval = QuickIntervalMs;
    QuickElapsed = 0;
    if (!TransRunning) RunStrategy(false);
    Paused = false;
    VD_Timer->start();
}

void TVeldraWind::SlidesSaved(QObject* sender) {
    const int tag = sender ? sender->property("Tag").toInt() : 0;
    if (tag != 1 && tag != 2) {
        SlideShowOn = false;
        return;
    }
    SlideShowOn = true;
    SlideRandom = tag == 2;
    if (SavedList && !SavedList->empty()) {
        SlideInterval = SlideIntervalMs;
        SlideIndex = 0;
        NextSlide();
        Paused = false;
        VD_Timer->start();
    } else {
        SlideShowOn = false;
        ShowMessage("No images have been saved for the Slideshow!");
    }
}

void TVeldraWind::NextSlide() {
    SlideShowOn = false;
    VD_Timer->stop();
    SlideElapsed = 0;
    if (!SavedList || SavedList->empty()) return;
    const int count = int(SavedList->size());
    if (SlideRandom) {
        Randomize();
        SlideIndex = RandomBelow(count);
    }
    if (SlideIndex >= count) SlideIndex = 0;
    const std::string& name = (*SavedList)[std::size_t(SlideIndex)];
    if (FileExists(name)) {
        if (UseTrans) {
            ReadImage(name, TransImage);
            StartTransition(false);
        } else {
            ReadImage(name, ShownImage);
            NeedRepaint = true;
            FormPaint(nullptr);
        }
        SetPictureCaption(name);
    }
    ++SlideIndex;
    SlideShowOn = true;
    VD_Timer->start();
}
