// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "strategies/CTStrategy.h"

// Strategy 11: shrinks the picture's non-black box to about 90 % and lays it, centred, over a
// copy of the picture, which forms a frame around it.
class Miniaturize : public CTStrategy {
public:
    using CTStrategy::CTStrategy;
    void Apply(const TImageDef& source, TImageDef& target, const TRect& pictureRect,
               const TRect& clientRect) override;
};
