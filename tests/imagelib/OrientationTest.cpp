// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures a camera stored turned, with the turn recorded in the file, load upright: JPEG with
// an EXIF block (written here byte by byte), TIFF with its orientation tag (set by libtiff's
// tiffset), all eight values, each against the same picture turned by hand.
#include "CodecTestTools.h"
#include "imagelib/Imgutils.h"
#include "imagelib/JpegFile.h"
#include "imagelib/PictureFit.h"
#include "imagelib/TiffFile.h"
#include "support/JpegQuality.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int UprightWidth = 64, UprightHeight = 32;

// Blocks of flat grey 16 pixels a side, none alike, which JPEG keeps almost exactly (colour
// would bleed across the block edges, which JPEG stores at half resolution).
Bgr UprightColour(int x, int y) {
    const auto v = std::uint8_t(10 + 30 * (x / 16 + 4 * (y / 16)));
    return Bgr{v, v, v};
}

// Where stored pixel (x, y) lies in the upright picture, for each recorded orientation.
struct Turn {
    int orientation;
    const char* name;
    bool swapsSides;
    std::function<std::pair<int, int>(int x, int y)> upright;
};
const int W = UprightWidth, H = UprightHeight;
const Turn Turns[] = {
    {1, "as stored", false,
     [](int x, int y) {
         return std::pair{x, y};
     }},
    {2, "mirrored", false,
     [](int x, int y) {
         return std::pair{W - 1 - x, y};
     }},
    {3, "half turn", false,
     [](int x, int y) {
         return std::pair{W - 1 - x, H - 1 - y};
     }},
    {4, "upside down mirror", false,
     [](int x, int y) {
         return std::pair{x, H - 1 - y};
     }},
    {5, "rows are columns", true,
     [](int x, int y) {
         return std::pair{y, x};
     }},
    {6, "quarter turn clockwise to view", true,
     [](int x, int y) {
         return std::pair{W - 1 - y, x};
     }},
    {7, "rows are columns, both mirrored", true,
     [](int x, int y) {
         return std::pair{W - 1 - y, H - 1 - x};
     }},
    {8, "quarter turn anticlockwise to view", true,
     [](int x, int y) {
         return std::pair{y, H - 1 - x};
     }},
};

std::unique_ptr<TImageDef> UprightPicture() {
    return MakePicture(W, H, UprightColour);
}

// The upright picture as the camera stored it for this turn.
std::unique_ptr<TImageDef> StoredPicture(const Turn& turn) {
    return MakePicture(turn.swapsSides ? H : W, turn.swapsSides ? W : H, [&](int x, int y) {
        const auto [ux, uy] = turn.upright(x, y);
        return UprightColour(ux, uy);
    });
}

// An EXIF block holding only the orientation, in either byte order.
Bytes ExifBlock(int orientation, bool bigEndian) {
    Bytes block = ToBytes(std::string("Exif\0\0", 6));
    auto put16 = [&](unsigned v) {
        block.push_back(std::uint8_t(bigEndian ? v >> 8 : v));
        block.push_back(std::uint8_t(bigEndian ? v : v >> 8));
    };
    auto put32 = [&](unsigned v) {
        bigEndian ? (put16(v >> 16), put16(v)) : (put16(v), put16(v >> 16));
    };
    block.push_back(bigEndian ? 'M' : 'I');
    block.push_back(bigEndian ? 'M' : 'I');
    put16(42);
    put32(8);     // first directory
    put16(1);     // one entry
    put16(0x112); // orientation
    put16(3);     // 16-bit
    put32(1);
    put16(unsigned(orientation));
    put16(0);
    put32(0); // no further directory
    return block;
}

// The JPEG file with the block as an APP1 segment right after its start marker.
Bytes WithApp1(const Bytes& jpeg, const Bytes& block) {
    const std::size_t length = block.size() + 2;
    const Bytes segmentHeader = {0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length)};
    Bytes file(jpeg.size() + segmentHeader.size() + block.size());
    auto at = std::copy(jpeg.begin(), jpeg.begin() + 2, file.begin());
    at = std::copy(segmentHeader.begin(), segmentHeader.end(), at);
    at = std::copy(block.begin(), block.end(), at);
    std::copy(jpeg.begin() + 2, jpeg.end(), at);
    return file;
}

class Orientation : public CodecTest {
protected:
    // A JPEG of the stored picture for the turn, with its orientation recorded.
    std::string TurnedJpeg(const Turn& turn, const std::string& name) {
        const std::string path = File(name);
        EXPECT_TRUE(WriteJpegFile(path, *StoredPicture(turn), JpegAt(100)));
        WriteFileBytes(
            path, WithApp1(ReadFileBytes(path), ExifBlock(turn.orientation, turn.orientation % 2)));
        return path;
    }
};

