// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/Distort.h"

#include <cstddef>
#include <iterator>

namespace {

// Offset change per column within each stretch between the turning positions.
constexpr int ColumnTurns[] = {60, 120, 180, 240, 300};
constexpr int ColumnSteps[] = {+1, -1, -1, +1, -1, +1};
constexpr int RowTurns[] = {24, 48, 65, 80, 130, 140, 170, 210};
constexpr int RowSteps[] = {+1, -1, -1, +1, -1, +1, -1, +1, -1};

// Turning positions scaled from the design size. The scale is single precision on purpose:
// it decides which way exact halves round (a height of 25 turns first at row 2).
template <std::size_t N>
void ScaleTurns(const int (&design)[N], int size, int designSize, int (&scaled)[N]) {
    const float scale = float(size) / float(designSize);
    for (std::size_t i = 0; i < N; ++i)
        scaled[i] = int(double(design[i]) * double(scale) + 0.5);
}

} // namespace

void Distort::Apply(const TImageDef& source, TImageDef& target, const TRect&, const TRect&) {
    const int w = target.Width, h = target.Height;
    SecondImage = std::make_unique<TImageDef>();
    SecondImage->SetSize(w, h);
    BitBlt(target.MemDC, 0, 0, w, h, source.MemDC, 0, 0);

    int columnTurns[std::size(ColumnTurns)];
    ScaleTurns(ColumnTurns, w, 352, columnTurns);
    std::size_t k = 0;
    int v = 0;
    for (int x = 0; x < w; ++x) {
        while (k < std::size(columnTurns) && columnTurns[k] <= x)
            ++k;
        v += ColumnSteps[k];
        BitBlt(target.MemDC, x, v, 1, h, source.MemDC, x, 0);
    }

    BitBlt(SecondImage->MemDC, 0, 0, w, h, target.MemDC, 0, 0);

    int rowTurns[std::size(RowTurns)];
    ScaleTurns(RowTurns, h, 240, rowTurns);
    k = 0;
    int shift = 0;
    for (int y = 0; y < h; ++y) {
        while (k < std::size(rowTurns) && rowTurns[k] <= y)
            ++k;
        shift += RowSteps[k];
        BitBlt(target.MemDC, shift, y, w, 1, SecondImage->MemDC, 0, y);
    }
}
