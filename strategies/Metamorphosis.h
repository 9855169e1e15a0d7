// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "strategies/CTStrategy.h"

// Strategy 6: columns in pairs shifted along a rising and falling zigzag whose period is
// scaled from a 352-pixel design width; every column is taken from source row 2 on.
class Metamorphosis : public CTStrategy {
public:
    using CTStrategy::CTStrategy;
    void Apply(const TImageDef& source, TImageDef& target, const TRect& pictureRect,
               const TRect& clientRect) override;
};
