// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "strategies/CTStrategy.h"

// Strategy 10: vertical strips, every second one shifted down, then horizontal strips of the
// result, every second one shifted right. Strip size and shift follow the target width;
// targets narrower than 18 pixels, where the size would round to 0, get one-pixel strips.
class Disguise : public CTStrategy {
public:
    using CTStrategy::CTStrategy;
    void Apply(const TImageDef& source, TImageDef& target, const TRect& pictureRect,
               const TRect& clientRect) override;
};
