// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HorzScroll: an endless horizontal strip of the picture and its mirror image sliding across
// the target, one 250th of the target width per tick: leftwards for ScrollLeftId (9000),
// rightwards for any other id (ScrollRightId, 9009). Without the random form it never ends;
// with it, it travels 100 pixels to almost half the client width and stops.

#include "VDTransition.h"

class HorzScroll : public VDTransition {
public:
    using VDTransition::VDTransition;

    // Only fromImage is used; rect is the client rectangle, whose width sizes the random form.
    void Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
               int autoStepNo) override;
    bool Step(TImageDef* target, TRect clientRect) override;

    // Column of the mirror seam, 0 <= SeamPos < target width after each step.
    std::int32_t SeamPos = 0;
    // Whether the mirror image lies left of the seam.
    bool Mirrored = false;
    // +1 or -1; the seam moves by -Dir times the shift per tick.
    std::int32_t Dir = -1;
    // Steps after which the scroll ends; 0 = never.
    std::int32_t MaxSteps = 0;

private:
    void MakeStrip();

    // Each row of FromCopy three times over, the middle one reversed: picture, mirror image,
    // picture. Whatever the target shows of a row lies in one piece of it, so a frame row is a
    // single copy. A picture of its own, so that it lies in huge pages like the frames.
    TImageDef strip_;
};
