// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "strategies/CTStrategy.h"

// Strategy 14: two-pixel stripes of the picture every four pixels in both directions, on
// black. Each direction starts at 0 or 1, drawn without reseeding (rows first).
class WeaveCourse : public CTStrategy {
public:
    using CTStrategy::CTStrategy;
    void Apply(const TImageDef& source, TImageDef& target, const TRect& pictureRect,
               const TRect& clientRect) override;
};
