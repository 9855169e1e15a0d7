// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MirrorScroll: an endless strip of the picture and its mirror image sliding across the target
// along one axis, chosen by the id. Across the columns (ScrollLeftId 9000 leftwards,
// ScrollRightId 9009 rightwards) it moves one 250th of the target width per tick; along the rows
// (ScrollUpId 9090 upwards, ScrollDownId 9099 downwards) one 200th of its height. Without the
// random form it never ends; with it, it travels 100 pixels to almost half the client's length
// along its axis and stops.

#include "animation/VDTransition.h"

class MirrorScroll : public VDTransition {
public:
    using VDTransition::VDTransition;

    // Only fromImage is used; rect is the client rectangle, whose length along the axis sizes
    // the random form.
    void Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
               int autoStepNo) override;
    bool Step(TImageDef* target, TRect clientRect) override;

    // Across the columns (left and right) rather than along the rows (up and down).
    bool Horizontal() const { return Id == ScrollLeftId || Id == ScrollRightId; }

    // Column or row of the mirror seam, 0 <= SeamPos < the target's length after each step.
    std::int32_t SeamPos = 0;
    // Whether the mirror image lies before the seam (left of it, or above it).
    bool Mirrored = false;
    // +1 or -1; the seam moves by -Dir times the shift per tick.
    std::int32_t Dir = -1;
    // Steps after which the scroll ends; 0 = never.
    std::int32_t MaxSteps = 0;

private:
    void MakeStrip();
    void DrawColumns(TImageDef& target) const;
    void DrawRows(TImageDef& target) const;

    // Across the columns: each row of FromCopy three times over, the middle one reversed:
    // picture, mirror image, picture. Whatever the target shows of a row lies in one piece of
    // it, so a frame row is a single copy. A picture of its own, so that it lies in huge pages
    // like the frames.
    TImageDef strip_;
};
