// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/Fragmenter.h"

#include "platform/Random.h"

namespace {

// trunc(n * factor) with the product taken in extended precision: factors just below 1/24
// then give one less for multiples of 24 (a height of 768 gives a band of 31, not 32).
std::int32_t TruncScaled(int n, double factor) {
    return std::int32_t(static_cast<long double>(n) * static_cast<long double>(factor));
}

} // namespace

// The base Start must run first, since FromCopy, ToCopy, ToWidth and ToHeight are read right after
// it. Without both copies FrameCount is 0, and Step then returns false before drawing.
void Fragmenter::Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
                       int autoStepNo) {
    VDTransition::Start(fromImage, toImage, rect, autoStepNo);
    Randomize();
    if (!FromCopy || !ToCopy) {
        FrameCount = 0;
        return;
    }
    FrameCount = RandomForm ? RandomBelow(100) + 150 : 3333;

    const int width = ToWidth;
    const int height = ToHeight;
    QX1 = QY1 = 0;
    SrcRect = rect;
    TileW = width / 2;
    QuarterW = TileW / 2;
    TileX = QX2 = TileW;
    TileH = height / 2;
    TileY = QY2 = TileH;
    BandX = rect.left;
    BandY = rect.top;
    BandH = TruncScaled(height, 0.041666666666666664); // the double nearest 1/24
    // Centres the band on the line between upper and lower tiles: a height of 768 gives TileY 384
    // and BandH 31, so the band starts at row 369.
    BandTop = TileY - BandH / 2;
    // Whole pixels per frame: a width of 1920 gives 5. Below 352 the result is 0 and nothing
    // drifts.
    Speed = TruncScaled(width, 0.002840909090909091); // the double nearest 1/352
}

bool Fragmenter::Step(TImageDef* target, TRect) {
    if (!FromCopy || FrameCount == 0 || !target) return false;
    ++FrameNo;

    QX1 += Speed;
    // The limit is drawn anew in every frame, so past QuarterW the window may restart at any step.
    if (QX1 > QuarterW + RandomBelow(QuarterW)) QX1 = 0;
    QX2 -= Speed;
    if (QX2 < 0) QX2 = QuarterW + RandomBelow(QuarterW);
    QY1 += Speed;
    if (QY1 > TileY) QY1 = 0;
    QY2 -= Speed;
    if (QY2 < 0) QY2 = TileY;
    BandX += Speed;
    if (BandX > SrcRect.Width()) BandX = SrcRect.left;
    BandY += Speed;
    if (BandY > SrcRect.Height()) BandY = SrcRect.top;

    RasterDC* frame = target->MemDC;
    RasterDC* previous = ToCopy->MemDC;
    BitBlt(frame, 0, 0, TileW, TileH, previous, QX1, QY1);
    BitBlt(frame, TileX, 0, TileW, TileH, previous, QX2, QY1);
    BitBlt(frame, TileX, TileY, TileW, TileH, previous, QX2, QY2);
    BitBlt(frame, 0, TileY, TileW, TileH, previous, QX1, QY2);
    // BandX is both the source column and the width, which is why the band widens as it moves.
    BitBlt(frame, QX2, BandTop, BandX, BandH, FromCopy->MemDC, BandX, BandY);
    // Saved only after all tiles are drawn, because they must read the previous frame unaltered.
    BitBlt(previous, 0, 0, ToWidth, ToHeight, frame, 0, 0);
    return FrameNo < FrameCount;
}
