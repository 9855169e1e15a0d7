// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Transmuter (id 8000), strategy 04 "Transmutation": stamps a square of the untouched starting
// picture into the canvas four times each tick, symmetrically from the four corners towards and
// across the centre. A trail that reaches the far edge restarts with smaller squares; squares
// under 3 pixels return to 12 % of the width. The square's source creeps diagonally through the
// picture's rectangle. 600 frames, or 100 to 299 in the random form.
//
// Start expects the screen as both pictures and the rectangle the picture occupies in it; the
// copy of the ending picture is the canvas, and every frame is the whole canvas.

#include "animation/VDTransition.h"

class Transmuter : public VDTransition {
public:
    using VDTransition::VDTransition;

    void Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
               int autoStepNo) override;
    bool Step(TImageDef* target, TRect clientRect) override;

    std::int32_t Size = 0;
    TRect SrcRect;
    std::int32_t SrcX = 0;
    std::int32_t SrcY = 0;
    std::int32_t PosX = 0;
    std::int32_t PosY = 0;
    std::int32_t StepPx = 0;
    std::int32_t Shrink = 0;
};
