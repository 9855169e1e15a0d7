// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/StrategyFactory.h"

#include "imagelib/PictureFit.h"

// Turns a table row into a strategy that is ready to draw: the row's maker builds it, and the
// row's needs decide whether Prepare is called and with which pictures. The second picture is
// picked and fitted before Prepare, because the rectangle that the fitting returns is passed along
// as the area.
std::unique_ptr<CTStrategy> PrepareStillStrategy(const StrategyRow& row, bool outlines,
                                                 const StrategySupplies& supplies,
                                                 const TRect& clientRect,
                                                 const TRect& pictureRect) {
    if (!row.makeStill) return nullptr;
    std::unique_ptr<CTStrategy> strategy = row.makeStill(row.number, outlines);
    switch (row.needs) {
    case Preparation::Stencil:
        strategy->Prepare(supplies.loadPicture, supplies.stencilList, supplies.stencilCache,
                          clientRect, nullptr, pictureRect);
        break;
    case Preparation::StencilAndSecondPicture: {
        const std::unique_ptr<TImageDef> second = supplies.pickSecondPicture();
        // Stays the whole client area when no second picture was found; Prepare then receives a
        // null picture.
        TRect secondRect = clientRect;
        if (second) secondRect = FitOntoBlack(*second, clientRect.Width(), clientRect.Height());
        // The picture is only lent to Prepare: second owns it and frees it at the end of this
        // case.
        strategy->Prepare(supplies.loadPicture, supplies.stencilList, supplies.stencilCache,
                          clientRect, second.get(), secondRect);
        break;
    }
    case Preparation::Nothing:
    case Preparation::OwnAnimation:
        break;
    }
    return strategy;
}
