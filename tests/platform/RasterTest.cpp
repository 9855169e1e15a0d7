// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Raster.h"
#include "platform/RowSplitter.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Codes the position into the colour: the first byte is x and the second y, so a copied pixel
// tells where it came from. The copy tests stay within 12 by 10 pixels, where x * 7 + y is at most
// 86 and nothing wraps.
Bgr Coded(int x, int y) {
    return {std::uint8_t(x), std::uint8_t(y), std::uint8_t(x * 7 + y)};
}

struct CopyCase {
    const char* name;
    int x, y, w, h, sx, sy;
};

// Every pixel of the copy is checked against the rule: copied when both its source and its
// target lie inside their surfaces, otherwise untouched.
TEST(RasterCopy, ClipsEachPixelAgainstBothSurfaces) {
    // Two cases traced: "target right edge" covers columns 7 to 12 of a picture 10 wide, so only
    // source columns 0 to 2 arrive. "source negative" puts source column -2 at target column 1, so
    // target columns 1 and 2 stay as they were and column 3 gets source column 0.
    const CopyCase cases[] = {
        {"inside", 2, 3, 4, 4, 1, 1},
        {"target right edge", 7, 0, 6, 3, 0, 0},
        {"target negative", -3, -2, 6, 6, 0, 0},
        {"source negative", 1, 1, 5, 5, -2, -3},
        {"source right edge", 0, 0, 8, 8, 6, 5},
        {"wholly outside", 20, 0, 4, 4, 0, 0},
        {"both negative", -1, 2, 4, 4, 3, -1},
        {"zero size", 1, 1, 0, 3, 0, 0},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = MakePicture(9, 7, Coded);
        auto dst = MakePicture(10, 8, [](int, int) { return Bgr{200, 201, 202}; });
        // The call has to succeed even when clipping leaves nothing to copy, as with the zero
        // width or the target at column 20.
        ASSERT_TRUE(BitBlt(dst->MemDC, c.x, c.y, c.w, c.h, src->MemDC, c.sx, c.sy, SRCCOPY));
        for (int y = 0; y < dst->Height; ++y)
            for (int x = 0; x < dst->Width; ++x) {
                // Maps a target pixel back to its source pixel; the result may lie outside the
                // source, which inSource then rules out.
                const int u = x - c.x + c.sx, v = y - c.y + c.sy;
                const bool inRect = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                const bool inSource = u >= 0 && v >= 0 && u < src->Width && v < src->Height;
                const Bgr expected = inRect && inSource ? Coded(u, v) : Bgr{200, 201, 202};
                ASSERT_EQ(PixelAt(*dst, x, y), expected) << "at " << x << "," << y;
            }
    }
}

TEST(RasterCopy, SamePictureOverlappingInEveryDirection) {
    // Each shift is smaller than the 6 by 5 block, so source and target overlap, and no target
    // leaves the picture, so clipping plays no part. Moving down by 1 from the top row on would
    // overwrite row 3 before it was read; moving up needs the opposite order.
    const int shifts[][2] = {{2, 1}, {-2, -1}, {3, -2}, {-1, 3}, {0, 1}, {0, -1}};
    for (auto [dx, dy] : shifts) {
        SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
        auto pic = MakePicture(12, 10, Coded);
        ASSERT_TRUE(BitBlt(pic->MemDC, 2 + dx, 2 + dy, 6, 5, pic->MemDC, 2, 2, SRCCOPY));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(PixelAt(*pic, 2 + dx + x, 2 + dy + y), Coded(2 + x, 2 + y));
    }
}

