// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbered strategies, one row each: the one place that says which numbers exist, what they
// are called, what builds them, what they need before they draw and how often automatic mode
// picks them. The strategy runner, the menus, automatic mode, the batch tool and the help page all
// read it.

#include "animation/VDTransition.h"
#include "strategies/CTStrategy.h"

#include <memory>
#include <span>

// What a strategy needs before it draws.
enum class Preparation {
    Nothing,                 // draws from the picture on screen alone
    Stencil,                 // a stencil sample the size of the client area
    StencilAndSecondPicture, // a stencil sample and a second picture fitted to the client area
    OwnAnimation,            // runs as an animation of its own on the animation timer
};

constexpr bool NeedsStencil(Preparation needs) {
    return needs == Preparation::Stencil || needs == Preparation::StencilAndSecondPicture;
}

using StillMaker = std::unique_ptr<CTStrategy> (*)(int number, bool outlines);
using AnimationMaker = std::unique_ptr<VDTransition> (*)(bool randomize);

struct StrategyRow {
    int number;
    const char* caption;          // "01 Serialization": two-digit number, a space, the name
                                  // (the program's vocabulary, the same in every language)
    StillMaker makeStill;         // the still strategies; null for the animated ones
    AnimationMaker makeAnimation; // the animated strategies; null for the still ones
    Preparation needs;
    const char* menuItem;  // object name of its item in the menu bar
    const char* popupItem; // object name of its item in the pop-up menu
    bool hiddenInMenus;    // reachable by its number only
    const char* does;      // one sentence on what it does, for the help page and the batch tool
    int autoWeight;        // how many of automatic mode's table entries are this strategy
};

// Every row, in ascending number order.
std::span<const StrategyRow> StrategyRows();

// The row of a number, or null when no strategy has that number.
const StrategyRow* FindStrategy(int number);

// The caption without its number: "Serialization".
const char* StrategyName(const StrategyRow& row);
