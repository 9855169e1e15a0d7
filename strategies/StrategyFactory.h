// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A still strategy built by its row of the strategy table and prepared as the row asks, the same
// way for the window and the batch tool.

#include "strategies/CTStrategy.h"
#include "strategies/StrategyTable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a host hands over for preparing a strategy.
struct StrategySupplies {
    PictureLoader loadPicture; // loads stencil pictures
    const std::vector<std::string>& stencilList;
    StencilCache& stencilCache;
    // The second picture at its own size, or null when none can be had. Asked only by the
    // strategies that show one, before the stencil is drawn.
    std::function<std::unique_ptr<TImageDef>()> pickSecondPicture;
};

// Builds the still strategy of row and prepares it as the row asks: a stencil sample with
// pictureRect as its area, or a stencil sample and the second picture, fitted on black to the
// client area as the window places a picture, with where that picture lies as the area. Null
// for an animated row. The caller takes the undo copy and calls Apply.
std::unique_ptr<CTStrategy> PrepareStillStrategy(const StrategyRow& row, bool outlines,
                                                 const StrategySupplies& supplies,
                                                 const TRect& clientRect, const TRect& pictureRect);