TEST(RasterCopy, WholeRowsOfOnePictureShiftUpAndDown) {
    for (int dy : {2, -2}) {
        auto pic = MakePicture(7, 9, Coded);
        ASSERT_TRUE(BitBlt(pic->MemDC, 0, dy, 7, 9, pic->MemDC, 0, 0, SRCCOPY));
        // Checks just the rows that have a source: for dy 2, rows 2 to 8 hold the old rows 0 to 6;
        // for dy -2, rows 0 to 6 hold the old rows 2 to 8.
        for (int y = std::max(0, dy); y < std::min(9, 9 + dy); ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(PixelAt(*pic, x, y), Coded(x, y - dy)) << dy;
    }
}

TEST(RasterFill, PaintsWithTheCurrentBrushClipped) {
    TImageDef pic;
    pic.SetSize(6, 5);
    pic.SetBrush(MakeColour(10, 20, 30));
    ASSERT_TRUE(PatBlt(pic.MemDC, -2, 3, 4, 10, PATCOPY));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // The rectangle spans columns -2 to 1 and rows 3 to 12, which leaves columns 0 and 1
            // of rows 3 and 4. The rest keeps the black of a new picture.
            const bool painted = x < 2 && y >= 3;
            EXPECT_EQ(PixelAt(pic, x, y), (painted ? Bgr{30, 20, 10} : Bgr{0, 0, 0}));
        }
}

TEST(RasterLine, StopsBeforeItsEndPoint) {
    struct LineCase {
        int x0, y0, x1, y1, pixels;
    };
    // A line takes one pixel per step along its longer axis: (0,5) to (7,1) is 7 across and 4 up,
    // so 7 pixels. Equal end points give none.
    const LineCase cases[] = {
        {0, 0, 5, 0, 5}, {4, 4, 0, 0, 4}, {1, 0, 1, 6, 6}, {0, 5, 7, 1, 7}, {3, 3, 3, 3, 0}};
    for (const LineCase& c : cases) {
        TImageDef pic;
        pic.SetSize(8, 8);
        pic.SetPen(MakeColour(255, 255, 255));
        MoveToEx(pic.MemDC, c.x0, c.y0);
        LineTo(pic.MemDC, c.x1, c.y1);
        int lit = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                lit += PixelAt(pic, x, y).r == 255;
        EXPECT_EQ(lit, c.pixels);
        EXPECT_EQ(PixelAt(pic, c.x1, c.y1).r, 0) << "end point drawn";
        if (c.pixels) {
            EXPECT_EQ(PixelAt(pic, c.x0, c.y0).r, 255) << "start point missing";
        }
        // The pen moves to the end point although that pixel is not drawn, so a following LineTo
        // starts there and draws it.
        EXPECT_EQ(pic.MemDC->penX, c.x1);
        EXPECT_EQ(pic.MemDC->penY, c.y1);
    }
}

TEST(RasterLine, OutsideThePictureDrawsOnlyTheVisiblePart) {
    TImageDef pic;
    pic.SetSize(4, 4);
    pic.SetPen(MakeColour(0, 255, 0));
    MoveToEx(pic.MemDC, -10, 1);
    LineTo(pic.MemDC, 10, 1);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(PixelAt(pic, x, 1).g, 255);
}

// The exact area average of the source over the target pixel's footprint.
double ExactAverage(const TImageDef& src, int dx, int dy, int dw, int dh, int channel) {
    // Source pixels per target pixel, usually a fraction, so a footprint may begin and end inside
    // a source pixel.
    const double fx = double(src.Width) / dw, fy = double(src.Height) / dh;
    const double x0 = dx * fx, x1 = (dx + 1) * fx, y0 = dy * fy, y1 = (dy + 1) * fy;
    double sum = 0, area = 0;
    for (int y = int(y0); y < std::ceil(y1); ++y)
        for (int x = int(x0); x < std::ceil(x1); ++x) {
            // The share of this source pixel inside the footprint. With 23 columns shrunk to 10,
            // target column 1 covers 2.3 to 4.6, so source columns 2, 3 and 4 count with 0.7, 1
            // and 0.6.
            const double cover = (std::min(x1, x + 1.0) - std::max(x0, double(x))) *
                                 (std::min(y1, y + 1.0) - std::max(y0, double(y)));
            const std::uint8_t* p = src.Row(y) + 3 * x;
            sum += cover * p[channel];
            area += cover;
        }
    return sum / area;
}

