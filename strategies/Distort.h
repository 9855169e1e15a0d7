// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "strategies/CTStrategy.h"

// Strategy 5: a column wave, then a row wave; the wave turns at fixed positions of a
// 352 × 240 design scaled to the target. Gaps keep the unshifted picture.
class Distort : public CTStrategy {
public:
    using CTStrategy::CTStrategy;
    void Apply(const TImageDef& source, TImageDef& target, const TRect& pictureRect,
               const TRect& clientRect) override;
};
