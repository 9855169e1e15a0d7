// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the paint handler places a picture inside the client area: a picture larger than the
// area in either direction is scaled down with its proportions kept and centred; any other is
// copied 1:1, centred, and cut at the right and bottom when it does not fit.

#include "imagelib/Imgdef.h"
#include "platform/Geometry.h"

struct PicturePlacement {
    TRect rect;       // where the picture lies inside the client area
    bool scaled;      // stretch the whole picture onto rect; otherwise copy copyW x copyH
    int copyW, copyH; // part of the picture copied 1:1 from its top-left corner
};

PicturePlacement PlacePicture(int clientW, int clientH, int pictureW, int pictureH);

// Draws picture into screen, which already has the client area's size, where PlacePicture puts
// it (scaled with the halftone stretch), paints the margins black and returns where the picture
// lies. This is the screen the window composes for its strategies and animations. With
// rowsReady, picture may still be being read from the top: the placing follows it.
TRect DrawPlacedPicture(const TImageDef& picture, TImageDef& screen,
                        const SourceRowsReady* rowsReady = nullptr);

// Makes picture exactly width x height: drawn onto a black picture of that size as
// DrawPlacedPicture draws it, unless it already has that size. Returns where the picture lies.
TRect FitOntoBlack(TImageDef& picture, int width, int height);
