// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/MirrorScroll.h"

#include "animation/MirrorStrip.h"
#include "platform/RowKernels.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
constexpr int ColumnFrames = 250;
constexpr int RowFrames = 200;
constexpr int RowsAhead = 2;
} // namespace

void MirrorScroll::Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
                         int autoStepNo) {
    VDTransition::Start(fromImage, toImage, rect, autoStepNo);
    FrameCount = Horizontal() ? ColumnFrames : RowFrames;
    MaxSteps =
        RandomForm ? RandomScrollSteps(Horizontal() ? rect.Width() : rect.Height(), FrameCount) : 0;
    FrameNo = 0;
    if (!FromCopy) return;
    if (Horizontal()) MakeStrip();
    // Leftwards and upwards start with the mirror image before the seam at the far end.
    if (Id == ScrollLeftId || Id == ScrollUpId) {
        SeamPos = Horizontal() ? FromWidth : FromHeight;
        Dir = +1;
        Mirrored = true;
    } else {
        SeamPos = 0;
        Dir = -1;
        Mirrored = false;
    }
}

void MirrorScroll::MakeStrip() {
    if (!FromBits || !strip_.SetSize(3 * FromWidth, FromHeight)) return;
    const std::size_t rowBytes = std::size_t(FromWidth) * 3;
    const ReversedPixelsKernel copyReversed = ReversedPixelsKernelFor(ActiveCpuLevel());
    for (int y = 0; y < FromHeight; ++y) {
        std::uint8_t* strip = strip_.Row(y);
        std::memcpy(strip, FromRow(y), rowBytes);
        copyReversed(strip + rowBytes, FromRow(y) + std::ptrdiff_t(FromWidth - 1) * 3,
                     std::size_t(FromWidth));
        std::memcpy(strip + 2 * rowBytes, FromRow(y), rowBytes);
    }
}

bool MirrorScroll::Step(TImageDef* target, TRect) {
    if (!FromCopy || !FromBits || !target || !target->Bits) return false;
    if (Horizontal() && !strip_.Bits) return false;
    const int length = Horizontal() ? target->Width : target->Height;
    const int shift = int(double(length) / FrameCount + 0.5);
    MoveSeam(SeamPos, Mirrored, shift, Dir, length);
    if (Horizontal())
        DrawColumns(*target);
    else
        DrawRows(*target);
    ++FrameNo;
    return MaxSteps == 0 || FrameNo < MaxSteps;
}

void MirrorScroll::DrawColumns(TImageDef& target) const {
    // Where each run starts in a strip row: the picture runs forwards from Source, its mirror
    // image from FromWidth - 1 - Source; a picture run after a mirrored one is the third copy.
    struct Piece {
        std::ptrdiff_t to, from, bytes;
    };
    std::array<Piece, 2> pieces{};
    int count = 0;
    bool afterMirror = false;
    for (const MirrorRun& run : MirrorRuns(SeamPos, Mirrored, FromWidth, target.Width)) {
        if (run.End <= run.Begin) continue;
        const std::ptrdiff_t column = run.Dir > 0 ? (afterMirror ? 2 * FromWidth : 0) + run.Source
                                                  : FromWidth + (FromWidth - 1 - run.Source);
        const Piece piece{std::ptrdiff_t(run.Begin) * 3, column * 3,
                          std::ptrdiff_t(run.End - run.Begin) * 3};
        // Runs that follow each other in both the target and the strip are one copy.
        Piece* last = count > 0 ? &pieces[std::size_t(count - 1)] : nullptr;
        if (last && last->to + last->bytes == piece.to && last->from + last->bytes == piece.from)
            last->bytes += piece.bytes;
        else
            pieces[std::size_t(count++)] = piece;
        afterMirror = run.Dir < 0;
    }
    const int rows = std::min(target.Height, FromHeight);
    for (int y = 0; y < rows; ++y) {
        // The pieces of a row start far from those of the row before, where the processor's
        // own prefetching does not look: ask for them two rows ahead.
        if (y + RowsAhead < rows)
            for (int i = 0; i < count; ++i)
                PrefetchBytes(strip_.Row(y + RowsAhead) + pieces[std::size_t(i)].from,
                              std::size_t(pieces[std::size_t(i)].bytes));
        std::uint8_t* out = target.Row(y);
        const std::uint8_t* strip = strip_.Row(y);
        for (int i = 0; i < count; ++i) {
            const Piece& piece = pieces[std::size_t(i)];
            std::memcpy(out + piece.to, strip + piece.from, std::size_t(piece.bytes));
        }
    }
}

void MirrorScroll::DrawRows(TImageDef& target) const {
    const std::size_t rowBytes = std::size_t(std::max(0, std::min(target.Width, FromWidth))) * 3;
    for (const MirrorRun& run : MirrorRuns(SeamPos, Mirrored, FromHeight, target.Height))
        for (int y = run.Begin, s = run.Source; y < run.End; ++y, s += run.Dir)
            std::memcpy(target.Row(y), FromRow(s), rowBytes);
}
