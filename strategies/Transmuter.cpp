// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/Transmuter.h"

#include "platform/Random.h"

// Stamps a small square of the starting picture at four mirrored places in each frame. The stamps
// gather in ToCopy, which Step then copies to the target, so earlier ones remain visible. Start
// must come before Step, as it sets the frame count, positions and sizes that Step advances.
void Transmuter::Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
                       int autoStepNo) {
    VDTransition::Start(fromImage, toImage, rect, autoStepNo);
    Randomize();
    if (FromCopy && ToCopy)
        FrameCount = RandomForm ? RandomBelow(200) + 100 : 600;
    else
        FrameCount = 0;
    SrcRect = rect;
    SrcX = rect.left;
    SrcY = rect.top;
    PosX = 0;
    PosY = 0;
    // A width of 1920 gives a size of 230, a step of 11 and a shrink of 15.
    Size = ToWidth * 12 / 100;
    StepPx = Size / 20;
    Shrink = Size / 15;
}

bool Transmuter::Step(TImageDef* target, TRect) {
    if (!FromCopy || FrameCount == 0 || !target) return false;
    ++FrameNo;

    RasterDC* canvas = ToCopy->MemDC;
    RasterDC* source = FromCopy->MemDC;
    const int farX = ToWidth - Size - PosX;
    const int farY = ToHeight - Size - PosY;
    BitBlt(canvas, PosX, PosY, Size, Size, source, SrcX, SrcY);
    BitBlt(canvas, farX, PosY, Size, Size, source, SrcX, SrcY);
    BitBlt(canvas, PosX, farY, Size, Size, source, SrcX, SrcY);
    BitBlt(canvas, farX, farY, Size, Size, source, SrcX, SrcY);
    BitBlt(target->MemDC, 0, 0, target->Width, target->Height, canvas, 0, 0);

    if (++SrcX + Size >= SrcRect.right) SrcX = SrcRect.left;
    if (++SrcY + Size >= SrcRect.bottom) SrcY = SrcRect.top;
    PosX += StepPx;
    // Each axis wraps by itself, so a frame in which both wrap shrinks the square twice.
    if (PosX + Size >= ToWidth) {
        PosX = 0;
        Size -= Shrink;
    }
    PosY += StepPx;
    if (PosY + Size >= ToHeight) {
        PosY = 0;
        Size -= Shrink;
    }
    // Begins again at full size before the square vanishes; StepPx and Shrink keep their values.
    if (Size < 3) Size = ToWidth * 12 / 100;
    return FrameNo < FrameCount;
}
