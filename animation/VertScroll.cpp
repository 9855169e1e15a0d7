// SPDX-License-Identifier: GPL-3.0-or-later
#include "VertScroll.h"

#include "MirrorStrip.h"

#include <algorithm>
#include <cstring>

namespace {
// Scrolls the source picture against its mirror image. Start places the seam and picks its
// direction; each Step then moves the seam and redraws the target's rows from the runs MirrorRuns
// gives for it. Step divides by FrameCount, so Start has to come first.
constexpr int ScrollFrames = 200;
} // namespace

void VertScroll::Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
                       int autoStepNo) {
    VDTransition::Start(fromImage, toImage, rect, autoStepNo);
    FrameCount = ScrollFrames;
    MaxSteps = RandomForm ? RandomScrollSteps(rect.Height(), FrameCount) : 0;
    FrameNo = 0;
    if (!FromCopy) return;
    if (Id == ScrollUpId) {
        SeamPos = FromHeight;
        Dir = +1;
        Mirrored = true;
    } else {
        SeamPos = 0;
        Dir = -1;
        Mirrored = false;
    }
}

bool VertScroll::Step(TImageDef* target, TRect) {
    if (!FromCopy || !FromBits || !target || !target->Bits) return false;
    const int height = target->Height;
    // Rounded to whole rows: a target 768 high gives 768 / 200 = 3.84, so the seam moves 4 rows
    // per step.
    const int shift = int(double(height) / FrameCount + 0.5);
    MoveSeam(SeamPos, Mirrored, shift, Dir, height);

    const std::size_t rowBytes = std::size_t(std::max(0, std::min(target->Width, FromWidth))) * 3;
    for (const MirrorRun& run : MirrorRuns(SeamPos, Mirrored, FromHeight, height))
        for (int y = run.Begin, s = run.Source; y < run.End; ++y, s += run.Dir)
            std::memcpy(target->Row(y), FromRow(s), rowBytes);
    ++FrameNo;
    return MaxSteps == 0 || FrameNo < MaxSteps;
}
