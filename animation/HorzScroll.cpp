/*
 * Draws a horizontal scroll from two pixel sources, the copied picture and a reversed copy of its
 * rows, so that a mirrored run is a plain forward memcpy too. Start takes the picture, builds the
 * reversed rows and places the seam; each Step then moves the seam, turns it into two runs and
 * copies these row by row. The seam's position, side and direction carry over from step to step,
 * so Start has to come first.
 */
#include "HorzScroll.h"

#include "MirrorStrip.h"
#include "RowKernels.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int ScrollFrames = 250;
constexpr int RowsAhead = 2;
} // namespace

void HorzScroll::Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
                       int autoStepNo) {
    VDTransition::Start(fromImage, toImage, rect, autoStepNo);
    FrameCount = ScrollFrames;
    // For a client 1000 wide the shift is 4 and the travel 100 to 499 pixels, which gives 25 to
    // 124 steps.
    MaxSteps = RandomForm ? RandomScrollSteps(rect.Width(), FrameCount) : 0;
    FrameNo = 0;
    if (!FromCopy) return;
    MakeMirror();
    if (Id == ScrollLeftId) {
        // One past the last column: the first step moves the seam before drawing, so with picture
        // and target both 1000 wide it is drawn at 996.
        SeamPos = FromWidth;
        Dir = +1;
        Mirrored = true;
    } else {
        SeamPos = 0;
        Dir = -1;
        Mirrored = false;
    }
}

void HorzScroll::MakeMirror() {
    mirrorBits_.clear();
    if (!FromBits) return;
    mirrorBits_.resize(std::size_t(FromRowBytes) * std::size_t(FromHeight));
    const ReversedPixelsKernel copyReversed = ReversedPixelsKernelFor(ActiveCpuLevel());
    for (int y = 0; y < FromHeight; ++y)
        copyReversed(MirrorRow(y), FromRow(y) + std::ptrdiff_t(FromWidth - 1) * 3,
                     std::size_t(FromWidth));
}

bool HorzScroll::Step(TImageDef* target, TRect) {
    if (!FromCopy || !FromBits || !target || !target->Bits) return false;
    const int width = target->Width;
    // Rounds to the nearest pixel: 1920 / 250 = 7.68 gives 8. Below a width of 125 the shift is 0
    // and the picture stands still.
    const int shift = int(double(width) / FrameCount + 0.5);
    MoveSeam(SeamPos, Mirrored, shift, Dir, width);

    const auto runs = MirrorRuns(SeamPos, Mirrored, FromWidth, width);
    // Source, Source - 1, ... of a row are the mirrored row's FromWidth - 1 - Source, ...
    const auto runSource = [&](const MirrorRun& run, int y) -> const std::uint8_t* {
        return run.Dir > 0 ? FromRow(y) + std::ptrdiff_t(run.Source) * 3
                           : MirrorRow(y) + std::ptrdiff_t(FromWidth - 1 - run.Source) * 3;
    };
    const int rows = std::min(target->Height, FromHeight);
    for (int y = 0; y < rows; ++y) {
        // The runs of a row start far from those of the row before, where the processor's own
        // prefetching does not look: ask for them two rows ahead.
        if (y + RowsAhead < rows)
            for (const MirrorRun& run : runs)
                PrefetchBytes(runSource(run, y + RowsAhead), std::size_t(run.End - run.Begin) * 3);
        std::uint8_t* out = target->Row(y);
        for (const MirrorRun& run : runs)
            std::memcpy(out + std::ptrdiff_t(run.Begin) * 3, runSource(run, y),
                        std::size_t(run.End - run.Begin) * 3);
    }
    ++FrameNo;
    return MaxSteps == 0 || FrameNo < MaxSteps;
}
