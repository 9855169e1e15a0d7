// SPDX-License-Identifier: GPL-3.0-or-later
#include "strategies/StrategyTable.h"

#include "strategies/Disguise.h"
#include "strategies/Distort.h"
#include "strategies/Fragmenter.h"
#include "strategies/InOutFix.h"
#include "strategies/Metamorphosis.h"
#include "strategies/Miniaturize.h"
#include "strategies/Offset.h"
#include "strategies/Reproduce.h"
#include "strategies/Serialization.h"
#include "strategies/Transfer.h"
#include "strategies/Transmuter.h"
#include "strategies/WeaveCourse.h"
#include "strategies/WeaveFine.h"

#include <algorithm>
#include <cstring>

namespace {

// Holds the constant table of strategies and the lookups over it. Each row carries a function
// pointer made from one of two templates, so a caller can build a strategy from its row without
// knowing the class. Still rows fill makeStill and animated rows fill makeAnimation, with the
// other pointer null, so a caller must check the pointer before using it. The number is handed on
// to the still strategy, which lets rows 7 and 8 share one class and still behave differently.
template <class Strategy> std::unique_ptr<CTStrategy> Still(int number, bool outlines) {
    return std::make_unique<Strategy>(number, outlines);
}

// The id is a template argument because an AnimationMaker takes only the randomize flag. Each pair
// of class and id thus becomes a plain function that fits the table, and the id is fixed in the
// row itself.
template <class Animation, int Id> std::unique_ptr<VDTransition> Animated(bool randomize) {
    return std::make_unique<Animation>(Id, randomize);
}

using P = Preparation;

// clang-format off
const StrategyRow Rows[] = {
    {1, "01 Serialization", Still<Serialization>, nullptr, P::Nothing, "VD_StratSerial", "VDPU_StratSerial", false,
     "Rebuilds the picture as a grid of 4 × 4 tiles, each cut from the picture at its own random place.", 8},
    {2, "02 Transfer", Still<Transfer>, nullptr, P::Nothing, "VD_StratTrans", "VDPU_StratTrans", false,
     "Rebuilds the picture as a fine grid of 31 × 11 tiles, each cut from the picture at its own random place.", 4},
    {3, "03 Reproduce", Still<Reproduce>, nullptr, P::Nothing, "VD_StratRepro", "VDPU_StratRepro", false,
     "Repeats one piece, cut from the picture at a random place, in a grid of 7 × 3 tiles.", 6},
    {4, "04 Transmutation", nullptr, Animated<Transmuter, TransmuterId>, P::OwnAnimation, "VD_StratTrnmut", "VDPU_StratTrnsmut", false,
     "Animated: squares of the picture are stamped in again and again, from the four corners towards and across the centre.", 1},
    {5, "05 Distort", Still<Distort>, nullptr, P::Nothing, "VD_StratDistort", "VDPU_StratDistort", false,
     "Bends the picture with a wave through its columns and then one through its rows.", 6},
    {6, "06 Metamorphosis", Still<Metamorphosis>, nullptr, P::Nothing, "VD_StratMetam", "VDPU_StratMetam", false,
     "Shifts the picture's columns in pairs along a rising and falling zigzag.", 6},
    {7, "07 Infix", Still<InOutFix>, nullptr, P::StencilAndSecondPicture, "VD_StratInfix", "VDPU_StratInfix", false,
     "Shows a second picture (a random one of the source folder, else the opened picture) where a random stencil is bright, the current picture where it is dark.", 8},
    {8, "08 Outfix", Still<InOutFix>, nullptr, P::StencilAndSecondPicture, "VD_StratOutfix", "VDPU_StratOutfix", false,
     "Shows a second picture (a random one of the source folder, else the opened picture) where a random stencil is dark, the current picture where it is bright.", 8},
    {9, "09 Offset", Still<Offset>, nullptr, P::Stencil, "VD_StratOffset", "VDPU_StratOffset", false,
     "Lays a random stencil over the picture, which shows through where the stencil is bright.", 2},
    {10, "10 Disguise", Still<Disguise>, nullptr, P::Nothing, "VD_StratDisguise", "VDPU_StratDisquise", false,
     "Slices the picture into vertical strips and shifts every second one down, then into horizontal strips and shifts every second one right.", 6},
    {11, "11 Miniaturize", Still<Miniaturize>, nullptr, P::Nothing, "VD_StratMini", "VDPU_StratMini", false,
     "Shrinks the picture into itself, leaving the previous picture around it as a frame.", 8},
    {12, "12 Fine Weave", Still<WeaveFine>, nullptr, P::Nothing, "VD_StratFineWeave", "VDPU_StratFineWeave", false,
     "Keeps a one-pixel checkerboard of the picture on black.", 1},
    {13, "13 Fragment", nullptr, Animated<Fragmenter, FragmenterId>, P::OwnAnimation, "VD_StratFrag", "VDPU_StratFrag", true,
     "Animated: the picture breaks into ever more repeated fragments while a band of the untouched picture widens across the middle.", 2},
    {14, "14 Coarse Weave", Still<WeaveCourse>, nullptr, P::Nothing, "VD_StratCoarseWeave", "VDPU_StratCoarseWeave", false,
     "Keeps two-pixel stripes of the picture every four pixels in both directions, on black.", 2},
};
// clang-format on

} // namespace

// The span refers directly to the constant table, so nothing is copied and it stays valid for the
// whole run of the program.
std::span<const StrategyRow> StrategyRows() {
    return Rows;
}

// Searches by the number field and not by position, so the result does not depend on the order of
// the rows. The pointer leads into the table and must not be freed. Numbers 1 to 14 are found; 0
// or 15 gives null.
const StrategyRow* FindStrategy(int number) {
    const auto row = std::find_if(std::begin(Rows), std::end(Rows),
                                  [number](const StrategyRow& r) { return r.number == number; });
    // The end position lies behind the last row and must not be read, so it is turned into null.
    return row == std::end(Rows) ? nullptr : row;
}

// Returns a pointer into the caption itself, so there is no new string to free. Only the first
// space counts: "12 Fine Weave" gives "Fine Weave", with its inner space kept.
const char* StrategyName(const StrategyRow& row) {
    const char* space = std::strchr(row.caption, ' ');
    // A caption without a space is returned whole.
    return space ? space + 1 : row.caption;
}
