// SPDX-License-Identifier: GPL-3.0-or-later
// The animation tick: fades, mirror scrolls and animated strategies stepped every 50 ms, and
// the countdowns of the periodic modes, counted only while no transition runs.

#include "VDWind.h"

#include "Clock.h"
#include "Imgdef.h"
#include "ScrollFactory.h"
#include "SoftFade.h"

#include <QTimer>

// Fades WorkImage towards TransImage, which must be painted first, as FadeInOrigImage does. The
// flag also picks the picture kept at the end: WorkImage after a randomized fade, TransImage
// otherwise.
void TVeldraWind::StartTransition(bool randomize) {
    CurTransition = std::make_unique<SoftFade>(SoftFadeId, randomize);
    CurTransition->Start(WorkImage, TransImage, ClientRect(), AutoStepNo);
    TransRunning = true;
    CommitTransImage = !randomize;
    VD_Timer->start();
}

void TVeldraWind::StartScroll(char dir) {
    CurTransition.reset();
    CurTransition = MakeScroll(ScrollIdFor(dir), false);
    if (!CurTransition) return;
    CurTransition->Start(WorkImage, nullptr, ClientRect(), AutoStepNo);
    // A scroll does not count as a transition here, so the countdowns in TimerAction go on while
    // it runs.
    TransRunning = false;
    ScrollDir = dir;
    VD_Timer->start();
}

void TVeldraWind::FadeInOrigImage() {
    PaintOrigIntoTransImage();
    StartTransition(true);
}

// TimerAction only marks that a frame is owed, which spares a full copy per step. The copy is made
// here, so this must run before ShownImage is relied on, as StopAll does.
void TVeldraWind::SettleShownImage() {
    if (!ShownOwesFrame) return;
    ShownOwesFrame = false;
    if (ShownImage && WorkImage) ShownImage->Assign(WorkImage);
}

void TVeldraWind::TimerAction(QObject*) {
    if (!ImgUtils) return; // the window has closed
    if (Space.Holds(GetTickCount())) return;
    bool keepTicking = AutoMode.Running() || QuickMode.Running() || SlideShow.Running();

    if (TransRunning || ScrollDir != ' ') {
        if (!CurTransition) {
            TransRunning = false;
        } else {
            if (CurTransition->Step(WorkImage, ClientRect())) {
                keepTicking = true;
                if (ShownImage) ShownOwesFrame = true;
            } else {
                TransRunning = false;
                SetShownImage(CommitTransImage ? TransImage : WorkImage);
                NeedRepaint = true;
                // A finished scroll begins again in the same direction, so it repeats until
                // ScrollDir is set back to a space.
                if (ScrollDir != ' ') {
                    StartScroll(ScrollDir);
                    keepTicking = true;
                }
            }
            FormPaint(nullptr);
        }
    }

    if (!TransRunning) {
        const int interval = VD_Timer->interval();
        bool stepFired = false;
        // Automatic mode goes first: quick mode's count stands still while it runs, and also while
        // StrategyNo is 0.
        if (AutoMode.Running()) {
            if (AutoMode.Tick(interval)) {
                AutoStep();
                stepFired = true;
            }
        } else if (QuickMode.Running() && StrategyNo != 0) {
            if (QuickMode.Tick(interval)) {
                RunStrategy(false);
                stepFired = true;
            }
        }
        // A tick that composed a picture leaves the slideshow's count as it was.
        if (!stepFired && SlideShow.Tick(interval)) NextSlide();
    }
    // Reached with no mode running and no animation left to step; StartTransition and StartScroll
    // start the timer again.
    if (!keepTicking) VD_Timer->stop();
}
