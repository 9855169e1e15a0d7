// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture file loaded to be opened. With a client area the picture is placed on a screen
// picture of its size while it loads (a JPEG on a second core while it decodes) instead of
// after. A failure the load did not tell already is told.

#include "imagelib/Imgdef.h"
#include "imagelib/LoadResult.h"
#include "platform/Geometry.h"

#include <string>

class TImageUtils;

class OpeningLoad {
public:
    // Loads fileName for a client area of clientWidth x clientHeight (0 x 0 when there is none).
    OpeningLoad(const TImageUtils& utils, const std::string& fileName, int clientWidth,
                int clientHeight);
    OpeningLoad(const OpeningLoad&) = delete;
    OpeningLoad& operator=(const OpeningLoad&) = delete;

    // The load's result, whose picture the opening takes.
    LoadResult& Result() { return loaded_; }
    // The screen picture placed while loading when it has the size of a client area of width x
    // height (the client area may have changed since); null otherwise.
    const TImageDef* PlacedFor(int width, int height) const;
    // Where the picture lies in the placed screen picture.
    const TRect& PlacedRect() const { return placedRect_; }

private:
    TImageDef placed_;
    TRect placedRect_{};
    bool placing_ = false;
    LoadResult loaded_;
};
