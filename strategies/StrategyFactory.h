#pragma once

#include "CTStrategy.h"

#include <memory>

// The still strategy of the given number, built with (number, outlines): 1 Serialization,
// 2 Transfer, 3 Reproduce, 5 Distort, 6 Metamorphosis, 7 and 8 InOutFix, 9 Offset, 10 Disguise,
// 11 Miniaturize, 12 WeaveFine, 14 WeaveCourse. Null for the animated numbers 4 and 13 and for
// every number outside 1..14.
std::unique_ptr<CTStrategy> MakeStrategy(int number, bool outlines);
