// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation/ScrollFactory.h"

#include "animation/MirrorScroll.h"

int ScrollIdFor(char dir) {
    switch (dir) {
    case 'L':
        return ScrollLeftId;
    case 'R':
        return ScrollRightId;
    case 'U':
        return ScrollUpId;
    case 'D':
        return ScrollDownId;
    default:
        return 0;
    }
}

std::unique_ptr<VDTransition> MakeScroll(int id, bool randomize) {
    switch (id) {
    case ScrollLeftId:
    case ScrollRightId:
    case ScrollUpId:
    case ScrollDownId:
        return std::make_unique<MirrorScroll>(id, randomize);
    default:
        return nullptr;
    }
}
