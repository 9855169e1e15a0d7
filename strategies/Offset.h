// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "strategies/CTStrategy.h"

// Strategy 9: the prepared stencil sample, with the current picture showing through where the
// stencil is bright. The mask is read one pixel left of and one below the pixel it decides
// (clamped at the first column and the last row). Outside AreaRect the result is black.
// Without a stencil sample nothing is drawn.
class Offset : public CTStrategy {
public:
    using CTStrategy::CTStrategy;
    void Apply(const TImageDef& source, TImageDef& target, const TRect& pictureRect,
               const TRect& clientRect) override;
};
