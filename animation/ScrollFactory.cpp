// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/ScrollFactory.h"

#include "animation/MirrorScroll.h"

char ScrollLetter(ScrollDirection direction) {
    switch (direction) {
    case ScrollDirection::Left:
        return 'L';
    case ScrollDirection::Right:
        return 'R';
    case ScrollDirection::Up:
        return 'U';
    case ScrollDirection::Down:
        return 'D';
    case ScrollDirection::None:
        // None shares the final return with values outside the enumeration.
        break;
    }
    return ' ';
}

// Inverts ScrollLetter by trying its four directions, so the letters are spelled out in one place
// only. The match is exact: 'l' gives None.
ScrollDirection ScrollDirectionOf(char letter) {
    for (const ScrollDirection direction : {ScrollDirection::Left, ScrollDirection::Right,
                                            ScrollDirection::Up, ScrollDirection::Down})
        if (ScrollLetter(direction) == letter) return direction;
    return ScrollDirection::None;
}

// The caller owns the result and has to call Start on it before the first Step. Without that call
// the scroll has no picture copy and Step returns false at once.
std::unique_ptr<VDTransition> MakeScroll(ScrollDirection direction, bool randomize) {
    switch (direction) {
    case ScrollDirection::Left:
        return std::make_unique<MirrorScroll>(ScrollLeftId, randomize);
    case ScrollDirection::Right:
        return std::make_unique<MirrorScroll>(ScrollRightId, randomize);
    case ScrollDirection::Up:
        return std::make_unique<MirrorScroll>(ScrollUpId, randomize);
    case ScrollDirection::Down:
        return std::make_unique<MirrorScroll>(ScrollDownId, randomize);
    case ScrollDirection::None:
        break;
    }
    return nullptr;
}
