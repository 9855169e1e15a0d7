// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mirror scrolls by direction and by id, for the arrow keys and automatic mode.

#include "animation/VDTransition.h"

#include <memory>

// ScrollLeftId, ScrollRightId, ScrollUpId or ScrollDownId for 'L', 'R', 'U', 'D'; 0 otherwise.
int ScrollIdFor(char dir);

// The MirrorScroll of id, built with randomize; null for an id that is no scroll's.
std::unique_ptr<VDTransition> MakeScroll(int id, bool randomize);
