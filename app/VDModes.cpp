// SPDX-License-Identifier: GPL-3.0-or-later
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
// Periods in milliseconds, handed to each mode's Start; 3000 is three seconds.
constexpr int AutoIntervalMs = 3000;
constexpr int QuickIntervalMs = 2000;
constexpr int SlideIntervalMs = 4000;
} // namespace

// Stopping is tested first, so it works even without a picture. Automatic mode needs transitions:
// if UseTrans was false, it is saved as false, switched on for the run and toggled back at the
// stop.
void TVeldraWind::AutoModeToggle(QObject*) {
    if (AutoMode.Running()) {
        AutoMode.Stop();
        if (UseTrans != AutoSavedUseTrans) UseTransToggle(nullptr);
        return;
    }
    if (!OrigImage) return;
    // Each mode ends the other through its toggle. The call takes the stopping branch there, so
    // the two cannot call each other endlessly.
    if (QuickMode.Running()) QuickModeToggle();
    AutoSavedUseTrans = UseTrans;
    if (!UseTrans) UseTransToggle(nullptr);
    AutoMode.Start(AutoIntervalMs);
    Randomize();
    AutoStepNo = 0;
    if (!TransRunning) AutoStep();
    Paused = false;
    // RunStrategy restarts the timer after a still strategy only if it was on before, so it is
    // started here in any case.
    VD_Timer->start();
}

void TVeldraWind::AutoStep() {
    const AutoStepPlan plan = PlanAutoStep(AutoStepNo);
    // The plan may move the step number. If it returns 5, this step runs as 5 and the next call
    // plans from 6.
    AutoStepNo = plan.AutoStepNo;
    if (plan.Entry == AutoScrollEntry) {
        CurTransition = MakeScroll(plan.ScrollId, true);
        CurTransition->Start(WorkImage, nullptr, ClientRect(), AutoStepNo);
        CommitTransImage = false;
        TransRunning = true;
        // A blank means no scroll direction; RunStrategy tests for it.
        ScrollDir = ' ';
        VD_Timer->start();
    } else {
        // RunStrategy looks the strategy up by this number, so it must be set first.
        StrategyNo = plan.StrategyNo;
        RunStrategy(true);
    }
    ++AutoStepNo;
}

void TVeldraWind::QuickModeToggle() {
    if (QuickMode.Running()) {
        QuickMode.Stop();
        return;
    }
    if (AutoMode.Running()) AutoModeToggle(nullptr);
    // Zero means no strategy to repeat. Coming from automatic mode, the one its last strategy step
    // set is repeated.
    if (StrategyNo == 0) return;
    QuickMode.Start(QuickIntervalMs);
    if (!TransRunning) RunStrategy(false);
    Paused = false;
    VD_Timer->start();
}

void TVeldraWind::SlidesSaved(QObject* sender) {
    // Tag 1 plays in list order and 2 at random; anything else, or no sender, stops the show.
    const int tag = sender ? sender->property("Tag").toInt() : 0;
    if (tag != 1 && tag != 2) {
        SlideShow.Stop();
        return;
    }
    SlideRandom = tag == 2;
    if (SavedList && !SavedList->empty()) {
        SlideShow.Start(SlideIntervalMs);
        SlideIndex = 0;
        NextSlide();
        Paused = false;
        VD_Timer->start();
    } else {
        SlideShow.Stop();
        ShowMessage("No images have been saved for the Slideshow!");
    }
}

void TVeldraWind::NextSlide() {
    VD_Timer->stop();
    if (!SavedList || SavedList->empty()) {
        SlideShow.Stop();
        return;
    }
    const int count = int(SavedList->size());
    if (SlideRandom) {
        Randomize();
        SlideIndex = RandomBelow(count);
    }
    // Wraps round: with three pictures, index 3 becomes 0.
    if (SlideIndex >= count) SlideIndex = 0;
    const std::string& name = (*SavedList)[std::size_t(SlideIndex)];
    // A file that has vanished is skipped, but the index still moves on, so the show does not
    // stick at it.
    if (FileExists(name)) {
        if (UseTrans) {
            ReadImage(name, TransImage);
            StartTransition(false);
        } else {
            SettleShownImage();
            ReadImage(name, ShownImage);
            ShowNow();
        }
        SetPictureCaption(name);
    }
    ++SlideIndex;
    VD_Timer->start();
}