TEST(RasterHalftone, WholeFactorShrinkIsTheExactAverage) {
    auto src = MakePicture(12, 9, [](int x, int y) {
        return Bgr{std::uint8_t(x * 21), std::uint8_t(y * 28), std::uint8_t((x * y * 37) % 256)};
    });
    // The sizes divide 12 by 9 evenly, so no source pixel is shared between two target pixels and
    // the result can be required exactly.
    for (auto [w, h] : {std::pair{6, 3}, std::pair{4, 9}, std::pair{3, 3}, std::pair{1, 1}}) {
        TImageDef dst;
        dst.SetSize(w, h);
        SetStretchBltMode(dst.MemDC, HALFTONE);
        ASSERT_TRUE(StretchBlt(dst.MemDC, 0, 0, w, h, src->MemDC, 0, 0, 12, 9, SRCCOPY));
        // Halves round up: at 6x3 the first channel of column 0 averages 0 and 21 to 10.5, which
        // must give 11.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(dst.Row(y)[3 * x + ch],
                              int(std::floor(ExactAverage(*src, x, y, w, h, ch) + 0.5)))
                        << w << "x" << h << " at " << x << "," << y << " channel " << ch;
    }
}

TEST(RasterHalftone, FractionalShrinkIsWithinOneLevel) {
    // The third channel jumps between 0 and 255 from row to row, so a slightly wrong row weight
    // shifts the average visibly.
    auto src = MakePicture(23, 17, [](int x, int y) {
        return Bgr{std::uint8_t((x * 53 + y * 11) % 256), std::uint8_t(x * 11),
                   std::uint8_t(y % 2 ? 255 : 0)};
    });
    for (auto [w, h] : {std::pair{10, 7}, std::pair{7, 16}, std::pair{3, 2}}) {
        TImageDef dst;
        dst.SetSize(w, h);
        SetStretchBltMode(dst.MemDC, HALFTONE);
        ASSERT_TRUE(StretchBlt(dst.MemDC, 0, 0, w, h, src->MemDC, 0, 0, 23, 17, SRCCOPY));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_NEAR(dst.Row(y)[3 * x + ch], ExactAverage(*src, x, y, w, h, ch), 1.0)
                        << w << "x" << h << " at " << x << "," << y;
    }
}

TEST(RasterHalftone, EnlargingIsSmoothAndKeepsFlatAreas) {
    auto src = MakePicture(2, 1, [](int x, int) { return x ? Bgr{200, 200, 200} : Bgr{0, 0, 0}; });
    TImageDef dst;
    dst.SetSize(8, 3);
    SetStretchBltMode(dst.MemDC, HALFTONE);
    ASSERT_TRUE(StretchBlt(dst.MemDC, 0, 0, 8, 3, src->MemDC, 0, 0, 2, 1, SRCCOPY));
    int previous = -1;
    for (int x = 0; x < 8; ++x) {
        const int v = PixelAt(dst, x, 1).g;
        EXPECT_GE(v, previous) << "ramp is monotonic";
        previous = v;
    }
    // Column 0 has its centre at 0.125 in source pixels, left of the first source centre at 0.5,
    // so there is nothing to blend with and the end stays exact. Column 7 mirrors this at 1.875.
    EXPECT_EQ(PixelAt(dst, 0, 0).g, 0);
    EXPECT_EQ(PixelAt(dst, 7, 2).g, 200);
    EXPECT_GT(PixelAt(dst, 4, 0).g, 0);
    EXPECT_LT(PixelAt(dst, 3, 0).g, 200);
}

TEST(RasterHalftone, ClipsTheTargetAndReadsOnlyTheSourceRectangle) {
    auto src = MakePicture(8, 8, [](int x, int) {
        return x < 4 ? Bgr{10, 10, 10} : Bgr{90, 90, 90};
    });
    TImageDef dst;
    dst.SetSize(4, 4);
    dst.SetBrush(MakeColour(1, 2, 3));
    PatBlt(dst.MemDC, 0, 0, 4, 4, PATCOPY);
    SetStretchBltMode(dst.MemDC, HALFTONE);
    // Source: the left half only; target: starts outside the picture.
    ASSERT_TRUE(StretchBlt(dst.MemDC, -2, 2, 4, 4, src->MemDC, 0, 0, 4, 8, SRCCOPY));
    // Two target columns are cut on the left, so column 1 shows source column 3, right beside the
    // 90s that begin at column 4. Reading past the source rectangle would tint it.
    EXPECT_EQ(PixelAt(dst, 0, 2), (Bgr{10, 10, 10}));
    EXPECT_EQ(PixelAt(dst, 1, 3), (Bgr{10, 10, 10}));
    // The nearest pixels to the right of the target and above it still hold the brush colour.
    EXPECT_EQ(PixelAt(dst, 2, 2), (Bgr{3, 2, 1}));
    EXPECT_EQ(PixelAt(dst, 0, 1), (Bgr{3, 2, 1}));
}

