// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// VertScroll: the vertical mirror scroll, one 200th of the target height per tick: upwards for
// ScrollUpId (9090), downwards for any other id (ScrollDownId, 9099). Ends like HorzScroll,
// with the client height in place of the width.

#include "VDTransition.h"

class VertScroll : public VDTransition {
public:
    using VDTransition::VDTransition;

    // Only fromImage is used; rect is the client rectangle, whose height sizes the random form.
    void Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
               int autoStepNo) override;
    bool Step(TImageDef* target, TRect clientRect) override;

    // Row of the mirror seam, 0 <= SeamPos < target height after each step.
    std::int32_t SeamPos = 0;
    // Whether the mirror image lies above the seam.
    bool Mirrored = false;
    // +1 or -1; the seam moves by -Dir times the shift per tick.
    std::int32_t Dir = -1;
    // Steps after which the scroll ends; 0 = never.
    std::int32_t MaxSteps = 0;
};
