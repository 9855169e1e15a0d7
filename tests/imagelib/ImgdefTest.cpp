// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/Imgdef.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

// Checks a picture object through its public fields and its pixels: as constructed, after sizing
// with possible and impossible sizes, and after copying from another picture. SetSize replaces the
// pixels with black ones, whereas Assign between equal sizes keeps the buffer it has. The tests
// build their own pictures, so they can run in any order.
TEST(Imgdef, NewPictureIsOneBlackPixel) {
    TImageDef pic;
    EXPECT_EQ(pic.Width, 1);
    EXPECT_EQ(pic.Height, 1);
    EXPECT_EQ(pic.RowBytes, 4);
    ASSERT_NE(pic.Bits, nullptr);
    EXPECT_EQ(PixelAt(pic, 0, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(pic.Brush, nullptr);
    EXPECT_EQ(pic.Pen, nullptr);
    EXPECT_EQ(pic.MemDC->bitmap, pic.Bitmap);
}

TEST(Imgdef, RowBytesAndHeaderForATableOfWidths) {
    // A row is three bytes a pixel, rounded up to a multiple of four: width 5 needs 15 bytes and
    // takes 16, while width 4 needs exactly 12.
    const std::pair<int, int> widths[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {640, 1920}};
    for (auto [width, rowBytes] : widths) {
        TImageDef pic;
        ASSERT_TRUE(pic.SetSize(width, 3));
        EXPECT_EQ(pic.RowBytes, rowBytes) << width;
        const BmpInfoHeader& h = pic.BmpInfo.header;
        EXPECT_EQ(h.size, 40u);
        EXPECT_EQ(h.width, width);
        EXPECT_EQ(h.height, 3);
        EXPECT_EQ(h.planes, 1);
        EXPECT_EQ(h.bitCount, 24);
        EXPECT_EQ(h.compression, BI_RGB);
        // The padding counts in the image size, so width 5 with 3 rows gives 48 and not 45.
        EXPECT_EQ(h.sizeImage, std::uint32_t(rowBytes * 3));
        EXPECT_EQ(h.xPelsPerMeter, 0);
        EXPECT_EQ(h.yPelsPerMeter, 0);
        EXPECT_EQ(h.clrUsed, 0u);
        EXPECT_EQ(h.clrImportant, 0u);
        EXPECT_EQ(pic.BmpInfo.colours[0], 0u);
    }
}

TEST(Imgdef, ImpossibleSizesFailWithTheCreationMessage) {
    const int max = std::numeric_limits<int>::max();
    const std::pair<int, int> sizes[] = {{0, 10}, {10, 0},  {-5, 3},
                                         {3, -1}, {max, 2}, {70000, 70000}};
    for (auto [w, h] : sizes) {
        RecordingMessages messages;
        TImageDef pic;
        EXPECT_FALSE(pic.SetSize(w, h)) << w << "x" << h;
        EXPECT_EQ(pic.Bits, nullptr);
        // A failed sizing still stores the width asked for, so a null Bits, not the width, marks a
        // picture without pixels.
        EXPECT_EQ(pic.Width, w);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0], "Image creation failure!");
        // The picture becomes valid again with the next successful sizing.
        EXPECT_TRUE(pic.SetSize(2, 2));
        EXPECT_NE(pic.Bits, nullptr);
    }
}

TEST(Imgdef, SetSizeAlwaysGivesAFreshBlackPicture) {
    auto pic = MakePicture(5, 4, [](int, int) { return Bgr{9, 9, 9}; });
    ASSERT_TRUE(pic->SetSize(5, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(PixelAt(*pic, x, y), (Bgr{0, 0, 0}));
}

TEST(Imgdef, BrushAndPenSurviveResizing) {
    TImageDef pic;
    pic.SetBrush(0);
    pic.SetPen(MakeColour(255, 0, 0));
    pic.SetBrush(MakeColour(0, 0, 255));
    pic.SetBrush(0);
    ASSERT_TRUE(pic.SetSize(7, 3));
    pic.SetSize(7, 3);
    // SetSize leaves black pixels, so they are overwritten first; the black found below can then
    // only come from the brush.
    std::memset(pic.Bits, 0x55, std::size_t(pic.RowBytes) * 3);
    ASSERT_TRUE(PatBlt(pic.MemDC, 0, 0, 7, 3, PATCOPY));
    EXPECT_EQ(PixelAt(pic, 6, 2), (Bgr{0, 0, 0}));
    // LineTo leaves out its end point, so the line covers x 0 to 6 of row 1, and the pixel tested
    // at x 3 lies on it.
    MoveToEx(pic.MemDC, 0, 1);
    LineTo(pic.MemDC, 7, 1);
    EXPECT_EQ(PixelAt(pic, 3, 1), (Bgr{0, 0, 255}));
}

TEST(Imgdef, AssignCopiesSizeHeaderAndEveryByte) {
    auto src = MakePicture(3, 2, [](int x, int y) {
        return Bgr{std::uint8_t(x + 1), std::uint8_t(y + 10), std::uint8_t(x * y + 100)};
    });
    TImageDef copy;
    ASSERT_TRUE(copy.Assign(src.get()));
    EXPECT_EQ(copy.Width, 3);
    EXPECT_EQ(copy.Height, 2);
    EXPECT_EQ(copy.RowBytes, 12);
    EXPECT_EQ(std::memcmp(&copy.BmpInfo, &src->BmpInfo, sizeof(BmpInfoBlock)), 0);
    EXPECT_EQ(FirstDifference(copy, *src), "");
    EXPECT_NE(copy.Bits, src->Bits);
}

TEST(Imgdef, AssignOfTheSameSizeOverwritesInPlace) {
    auto src = MakePicture(5, 3, [](int x, int y) {
        return Bgr{std::uint8_t(x), std::uint8_t(y), 7};
    });
    auto dst = MakePicture(5, 3, [](int, int) { return Bgr{200, 200, 200}; });
    const std::uint8_t* before = dst->Bits;
    ASSERT_TRUE(dst->Assign(src.get()));
    // The same address shows that the pixels were copied into the existing buffer.
    EXPECT_EQ(dst->Bits, before);
    EXPECT_EQ(FirstDifference(*dst, *src), "");
}
