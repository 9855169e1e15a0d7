// SPDX-License-Identifier: GPL-3.0-or-later
// The strategy runner: the one path by which every numbered strategy turns the picture on
// screen into a new one, directly or through a fade, or hands over to an animated strategy.

#include "VDWind.h"

#include "Imgdef.h"
#include "Imgutils.h"
#include "Random.h"
#include "SourceFolder.h"
#include "StrategyFactory.h"

#include <QTimer>

TRect TVeldraWind::ClientRect() const {
    return {0, 0, ClientWidth(), ClientHeight()};
}

void TVeldraWind::DoCTStrat(QObject* sender) {
    StrategyNo = sender ? sender->property("Tag").toInt() : 0;
    RunStrategy(false);
}

void TVeldraWind::RunStrategy(bool automatic) {
    if (!WorkImage || !ShownImage) return;
    const bool timerWasOn = VD_Timer->isActive();
    VD_Timer->stop();
    CurStrategy.reset();
    const TRect client = ClientRect();
    const StrategyRow* row = FindStrategy(StrategyNo);

    if (row && row->makeAnimation) {
        // Animated strategies draw their frames into WorkImage on the timer; the timer stays on.
        CurTransition.reset();
        CurTransition = row->makeAnimation(automatic);
        TakeUndo();
        CurTransition->Start(WorkImage, WorkImage, WorkRect, AutoStepNo);
        TransRunning = true;
        CommitTransImage = false;
        VD_Timer->start();
        return;
    }

    if (row) {
        const StrategySupplies supplies{
            [this](const std::string& name, TImageDef*& image) {
                int scale = 0;
                return ImgUtils->LoadImageFile(name, image, scale, 0, 0);
            },
            *StencilList, *StencilCache, [this] { return PickSourcePicture(); }};
        CurStrategy = PrepareStillStrategy(*row, ShowOutlines, supplies, client, WorkRect);
        if (!TransImage) TransImage = new TImageDef;
        TransImage->SetSize(client.right, client.bottom);
        TakeUndo();
        CurStrategy->Apply(*WorkImage, *TransImage, WorkRect, client);
        CurStrategy.reset();
        if (UseTrans) {
            StartTransition(automatic);
        } else {
            SetShownImage(TransImage);
            ShowNow();
            if (ScrollDir != ' ') StartScroll(ScrollDir);
        }
    }
    if (timerWasOn) VD_Timer->start();
}

void TVeldraWind::SetShownImage(TImageDef* picture) {
    if (!picture || !ShownImage) return;
    // Replaced whole: the frame it was owed is no longer wanted.
    ShownOwesFrame = false;
    ShownImage->Assign(picture);
}

std::unique_ptr<TImageDef> TVeldraWind::PickSourcePicture() {
    TImageDef* pic = nullptr;
    const TStringList& sources = Sources->Pictures();
    if (!sources.empty()) {
        Randomize();
        const int i = RandomBelow(int(sources.size()));
        ReadImage(sources[std::size_t(i)], pic);
    }
    if (!pic && OrigImage) {
        pic = new TImageDef;
        pic->Assign(OrigImage);
    }
    return std::unique_ptr<TImageDef>(pic);
}
