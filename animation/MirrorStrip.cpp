// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/MirrorStrip.h"

#include "platform/Random.h"

#include <algorithm>
#include <cstdlib>

void MoveSeam(std::int32_t& seamPos, bool& mirrored, int shift, int dir, int targetLength) {
    seamPos -= shift * dir;
    if (seamPos < 0) {
        seamPos += targetLength;
        mirrored = !mirrored;
    } else if (seamPos >= targetLength) {
        seamPos -= targetLength;
        mirrored = !mirrored;
    }
}

namespace {

// Positions x in [begin, end) reading source position base + dir * x, cut down to those whose
// source lies inside the picture.
MirrorRun ClippedRun(int begin, int end, int base, int dir, int sourceLength) {
    if (dir > 0) {
        begin = std::max(begin, -base);
        end = std::min(end, sourceLength - base);
    } else {
        begin = std::max(begin, base - sourceLength + 1);
        end = std::min(end, base + 1);
    }
    end = std::max(end, begin);
    return {begin, end, base + dir * begin, dir};
}

} // namespace

std::array<MirrorRun, 2> MirrorRuns(int seamPos, bool mirrored, int sourceLength,
                                    int targetLength) {
    // Positions up to the seam have s >= 0, those beyond it s < 0.
    const int split = std::clamp(seamPos + 1, 0, targetLength);
    if (mirrored)
        return {ClippedRun(0, split, sourceLength - 1 - seamPos, +1, sourceLength),
                ClippedRun(split, targetLength, seamPos + sourceLength - 1, -1, sourceLength)};
    return {ClippedRun(0, split, seamPos, -1, sourceLength),
            ClippedRun(split, targetLength, -seamPos, +1, sourceLength)};
}

int RandomScrollSteps(int clientLength, int frameCount) {
    const int shift = int(double(clientLength) / frameCount + 0.5);
    const int half = clientLength / 2 - 100;
    // Below 200 pixels the range is negative; the draw then lies in 0 .. |half| - 1.
    const int travel = RandomBelow(std::abs(half)) + 100;
    // A client too small to move the strip at all, or so wide that the travel is less than one
    // shift, still ends: after a single step.
    return shift > 0 ? std::max(1, travel / shift) : 1;
}
