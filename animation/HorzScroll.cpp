#include "HorzScroll.h"

#include "MirrorStrip.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int ScrollFrames = 250;
} // namespace

void HorzScroll::Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
                       int autoStepNo) {
    VDTransition::Start(fromImage, toImage, rect, autoStepNo);
    FrameCount = ScrollFrames;
    MaxSteps = RandomForm ? RandomScrollSteps(rect.Width(), FrameCount) : 0;
    FrameNo = 0;
    if (!FromCopy) return;
    MakeMirror();
    if (Id == ScrollLeftId) {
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
    for (int y = 0; y < FromHeight; ++y) {
        const std::uint8_t* from = FromRow(y) + std::ptrdiff_t(FromWidth - 1) * 3;
        std::uint8_t* to = MirrorRow(y);
        for (int x = 0; x < FromWidth; ++x, from -= 3, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
}

bool HorzScroll::Step(TImageDef* target, TRect) {
    if (!FromCopy || !FromBits || !target || !target->Bits) return false;
    const int width = target->Width;
    const int shift = int(double(width) / FrameCount + 0.5);
    MoveSeam(SeamPos, Mirrored, shift, Dir, width);

    const auto runs = MirrorRuns(SeamPos, Mirrored, FromWidth, width);
    const int rows = std::min(target->Height, FromHeight);
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* out = target->Row(y);
        for (const MirrorRun& run : runs) {
            // Source, Source - 1, ... of a row are the mirrored row's FromWidth - 1 - Source, ...
            const std::uint8_t* from =
                run.Dir > 0 ? FromRow(y) + std::ptrdiff_t(run.Source) * 3
                            : MirrorRow(y) + std::ptrdiff_t(FromWidth - 1 - run.Source) * 3;
            std::memcpy(out + std::ptrdiff_t(run.Begin) * 3, from,
                        std::size_t(run.End - run.Begin) * 3);
        }
    }
    ++FrameNo;
    return MaxSteps == 0 || FrameNo < MaxSteps;
}
