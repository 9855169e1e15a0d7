// SPDX-License-Identifier: GPL-3.0-or-later
#include "StrategyFixtures.h"
#include "platform/Random.h"
#include "strategies/CTStrategy.h"
#include "strategies/Disguise.h"
#include "strategies/Distort.h"
#include "strategies/InOutFix.h"
#include "strategies/Metamorphosis.h"
#include "strategies/Miniaturize.h"
#include "strategies/Offset.h"
#include "strategies/Reproduce.h"
#include "strategies/Serialization.h"
#include "strategies/StrategyTable.h"
#include "strategies/Transfer.h"
#include "strategies/WeaveCourse.h"
#include "strategies/WeaveFine.h"
#include "support/ReferencePictures.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// Every still strategy on the standard picture, with the clock and the generator fixed,
// against a recorded result. Run with VELDRA_RECORD_REFERENCES=1 to record them anew.
struct ReferenceCase {
    int number;
    // Names both the test and its recorded picture, so it must be unique even where a number
    // occurs twice. GoogleTest accepts only letters, digits and underscores here.
    const char* name;
    bool outlines;
    std::function<std::unique_ptr<TImageDef>()> stencil; // null: Prepare is not called
    // Read only when a stencil is set, because the second picture is handed over through Prepare.
    bool secondPicture;
};

// Numbers 4 and 13 have no row here, as they offer no still strategy. Numbers 3 and 9 have two
// each: with and without outlines, and with a stencil that is cut or stretched.
const ReferenceCase ReferenceCases[] = {
    {1, "01_Serialization", true, nullptr, false},
    {2, "02_Transfer", true, nullptr, false},
    {3, "03_Reproduce", true, nullptr, false},
    {3, "03_Reproduce_plain", false, nullptr, false},
    {5, "05_Distort", false, nullptr, false},
    {6, "06_Metamorphosis", false, nullptr, false},
    {7, "07_Infix", false, LargeStencil, true},
    {8, "08_Outfix", false, SmallStencil, true},
    {9, "09_Offset", false, LargeStencil, false},
    {9, "09_Offset_stretched", false, SmallStencil, false},
    {10, "10_Disguise", false, nullptr, false},
    {11, "11_Miniaturize", false, nullptr, false},
    {12, "12_WeaveFine", false, nullptr, false},
    {14, "14_WeaveCourse", false, nullptr, false},
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// ReferenceCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ReferenceCase& c, std::ostream* os) {
    *os << c.name;
}

class StrategyReference : public testing::TestWithParam<ReferenceCase> {};

TEST_P(StrategyReference, MatchesRecordedResult) {
    const ReferenceCase& c = GetParam();
    // Clock and seed are fixed before the strategy is built, prepared or applied, so whatever it
    // draws is the same in every run.
    FakeClock clock;
    SetRandomSeed(20261215);
    const auto source = StandardPicture();
    TImageDef target;
    target.SetSize(StandardClient.Width(), StandardClient.Height());

    const StrategyRow* row = FindStrategy(c.number);
    ASSERT_TRUE(row && row->makeStill);
    std::unique_ptr<CTStrategy> strategy = row->makeStill(c.number, c.outlines);
    ASSERT_TRUE(strategy);
    MemoryPictures files;
    StencilCache cache;
    if (c.stencil) {
        files.Add("stencil.jpg", c.stencil);
        // The second picture lives only in this block, yet Apply runs after it. That works because
        // Prepare keeps its own copy.
        const auto second = RingsPicture();
        strategy->Prepare(files.Loader(), {"stencil.jpg"}, cache, StandardClient,
                          c.secondPicture ? second.get() : nullptr, StandardRect);
    }
    strategy->Apply(*source, target, StandardRect, StandardClient);

    EXPECT_EQ(CompareWithReference(target, VELDRA_TEST_DATA_DIR "/strategies",
                                   VELDRA_TEST_OUTPUT_DIR "/strategy-diffs", c.name),
              "");
}

// The name generator replaces the default numbering, so a failing test shows which recorded
// picture it belongs to.
INSTANTIATE_TEST_SUITE_P(AllStillStrategies, StrategyReference, testing::ValuesIn(ReferenceCases),
                         [](const testing::TestParamInfo<ReferenceCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(StrategyFactory, BuildsTheClassOfEveryStillNumber) {
    // Numbers 7 and 8 share a class and differ only in the number it is given, so Number is
    // checked as well as the type.
    const std::pair<int, const std::type_info*> table[] = {
        {1, &typeid(Serialization)}, {2, &typeid(Transfer)},      {3, &typeid(Reproduce)},
        {5, &typeid(Distort)},       {6, &typeid(Metamorphosis)}, {7, &typeid(InOutFix)},
        {8, &typeid(InOutFix)},      {9, &typeid(Offset)},        {10, &typeid(Disguise)},
        {11, &typeid(Miniaturize)},  {12, &typeid(WeaveFine)},    {14, &typeid(WeaveCourse)},
    };
    for (const auto& [number, type] : table) {
        const StrategyRow* row = FindStrategy(number);
        ASSERT_TRUE(row && row->makeStill) << number;
        for (bool outlines : {false, true}) {
            const std::unique_ptr<CTStrategy> s = row->makeStill(number, outlines);
            ASSERT_TRUE(s) << number;
            // Dereferencing makes typeid report the class of the object itself; typeid of the
            // pointer would name only the pointer type.
            EXPECT_EQ(typeid(*s), *type) << number;
            EXPECT_EQ(s->Number, number);
            EXPECT_EQ(s->Outlines, outlines);
            // The factory only builds. The pictures are filled in by Prepare, so they must still
            // be empty here.
            EXPECT_FALSE(s->StencilImage);
            EXPECT_FALSE(s->SecondImage);
        }
    }
}

TEST(StrategyFactory, BuildsNothingForAnimatedOrUnknownNumbers) {
    for (int number : {4, 13, 0, 15, 44, 99, -1}) {
        const StrategyRow* row = FindStrategy(number);
        // Accepts either no row at all or a row that has no maker for a still strategy.
        EXPECT_FALSE(row && row->makeStill) << number;
    }
}

} // namespace
