// The strategy runner: the one path by which every numbered strategy turns the picture on
// screen into a new one, directly or through a fade, or hands over to an animated strategy.

#include "VDWind.h"

#include "Fragmenter.h"
#include "Imgdef.h"
#include "Imgutils.h"
#include "Random.h"
#include "SourceFolder.h"
#include "StrategyFactory.h"
#include "Transmuter.h"

#include <QTimer>

namespace {
constexpr int TransmutationNo = 4;
constexpr int FragmentNo = 13;
constexpr int InfixNo = 7;
constexpr int OutfixNo = 8;
constexpr int OffsetNo = 9;
} // namespace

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

    if (StrategyNo == TransmutationNo || StrategyNo == FragmentNo) {
        // Animated strategies draw their frames into WorkImage on the timer; the timer stays on.
        CurTransition.reset();
        if (StrategyNo == TransmutationNo)
            CurTransition = std::make_unique<Transmuter>(TransmuterId, automatic);
        else
            CurTransition = std::make_unique<Fragmenter>(FragmenterId, automatic);
        TakeUndo();
        CurTransition->Start(WorkImage, WorkImage, WorkRect, AutoStepNo);
        TransRunning = true;
        CommitTransImage = false;
        VD_Timer->start();
        return;
    }

    CurStrategy = MakeStrategy(StrategyNo, ShowOutlines);
    if (CurStrategy) {
        const PictureLoader loader = [this](const std::string& name, TImageDef*& image) {
            int scale = 0;
            return ImgUtils->LoadImageFile(name, image, scale, 0, 0);
        };
        if (StrategyNo == InfixNo || StrategyNo == OutfixNo) {
            TRect rect = client;
            TImageDef* pic = nullptr;
            PickSourcePicture(pic, rect);
            CurStrategy->Prepare(loader, *StencilList, *StencilCache, client, pic, rect);
            delete pic;
        } else if (StrategyNo == OffsetNo) {
            CurStrategy->Prepare(loader, *StencilList, *StencilCache, client, nullptr, WorkRect);
        }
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
    if (picture && ShownImage) ShownImage->Assign(picture);
}

void TVeldraWind::PickSourcePicture(TImageDef*& pic, TRect& rect) {
    bool found = false;
    const TStringList& sources = Sources->Pictures();
    if (!sources.empty()) {
        Randomize();
        const int i = RandomBelow(int(sources.size()));
        ReadImage(sources[std::size_t(i)], pic);
        found = pic != nullptr;
    }
    if (!found && OrigImage) {
        if (!pic) pic = new TImageDef;
        pic->Assign(OrigImage);
        found = true;
    }
    if (!found) return;

    const TRect client = ClientRect();
    rect = client;
    if (pic->Width != client.right || pic->Height != client.bottom) {
        TImageDef fitted;
        fitted.SetSize(client.right, client.bottom);
        fitted.SetBrush(0);
        const bool fit = pic->Width > client.right || pic->Height > client.bottom;
        TImageUtils::PaintImageDC(fitted.MemDC, pic, rect, true, fit, false, true);
        pic->Assign(&fitted);
    }
}
