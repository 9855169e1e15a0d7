// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mirror scrolls by direction, for the arrow keys, automatic mode and the batch tool. The
// direction is one word from the key that starts a scroll to the batch tool's log, which writes
// it as its letter.

#include "animation/VDTransition.h"

#include <memory>

enum class ScrollDirection { None, Left, Right, Up, Down };

// 'L', 'R', 'U' or 'D'; ' ' for None.
char ScrollLetter(ScrollDirection direction);
// The direction of 'L', 'R', 'U' or 'D'; None for any other character.
ScrollDirection ScrollDirectionOf(char letter);

// The MirrorScroll of direction, built with randomize; null for None.
std::unique_ptr<VDTransition> MakeScroll(ScrollDirection direction, bool randomize);
