// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "strategies/CTStrategy.h"

// Strategies 7 (Infix) and 8 (Outfix), told apart by Number: the prepared stencil sample
// chooses pixel by pixel between the current picture and the prepared second picture. Infix
// shows the second picture where the stencil is bright, Outfix where it is dark. Without a
// stencil sample or a second picture nothing is drawn.
class InOutFix : public CTStrategy {
public:
    using CTStrategy::CTStrategy;
    void Apply(const TImageDef& source, TImageDef& target, const TRect& pictureRect,
               const TRect& clientRect) override;
};