TEST_F(Orientation, JpegExifOrientationsLoadUpright) {
    const auto upright = UprightPicture();
    for (const Turn& turn : Turns) {
        SCOPED_TRACE(turn.name);
        auto loaded = NewPicture();
        ASSERT_TRUE(
            ReadJpegFile(ByteSource::FromFile(TurnedJpeg(turn, "turned.jpg")), *loaded, {}));
        EXPECT_EQ(FirstDifference(*loaded, *upright, 3), "");
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Orientation, TiffOrientationsLoadUpright) {
    const auto upright = UprightPicture();
    for (const Turn& turn : Turns) {
        SCOPED_TRACE(turn.name);
        const std::string path = File("turned.tif");
        ASSERT_TRUE(WriteTiffFile(path, *StoredPicture(turn), WriteSettings{DefaultImgOpts()}));
        ASSERT_EQ(std::system(
                      ("tiffset -s 274 " + std::to_string(turn.orientation) + " " + path).c_str()),
                  0);
        auto loaded = NewPicture();
        ASSERT_TRUE(ReadTiffFile(ByteSource::FromFile(path), *loaded, {}));
        EXPECT_EQ(FirstDifference(*loaded, *upright), "");
    }
}

// A turned JPEG's rows land all over the picture, so the placing that follows the decoder waits
// for the whole picture: loading and placing at once gives what loading and then placing gives.
TEST_F(Orientation, TurnedJpegsArePlacedAsLoaded) {
    const auto stored = MakePicture(701, 433, [](int x, int y) {
        return Bgr{std::uint8_t(x / 3), std::uint8_t(y / 2), std::uint8_t((x + y) / 5)};
    });
    TImageUtils utils;
    for (const int orientation : {3, 6, 8}) {
        SCOPED_TRACE(orientation);
        const std::string path = File("turned.jpg");
        ASSERT_TRUE(WriteJpegFile(path, *stored, JpegAt(90)));
        WriteFileBytes(path, WithApp1(ReadFileBytes(path), ExifBlock(orientation, false)));
        const std::unique_ptr<TImageDef> expectedPicture = utils.LoadImageFile(path).picture;
        ASSERT_TRUE(expectedPicture);
        TImageDef expected, screen;
        ASSERT_TRUE(expected.SetSize(320, 240) && screen.SetSize(320, 240));
        const TRect expectedRect = DrawPlacedPicture(*expectedPicture, expected);

        TRect rect;
        ASSERT_TRUE(utils.LoadPlacedImageFile(path, screen, rect));
        EXPECT_EQ(rect, expectedRect);
        EXPECT_EQ(FirstDifference(screen, expected), "");
    }
}

// Blocks that cannot be used leave the picture as stored.
TEST_F(Orientation, UnusableExifBlocksLoadAsStored) {
    const auto stored = StoredPicture(Turns[0]);
    const std::string plain = File("plain.jpg");
    ASSERT_TRUE(WriteJpegFile(plain, *stored, JpegAt(100)));
    Bytes cutShort = ExifBlock(6, true);
    cutShort.resize(20);
    Bytes wrongType = ExifBlock(6, false);
    wrongType[6 + 8 + 2 + 2] = 4; // 32-bit instead of 16-bit
    const struct {
        const char* name;
        Bytes block;
    } cases[] = {
        {"value 9", ExifBlock(9, true)},
        {"value 0", ExifBlock(0, false)},
        {"cut short", cutShort},
        {"tag of another type", wrongType},
        {"garbage after the signature", ToBytes(std::string("Exif\0\0garbage", 13))},
        {"signature only", ToBytes(std::string("Exif\0\0", 6))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(File("case.jpg"), WithApp1(ReadFileBytes(plain), c.block));
        auto loaded = NewPicture();
        ASSERT_TRUE(ReadJpegFile(ByteSource::FromFile(File("case.jpg")), *loaded, {}));
        EXPECT_EQ(FirstDifference(*loaded, *stored, 3), "");
    }
}

// What is saved is the upright picture, without a turn to apply again.
TEST_F(Orientation, SavedPicturesAreUprightWithoutATurn) {
    TempEnvironment env;
    TImageUtils utils;
    const auto upright = UprightPicture();
    const std::string turned = TurnedJpeg(Turns[5], "turned.jpg");
    const std::unique_ptr<TImageDef> loaded = utils.LoadImageFile(turned).picture;
    ASSERT_TRUE(loaded);
    for (const char* name : {"saved.jpg", "saved.tif", "saved.png"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(utils.SaveImageFile(File(name), loaded.get()));
        const LoadResult again = utils.LoadImageFile(File(name));
        ASSERT_TRUE(again);
        EXPECT_EQ(FirstDifference(*again.picture, *upright, 6), "");
    }
    EXPECT_EQ(ReadFileBytes(File("saved.jpg"))[3], 0xE0) << "a JFIF header, no EXIF block";
    TIFF* tif = TIFFOpen(File("saved.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    std::uint16_t orientation = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFClose(tif);
    EXPECT_EQ(orientation, ORIENTATION_TOPLEFT);
}

// A preview is reduced for the box of the upright picture and comes out upright.
TEST_F(Orientation, PreviewOfATurnedPhotoIsUpright) {
    TempEnvironment env;
    TImageUtils utils;
    const std::string path = File("photo.jpg");
    ASSERT_TRUE(WriteJpegFile(path, *GradientPicture(800, 600), JpegAt(90)));
    WriteFileBytes(path, WithApp1(ReadFileBytes(path), ExifBlock(6, false)));
    const LoadResult preview = utils.LoadImageFile(path, {161, 166});
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview.scaleDenom, 4);
    EXPECT_EQ(preview.picture->Width, 150);
    EXPECT_EQ(preview.picture->Height, 200);
}

} // namespace
