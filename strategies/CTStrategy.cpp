// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/CTStrategy.h"

#include "platform/Random.h"

// Prepare gathers what a strategy draws on, and a derived Apply turns it into the picture; the
// base Apply does nothing. Prepare can return early, so StencilImage has to be tested before it is
// used.
CTStrategy::CTStrategy(int number, bool outlines) : Number(number), Outlines(outlines) {}

CTStrategy::~CTStrategy() = default;

void CTStrategy::Prepare(const PictureLoader& loadPicture,
                         const std::vector<std::string>& stencilList, StencilCache& stencilCache,
                         const TRect& clientRect, const TImageDef* secondPicture,
                         const TRect& areaRect) {
    if (secondPicture) {
        SecondImage = std::make_unique<TImageDef>();
        SecondImage->Assign(secondPicture);
    }
    AreaRect = areaRect;
    StencilImage.reset();

    Randomize();
    const std::size_t i = std::size_t(RandomBelow(int(stencilList.size())));
    // With an empty list the size is 0, so whatever index was drawn fails this test and no stencil
    // is read.
    if (i >= stencilList.size()) return;
    const std::shared_ptr<const TImageDef> drawn =
        stencilCache.Stencil(stencilList[i], loadPicture);
    if (!drawn) return;
    const TImageDef& stencil = *drawn;

    const int w = clientRect.Width(), h = clientRect.Height();
    StencilImage = std::make_unique<TImageDef>();
    StencilImage->SetSize(w, h);
    // One short side is enough to stretch: a 1000 x 500 stencil for an 800 x 600 client is scaled
    // whole, since 600 exceeds 500.
    if (w > stencil.Width || h > stencil.Height) {
        SetStretchBltMode(StencilImage->MemDC, HALFTONE);
        StretchBlt(StencilImage->MemDC, 0, 0, w, h, stencil.MemDC, 0, 0, stencil.Width,
                   stencil.Height);
    } else {
        const int x = RandomBelow(stencil.Width - w);
        const int y = RandomBelow(stencil.Height - h);
        BitBlt(StencilImage->MemDC, 0, 0, w, h, stencil.MemDC, x, y);
    }
}

void CTStrategy::Apply(const TImageDef&, TImageDef&, const TRect&, const TRect&) {}
