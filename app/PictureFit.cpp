/*
 * Fits a sw × sh picture into a cw × ch area: one too large in either direction is scaled down
 * with its proportions kept, others keep their size, and both are centred.
 */
#include "PictureFit.h"

#include <algorithm>

PicturePlacement PlacePicture(int cw, int ch, int sw, int sh) {
    PicturePlacement p{{0, 0, cw, ch}, false, sw, sh};
    TRect& r = p.rect;
    if (sw > cw || sh > ch) {
        // The ratios are kept in single precision, as the fitting rule has always rounded them.
        const float rc = float(double(cw) / double(ch));
        const float ri = float(double(sw) / double(sh));
        p.scaled = true;
        // 800 × 400 in 400 × 300: ri 2 exceeds rc 1.33, so the full width is used, hh is 200, d is
        // 50 and the rectangle runs from top 50 to bottom 250.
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
