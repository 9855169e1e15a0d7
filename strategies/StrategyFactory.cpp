#include "StrategyFactory.h"

#include "Disguise.h"
#include "Distort.h"
#include "InOutFix.h"
#include "Metamorphosis.h"
#include "Miniaturize.h"
#include "Offset.h"
#include "Reproduce.h"
#include "Serialization.h"
#include "Transfer.h"
#include "WeaveCourse.h"
#include "WeaveFine.h"

std::unique_ptr<CTStrategy> MakeStrategy(int number, bool outlines) {
    switch (number) {
    case 1:
        return std::make_unique<Serialization>(number, outlines);
    case 2:
        return std::make_unique<Transfer>(number, outlines);
    case 3:
        return std::make_unique<Reproduce>(number, outlines);
    case 5:
        return std::make_unique<Distort>(number, outlines);
    case 6:
        return std::make_unique<Metamorphosis>(number, outlines);
    case 7:
    case 8:
        return std::make_unique<InOutFix>(number, outlines);
    case 9:
        return std::make_unique<Offset>(number, outlines);
    case 10:
        return std::make_unique<Disguise>(number, outlines);
    case 11:
        return std::make_unique<Miniaturize>(number, outlines);
    case 12:
        return std::make_unique<WeaveFine>(number, outlines);
    case 14:
        return std::make_unique<WeaveCourse>(number, outlines);
    default:
        return nullptr;
    }
}
