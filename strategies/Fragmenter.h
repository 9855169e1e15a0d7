// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fragmenter (id 8008), strategy 13 "Fragment": each quadrant of a frame shows a half-size
// window of the previous frame; the windows drift (left and upper ones forward, right and
// lower ones backward, the horizontal ones restarting at random), so the picture breaks into
// ever more repeated fragments, while a band of the untouched picture of growing width is laid
// across the middle. 3333 frames, or 150 to 249 in the random form.
//
// Start expects the screen as both pictures and the rectangle the picture occupies in it; the
// copy of the ending picture holds the previous frame.

#include "animation/VDTransition.h"

class Fragmenter : public VDTransition {
public:
    using VDTransition::VDTransition;

    void Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
               int autoStepNo) override;
    bool Step(TImageDef* target, TRect clientRect) override;

    TRect SrcRect;
    std::int32_t QX1 = 0;
    std::int32_t QY1 = 0;
    std::int32_t QX2 = 0;
    std::int32_t QY2 = 0;
    std::int32_t TileW = 0;
    std::int32_t TileH = 0;
    std::int32_t TileX = 0;
    std::int32_t TileY = 0;
    std::int32_t QuarterW = 0;
    std::int32_t BandX = 0;
    std::int32_t BandY = 0;
    std::int32_t BandTop = 0;
    std::int32_t BandH = 0;
    std::int32_t Speed = 0;
};
