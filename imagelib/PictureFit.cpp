// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/PictureFit.h"

#include <algorithm>

// Works out where a picture goes in the client area and draws it there with black around it.
// PlacePicture does only arithmetic; DrawPlacedPicture turns its result into a stretch or a plain
// copy and then paints the margins. FitOntoBlack runs that on a temporary screen and puts the
// result back into the caller's picture.
PicturePlacement PlacePicture(int cw, int ch, int sw, int sh) {
    PicturePlacement p{{0, 0, cw, ch}, false, sw, sh};
    TRect& r = p.rect;
    if (sw > cw || sh > ch) {
        // The ratios are kept in single precision, as the fitting rule has always rounded them.
        const float rc = float(double(cw) / double(ch));
        const float ri = float(double(sw) / double(sh));
        p.scaled = true;
        // A picture relatively wider than the area keeps the full width and gets margins above and
        // below. For 1600 x 900 in 800 x 600, hh is 450 and d is 75, so the picture lies from 75
        // to 525.
        if (ri >= rc) {
            const float hh = float(cw) / ri;
            r.bottom = r.top + int(hh + 0.5f);
            const int d = (ch - r.bottom) / 2;
            r.top += d;
            r.bottom += d;
        } else {
            const float ww = float(ch) * ri;
            r.right = r.left + int(ww + 0.5f);
            const int d = (cw - r.right) / 2;
            r.left += d;
            r.right += d;
        }
        return p;
    }
    // Only a picture that fits both ways gets here. An odd spare pixel goes to the right or
    // bottom: 800 in 801 gives x = 0 and right = 800.
    const int x = std::max((cw - sw) / 2, 0);
    const int y = std::max((ch - sh) / 2, 0);
    r.left = x;
    if (sw + x < cw)
        r.right = sw + x;
    else
        p.copyW = cw - x;
    r.top = y;
    if (sh + y < ch)
        r.bottom = sh + y;
    else
        p.copyH = ch - y;
    return p;
}

TRect DrawPlacedPicture(const TImageDef& picture, TImageDef& screen,
                        const SourceRowsReady* rowsReady) {
    const int cw = screen.Width, ch = screen.Height;
    const PicturePlacement place = PlacePicture(cw, ch, picture.Width, picture.Height);
    const TRect& r = place.rect;
    RasterDC* dc = screen.MemDC;
    if (place.scaled) {
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, r.left, r.top, r.Width(), r.Height(), picture.MemDC, 0, 0, picture.Width,
                   picture.Height, SRCCOPY, rowsReady);
    } else {
        // BitBlt takes no callback, so the rows it copies are asked for first; StretchBlt is
        // handed the callback instead.
        if (rowsReady) (*rowsReady)(place.copyH);
        BitBlt(dc, r.left, r.top, place.copyW, place.copyH, picture.MemDC, 0, 0, SRCCOPY);
    }
    screen.SetBrush(0);
    // The strips overlap at the corners, which does no harm as they share one brush, and none
    // reaches into r.
    if (r.left > 0) PatBlt(dc, 0, 0, r.left, ch, PATCOPY);
    if (r.top > 0) PatBlt(dc, 0, 0, cw, r.top, PATCOPY);
    if (r.right < cw) PatBlt(dc, r.right, 0, cw - r.right, ch, PATCOPY);
    if (r.bottom < ch) PatBlt(dc, 0, r.bottom, cw, ch - r.bottom, PATCOPY);
    return r;
}

TRect FitOntoBlack(TImageDef& picture, int width, int height) {
    TRect rect{0, 0, width, height};
    if (picture.Width == width && picture.Height == height) return rect;
    TImageDef screen;
    if (screen.SetSize(width, height)) rect = DrawPlacedPicture(picture, screen);
    picture.Assign(&screen);
    return rect;
}
