// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/SoftFade.h"

#include "animation/FadeBlend.h"
#include "platform/Random.h"

#include <algorithm>

void SoftFade::Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
                     int autoStepNo) {
    VDTransition::Start(fromImage, toImage, rect, autoStepNo);
    // Both pictures are needed; with one missing, the 0 makes Step return false before it counts
    // or draws.
    FrameCount = FromCopy && ToCopy ? FadeFrames : 0;
    if (RandomForm && autoStepNo == FadeShortenedAtStepNo) {
        Randomize();
        StopAt = RandomBelow(15) + 6;
    } else {
        StopAt = FrameCount;
    }
}

bool SoftFade::Step(TImageDef* target, TRect) {
    if (!FromCopy || FrameCount == 0) return false;
    // Counted before drawing, so the first step shows frame 1, with a 1/20 share of the ending
    // picture.
    ++FrameNo;
    if (!target || !target->Bits || !FromBits || !ToBits) return false;

    // A step after the last one draws the last frame again.
    const FadeWeights weights = FadeWeightsOf(std::min(FrameNo, FadeFrames));
    const FadeRowKernel blendRow = FadeRowKernelFor(ActiveCpuLevel());
    const int cols = std::min({target->Width, FromWidth, ToWidth});
    const int rows = std::min({target->Height, FromHeight, ToHeight});
    // A negative cols would turn into a huge size_t, hence the 0. The three bytes of a pixel blend
    // independently, so the kernel sees only a byte count.
    const std::size_t rowBytes = cols > 0 ? std::size_t(cols) * 3 : 0;
    for (int y = 0; y < rows; ++y)
        blendRow(target->Row(y), ToRow(y), FromRow(y), rowBytes, weights);
    // With StopAt 6 the sixth step draws its frame and returns false.
    return FrameNo < FrameCount && FrameNo < StopAt;
}