// Large fits share their rows between the cores; the result must not show it. Odd sizes give
// padded rows and odd target positions; the last case needs 64-bit sums.
TEST(RasterHalftone, FitsSharedBetweenCoresEqualTheSingleThreadedFit) {
    struct Case {
        int srcW, srcH, dstW, dstH, x, y, w, h;
    };
    const Case cases[] = {
        {1001, 1003, 401, 301, 7, 5, 333, 211}, // shrink by a fraction
        {1203, 901, 401, 300, 0, 0, 401, 300},  // shrink by whole factors
        {37, 29, 1111, 777, -3, 1, 1113, 777},  // enlarge, clipped on the left
        {2003, 701, 9, 5, 1, 1, 5, 2},          // extreme shrink
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.srcW) + "x" + std::to_string(c.srcH));
        auto src = MakePicture(c.srcW, c.srcH, [](int x, int y) {
            return Bgr{std::uint8_t(x * 13 + y), std::uint8_t(x ^ y), std::uint8_t(x * y >> 3)};
        });
        const auto fit = [&](bool shared) {
            auto dst = MakePicture(c.dstW, c.dstH, [](int, int) { return Bgr{1, 2, 3}; });
            SetStretchBltMode(dst->MemDC, HALFTONE);
            SetRowSplitting(shared);
            // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
            // has to return the picture.
            EXPECT_TRUE(StretchBlt(dst->MemDC, c.x, c.y, c.w, c.h, src->MemDC, 0, 0, c.srcW, c.srcH,
                                   SRCCOPY));
            // The switch outlives the call, so it is turned back on for whatever runs next.
            SetRowSplitting(true);
            return dst;
        };
        // The two fits may run in either order, since each sets the switch for itself. An empty
        // text means that no difference was found.
        EXPECT_EQ(FirstDifference(*fit(true), *fit(false)), "");
    }
}

TEST(RasterStretch, NearestModeWithoutHalftonePicksSourcePixels) {
    auto src = MakePicture(2, 2, Coded);
    TImageDef dst;
    dst.SetSize(4, 4);
    // A new picture starts in this mode, which is why the halftone tests set theirs first.
    ASSERT_EQ(GetStretchBltMode(dst.MemDC), COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(dst.MemDC, 0, 0, 4, 4, src->MemDC, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(PixelAt(dst, 1, 1), Coded(0, 0));
    EXPECT_EQ(PixelAt(dst, 2, 3), Coded(1, 1));
}

// Backing a large picture's memory ahead of its decoder leaves every byte as it was: rows
// already written keep their pixels, the rest stays black.
TEST(RasterMemory, PrefaultingKeepsEveryByte) {
    for (const int height : {100, 2600}) { // 5 MB, left alone; 41 MB, backed from the top
        SCOPED_TRACE(height);
        TImageDef picture;
        ASSERT_TRUE(picture.SetSize(5471, height));
        // Stands in for rows decoded before the backing starts, with one pixel in the last column
        // of every 97th row.
        for (int y = 0; y < height; y += 97)
            SetPixel(picture, 5470, y, Bgr{1, 2, std::uint8_t(y)});
        // Has to come after the writes: backing a page by storing zeros into it would wipe these
        // pixels.
        PrefaultFromTop(*picture.Bitmap);
        for (int y = 0; y < height; ++y)
            for (const int x : {0, 2735, 5470}) {
                const Bgr expected =
                    x == 5470 && y % 97 == 0 ? Bgr{1, 2, std::uint8_t(y)} : Bgr{0, 0, 0};
                ASSERT_EQ(PixelAt(picture, x, y), expected) << x << "," << y;
            }
    }
}

} // namespace
