// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One axis of a mirror scroll: an endless strip of the picture and its mirror image joined at
// seams, seen through the target. MirrorScroll uses it for columns or for rows.

#include <array>
#include <cstdint>

// Moves the seam by shift pixels against dir and wraps it once by the target length; a wrap
// brings the other copy of the picture to the near side of the seam.
void MoveSeam(std::int32_t& seamPos, bool& mirrored, int shift, int dir, int targetLength);

// Target positions Begin..End-1 read source positions Source, Source + Dir, ... (Dir is +1 for
// the picture as it is, -1 for its mirror image). Empty when End == Begin.
struct MirrorRun {
    int Begin;
    int End;
    int Source;
    int Dir;
};

// The two runs of one frame, on either side of the seam, clipped to both lengths: target
// position x shows source position s, where s = seamPos - x, then for a mirrored strip
// s + sourceLength - 1 when s < 0 and sourceLength - s - 1 otherwise, else |s|.
std::array<MirrorRun, 2> MirrorRuns(int seamPos, bool mirrored, int sourceLength, int targetLength);

// Steps of a randomly ended scroll across a client of the given length, with frameCount
// setting the shift per tick: a travel of 100 pixels to almost half the length, divided by the
// shift. Draws one random number.
int RandomScrollSteps(int clientLength, int frameCount);
