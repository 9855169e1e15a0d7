// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "strategies/CTStrategy.h"

// Strategy 12: a one-pixel checkerboard of the picture on black (pixels with x + y even).
class WeaveFine : public CTStrategy {
public:
    using CTStrategy::CTStrategy;
    void Apply(const TImageDef& source, TImageDef& target, const TRect& pictureRect,
               const TRect& clientRect) override;
};
