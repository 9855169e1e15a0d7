// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SoftFade (id 1000): a one-second cross-fade from the starting picture to the ending one.
// Frame k shows k/20 of the ending picture, with both weights rounded to single precision;
// frame 20 is the ending picture exactly. In the random form at automatic step 10 the fade
// stops early, at a frame drawn from 6 to 20, and the part-way blend is its last frame.
// Only the area common to the target and both copies (from the top-left corner) is written.

#include "animation/VDTransition.h"

// The automatic step at which the random form stops part-way.
inline constexpr int FadeShortenedAtStepNo = 10;

class SoftFade : public VDTransition {
public:
    using VDTransition::VDTransition;

    void Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
               int autoStepNo) override;
    bool Step(TImageDef* target, TRect clientRect) override;

    // Frame after which the fade ends; FrameCount unless shortened at random.
    std::int32_t StopAt = 0;
};
