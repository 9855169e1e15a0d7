// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/BmpFile.h"
#include "imagelib/JpegFile.h"
#include "imagelib/LittleEndian.h"
#include "imagelib/PnmFile.h"
#include "support/FileBytes.h"
#include "support/JpegQuality.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Checks the bitmap reader and writer against files assembled byte by byte, files the writer made
// and files from ImageMagick and netpbm. BitmapFile builds a file from an Info, a palette and
// pixel bytes; Load stores such bytes in a test's folder, reads them back and returns the result,
// the picture and the messages shown, which most table-driven tests compare with expected values.
// Setting planes to 0 steers a file past the complete reader into the fallback, so both can be
// given the same pixels. The cases fill Info by position, so the order of its fields matters. Two
// tests run shell commands and need convert, bmptopnm and ppmtobmp.
struct Info {
    std::uint32_t size = 40; // 12 for the old core header
    std::int32_t width = 0;
    // Negative for a file that stores its top row first.
    std::int32_t height = 0;
    std::uint16_t bitCount = 24;
    // 0 for plain rows, 1 for 8-bit and 2 for 4-bit run-length data, 3 for colours through masks.
    std::uint32_t compression = 0;
    std::uint16_t planes = 1; // 0 makes the complete reader refuse the file
};

// A bitmap file: file header, information header, palette, pixel data.
Bytes BitmapFile(const Info& info, const Bytes& palette, const Bytes& pixels) {
    // The header is as long as the size it states. Apart from the 12-byte form, the fields below
    // reach to offset 38, so a stated size must be at least 24.
    Bytes header(14 + info.size);
    header[0] = 'B', header[1] = 'M';
    PutLittleEndian(header, 14, info.size, 4);
    // The old core header keeps width and height in 2 bytes each and has no compression field, so
    // planes and bit count sit 4 bytes earlier than in the later headers.
    if (info.size == 12) {
        PutLittleEndian(header, 18, std::uint32_t(info.width), 2);
        PutLittleEndian(header, 20, std::uint32_t(info.height), 2);
        PutLittleEndian(header, 22, info.planes, 2);
        PutLittleEndian(header, 24, info.bitCount, 2);
    } else {
        PutLittleEndian(header, 18, std::uint32_t(info.width), 4);
        // A negative height is stored as two's complement: -3 becomes 0xFFFFFFFD.
        PutLittleEndian(header, 22, std::uint32_t(info.height), 4);
        PutLittleEndian(header, 26, info.planes, 2);
        PutLittleEndian(header, 28, info.bitCount, 2);
        PutLittleEndian(header, 30, info.compression, 4);
        PutLittleEndian(header, 34, std::uint32_t(pixels.size()), 4);
        // The number of palette entries, at 4 bytes each: a palette of 16 bytes gives 4. Above 8
        // bits the palette argument may hold colour masks instead, which are not counted.
        if (info.size >= 40 && info.bitCount <= 8)
            PutLittleEndian(header, 46, std::uint32_t(palette.size() / 4), 4);
    }
    // Where the pixels start. With a 40-byte header and three masks of 4 bytes that is 14 + 40 +
    // 12 = 66.
    const std::size_t offset = header.size() + palette.size();
    PutLittleEndian(header, 2, std::uint32_t(offset + pixels.size()), 4);
    PutLittleEndian(header, 10, std::uint32_t(offset), 4);
    Bytes file = header;
    file.insert(file.end(), palette.begin(), palette.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// Drops bytes from the end and leaves the sizes in the header as they were, so the header promises
// more than the file holds. Asking for more than there is gives an empty file.
Bytes CutShort(const Bytes& file, std::size_t missing) {
    return Bytes(file.begin(), file.end() - std::ptrdiff_t(std::min(missing, file.size())));
}

// 24-bit rows of a picture in file order, padded to 4 bytes.
Bytes Rows24(const TImageDef& picture, bool topRowFirst) {
    Bytes rows;
    for (int i = 0; i < picture.Height; ++i) {
        // With the bottom row first, i = 0 of a picture 3 rows high takes Row(2). RowBytes already
        // includes the padding.
        const std::uint8_t* row = picture.Row(topRowFirst ? i : picture.Height - 1 - i);
        rows.insert(rows.end(), row, row + picture.RowBytes);
    }
    return rows;
}

// Every colour follows from its position, so a shifted row or column, or swapped channels, show up
// in a comparison. Pixel (2, 1) is 61, 43, 197 in the order blue, green, red.
std::unique_ptr<TImageDef> Colourful(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        // Green repeats only every 256 rows, so a row landing in the wrong place shows.
        return Bgr{std::uint8_t(x * 30 + 1), std::uint8_t(y * 41 + 2), std::uint8_t(200 - x - y)};
    });
}

// What one read produced. The picture is there even when ok is false, because the tests of refused
// files look at the state it was left in.
struct Loaded {
    bool ok;
    std::unique_ptr<TImageDef> picture;
    std::vector<std::string> shown;
};

// Writes the bytes to a file, always under the same name in the folder, and reads that file. The
// recorder is created before the read, and its texts are copied out before it goes away.
Loaded Load(const TempFolder& folder, const Bytes& bytes) {
    const std::string path = folder.File("case.bmp");
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    RecordingMessages messages;
    auto picture = std::make_unique<TImageDef>();
    const bool ok = bool(ReadBmpFile(ByteSource::FromFile(path), *picture, {}));
    return {ok, std::move(picture), messages.shown};
}

// Compares the file with the picture in memory, part by part, without using the reader.
TEST(BmpFile, WrittenFileIsHeaderThenRowsAsInMemory) {
    TempFolder folder;
    const auto source = Colourful(3, 5);
    const std::string path = folder.File("a.bmp");
    ASSERT_TRUE(WriteBmpFile(path, *source, {}));
    const Bytes bytes = ReadFileBytes(path);
    // A row of 3 pixels is 9 bytes, padded to 12, so the 5 rows make 60 and the whole file 114.
    ASSERT_EQ(bytes.size(), 14u + 40 + 12 * 5);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // Built separately and compared as a whole, so the reserved bytes 6 to 9 are checked too.
    Bytes expectedHeader(14);
    PutLittleEndian(expectedHeader, 2, std::uint32_t(bytes.size()), 4);
    PutLittleEndian(expectedHeader, 10, 54, 4);
    expectedHeader[0] = 'B', expectedHeader[1] = 'M';
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 14), expectedHeader);
    EXPECT_EQ(std::memcmp(bytes.data() + 14, &source->BmpInfo.header, 40), 0);
    // The picture holds its rows in file order with the same padding, so one comparison covers
    // them all without turning anything over.
    EXPECT_EQ(std::memcmp(bytes.data() + 54, source->Bits, 12 * 5), 0);
}

// Widths 1 to 4 leave 1, 2, 3 and 0 bytes of padding at the end of a row, which covers every case.
TEST(BmpFile, RoundTripThroughEitherReaderIsExact) {
    TempFolder folder;
    // The tall one spans many rows.
    for (const auto& [width, height] :
         {std::pair{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {17, 150}}) {
        const auto source = Colourful(width, height);
        const std::string path = folder.File("rt.bmp");
        ASSERT_TRUE(WriteBmpFile(path, *source, {}));
        TImageDef general;
        ASSERT_TRUE(ReadBmpFile(ByteSource::FromFile(path), general, {}));
        EXPECT_EQ(FirstDifference(general, *source), "") << width;

        // The same file with a header the complete reader refuses goes through the fallback.
        Bytes bytes = ReadFileBytes(path);
        // Only the two bytes of the plane count change; the pixels stay as written, so the
        // fallback must arrive at the very same picture.
        PutLittleEndian(bytes, 26, 0, 2); // planes
        const Loaded fallback = Load(folder, bytes);
        ASSERT_TRUE(fallback.ok) << width;
        EXPECT_EQ(FirstDifference(*fallback.picture, *source), "") << width;
    }
}

// Files the complete reader accepts, each arriving as 24 bits.
TEST(BmpFile, GeneralReaderTakesTheCommonVariants) {
    TempFolder folder;
    // Used by the last two cases, which differ in header and row order but must both give this
    // picture.
    const auto source = Colourful(5, 3);
    // Four entries of blue, green, red and an unused byte. Index 2, black, appears in none of the
    // pixel data.
    const Bytes palette = {10, 20, 30, 0, 200, 100, 50, 0, 0, 0, 0, 0, 255, 255, 255, 0};
    const Bgr p0{10, 20, 30}, p1{200, 100, 50}, p3{255, 255, 255};
    // 8-bit rows of 5 indexes padded to 8; bottom row first.
    const Bytes indexes8 = {3, 3, 3, 3, 3, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0};
    // The same picture run-length coded: bottom row, end of line, top row, end of bitmap.
    const Bytes rle8 = {5, 3, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1};
    // 16 bits x RRRRR GGGGG BBBBB: white and pure red, then black and pure blue.
    const Bytes pixels16 = {0xFF, 0x7F, 0x00, 0x7C, 0x00, 0x00, 0x1F, 0x00};
    // 16 bits RRRRR GGGGGG BBBBB through masks: white and 3, 3, 3, then black and 30, 62, 30.
    const Bytes masks565 = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0x00, 0, 0};
    // Least significant byte first: 63 18 is 0x1863, the fields 3, 3, 3, and DE F7 is 0xF7DE, the
    // fields 30, 62, 30. Widened, 3 gives 25 of five bits and 12 of six; 30 gives 247 and 62 gives
    // 251.
    const Bytes pixels565 = {0xFF, 0xFF, 0x63, 0x18, 0x00, 0x00, 0xDE, 0xF7};
    // The fourth byte of each pixel, 0x55, must not show in the result. The first pixel differs
    // from the last only in blue, so a wrong row order would be noticed.
    const Bytes pixels32 = {0, 7, 9, 0x55, 1, 7, 9, 0x55, 2, 7, 9, 0x55, 3, 7, 9, 0x55};

    // The pixels are samples, not the whole picture: enough to tell the rows apart and to see both
    // ends of a row.
    struct Case {
        const char* what;
        Bytes file;
        int width, height;
        std::vector<std::pair<std::pair<int, int>, Bgr>> pixels; // (x, y from top) -> colour
    };
    // The braces fill Info in order: header size, width, height, bit count, compression. Where
    // compression is left out it is 0.
    const Case cases[] = {
        {"8-bit palette",
         BitmapFile({40, 5, 2, 8}, palette, indexes8),
         5,
         2,
         {{{0, 1}, p3}, {{0, 0}, p0}, {{1, 0}, p1}, {{4, 0}, p0}}},
        {"8-bit run-length",
         BitmapFile({40, 5, 2, 8, 1}, palette, rle8),
         5,
         2,
         {{{0, 1}, p3}, {{4, 1}, p3}, {{0, 0}, p0}, {{1, 0}, p1}, {{4, 0}, p0}}},
        {"16 bits",
         BitmapFile({40, 2, 2, 16}, {}, pixels16),
         2,
         2,
         {{{0, 1}, {255, 255, 255}},
          {{1, 1}, {0, 0, 255}},
          {{0, 0}, {0, 0, 0}},
          {{1, 0}, {255, 0, 0}}}},
        // Five bits widen as v x 255 / 31 and six as v x 255 / 63, rounded.
        {"16 bits through 5-6-5 masks",
         BitmapFile({40, 2, 2, 16, 3}, masks565, pixels565),
         2,
         2,
         {{{0, 1}, {255, 255, 255}},
          {{1, 1}, {25, 12, 25}},
          {{0, 0}, {0, 0, 0}},
          {{1, 0}, {247, 251, 247}}}},
        {"32 bits",
         BitmapFile({40, 2, 2, 32}, {}, pixels32),
         2,
         2,
         {{{0, 1}, {0, 7, 9}}, {{1, 0}, {3, 7, 9}}}},
        {"old core header",
         BitmapFile({12, 5, 3, 24}, {}, Rows24(*source, false)),
         5,
         3,
         {{{0, 0}, PixelAt(*source, 0, 0)}, {{4, 2}, PixelAt(*source, 4, 2)}}},
        {"top row first",
         BitmapFile({40, 5, -3, 24}, {}, Rows24(*source, true)),
         5,
         3,
         {{{0, 0}, PixelAt(*source, 0, 0)}, {{4, 2}, PixelAt(*source, 4, 2)}}},
    };
    for (const Case& c : cases) {
        const Loaded loaded = Load(folder, c.file);
        // Stops the test here, since the checks below read pixels from the picture; a wrong pixel,
        // by contrast, is only noted and the loop goes on.
        ASSERT_TRUE(loaded.ok) << c.what;
        // A file that loads must not bring up any message.
        EXPECT_TRUE(loaded.shown.empty()) << c.what;
        ASSERT_EQ(loaded.picture->Width, c.width) << c.what;
        ASSERT_EQ(loaded.picture->Height, c.height) << c.what;
        for (const auto& [at, colour] : c.pixels) {
            const Bgr p = PixelAt(*loaded.picture, at.first, at.second);
            EXPECT_EQ(p, colour) << c.what << " at " << at.first << "," << at.second << ": "
                                 << int(p.b) << "," << int(p.g) << "," << int(p.r);
        }
    }
}

// 16-bit files as ImageMagick writes them (version 5 header with masks) load as it reads them.
TEST(BmpFile, SixteenBitFilesFromImageMagickLoadAsItReadsThem) {
    TempFolder folder;
    const auto source = Colourful(37, 11);
    const std::string in = folder.File("in.bmp");
    ASSERT_TRUE(WriteBmpFile(in, *source, {}));
    for (const char* subtype : {"RGB565", "RGB555", "ARGB4444"}) {
        SCOPED_TRACE(subtype);
        const std::string made = folder.File("made.bmp"), reference = folder.File("reference.bmp");
        // The first command makes the 16-bit file, the second has ImageMagick decode it and write
        // the result as a plain 24-bit bitmap, which serves as the reference. A missing convert
        // fails the test here.
        ASSERT_EQ(std::system(("convert " + in + " -define bmp:subtype=" + subtype + " " + made +
                               " && convert " + made + " -type truecolor bmp3:" + reference)
                                  .c_str()),
                  0);
        TImageDef loaded, expected;
        ASSERT_TRUE(ReadBmpFile(ByteSource::FromFile(made), loaded, {}));
        ASSERT_TRUE(ReadBmpFile(ByteSource::FromFile(reference), expected, {}));
        // Each channel may be off by 1, since five or six bits can be widened to eight with
        // different rounding.
        EXPECT_EQ(FirstDifference(loaded, expected, 1), "");
    }
}

// Four-bit run-length data with its escapes, and palettes shorter than the bit count allows.
TEST(BmpFile, FourBitRunsAndShortPalettesLoad) {
    TempFolder folder;
    // Entry i is blue 16 x i, green i, red 200, so any sampled colour tells which index it came
    // from; entry 10 is 160, 10, 200.
    Bytes palette16;
    for (int i = 0; i < 16; ++i)
        palette16.insert(palette16.end(), {std::uint8_t(i * 16), std::uint8_t(i), 200, 0});
    // Gives the colour expected for an index, by the same formula as the palette above.
    auto entry = [](int i) { return Bgr{std::uint8_t(i * 16), std::uint8_t(i), 200}; };
    const Bgr black{0, 0, 0}, white{255, 255, 255};
    // Bottom row: a run of 1, 2 alternating, a literal 3, 4, 5 (padded to a word), the end of the
    // line; top row: a jump of two to the right, a run of 10, 11, the end of the bitmap.
    const Bytes rle4 = {6, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 2, 2, 0, 2, 0xAB, 0, 1};
    // 4-bit indexes 0, 2, 7 with a palette of three: 7 lies beyond it.
    const Bytes palette3(palette16.begin(), palette16.begin() + 12);
    // 1-bit pixels 0, 1 with a palette of one colour.
    const Bytes onePalette = {1, 2, 3, 0};

    struct Case {
        const char* what;
        Bytes file;
        std::vector<std::pair<std::pair<int, int>, Bgr>> pixels; // (x, y from top) -> colour
    };
    // In the run-length case the run of six fills x = 0 to 5, so the literal starts at 6 and its 5
    // lands at x = 8. Pixels that no code writes take colour 0. Indexes past a short palette give
    // black in the 4-bit case, where 7 meets three entries, and white in the 1-bit case, where 1
    // meets a single entry.
    const Case cases[] = {
        {"4-bit run-length",
         BitmapFile({40, 9, 2, 4, 2}, palette16, rle4),
         {{{0, 1}, entry(1)},
          {{5, 1}, entry(2)},
          {{6, 1}, entry(3)},
          {{8, 1}, entry(5)},
          {{0, 0}, entry(0)}, // jumped over
          {{2, 0}, entry(10)},
          {{3, 0}, entry(11)},
          {{4, 0}, entry(0)}}}, // never reached
        {"4-bit index beyond the palette",
         BitmapFile({40, 3, 1, 4}, palette3, {0x02, 0x70, 0, 0}),
         {{{0, 0}, entry(0)}, {{1, 0}, entry(2)}, {{2, 0}, black}}},
        {"1-bit palette of one colour",
         BitmapFile({40, 2, 1, 1}, onePalette, {0x40, 0, 0, 0}),
         {{{0, 0}, Bgr{1, 2, 3}}, {{1, 0}, white}}},
    };
    for (const Case& c : cases) {
        const Loaded loaded = Load(folder, c.file);
        ASSERT_TRUE(loaded.ok) << c.what;
        // Neither a short palette nor an index beyond it may bring up a message.
        EXPECT_TRUE(loaded.shown.empty()) << c.what;
        for (const auto& [at, colour] : c.pixels) {
            const Bgr p = PixelAt(*loaded.picture, at.first, at.second);
            EXPECT_EQ(p, colour) << c.what << " at " << at.first << "," << at.second << ": "
                                 << int(p.b) << "," << int(p.g) << "," << int(p.r);
        }
    }
}

// Run-length data that ends before the image size its header states loads as far as it goes.
TEST(BmpFile, RunLengthDataEndingEarlyLoadsAsFarAsItGoes) {
    TempFolder folder;
    // Index 3 is white, the colour the checks below look for.
    const Bytes palette = {10, 20, 30, 0, 200, 100, 50, 0, 0, 0, 0, 0, 255, 255, 255, 0};
    // Bottom row: five of colour 3 and the end of the line; the top row never comes.
    const Loaded loaded =
        Load(folder, CutShort(BitmapFile({40, 5, 2, 8, 1}, palette, {5, 3, 0, 0, 5, 1, 0, 1}), 4));
    // The 4 bytes cut off are the top row's run and the end of the bitmap. What is left is 5, 3,
    // 0, 0, while the header still states 8 bytes of pixel data.
    ASSERT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.shown.empty());
    ASSERT_EQ(loaded.picture->Width, 5);
    // The height stays the stated 2 although data for only one row came.
    ASSERT_EQ(loaded.picture->Height, 2);
    // Looks at the bottom row alone, y = 1; the test makes no demand on the row that never came.
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(PixelAt(*loaded.picture, x, 1), (Bgr{255, 255, 255})) << x;
}

TEST(BmpFile, AlphaIsDroppedNotBlended) {
    TempFolder folder;
    // Version 4 header with an alpha mask; the pixel is fully transparent.
    Bytes file = BitmapFile({108, 1, 1, 32, 3}, {}, {30, 20, 10, 0});
    // The masks for red, green, blue and alpha lie at offsets 40 to 52 of this header. BitmapFile
    // does not fill them in, so they are written here before the file is loaded.
    PutLittleEndian(file, 14 + 40, 0x00FF0000, 4);
    PutLittleEndian(file, 14 + 44, 0x0000FF00, 4);
    PutLittleEndian(file, 14 + 48, 0x000000FF, 4);
    PutLittleEndian(file, 14 + 52, 0xFF000000, 4);
    const Loaded loaded = Load(folder, file);
    ASSERT_TRUE(loaded.ok);
    // The pixel bytes 30, 20, 10, 0 are blue, green, red and alpha under these masks. Blending
    // with alpha 0 would have lost the colour; it must come through unchanged.
    EXPECT_EQ(PixelAt(*loaded.picture, 0, 0), (Bgr{30, 20, 10}));
}

TEST(BmpFile, FallbackTurnsTopRowFirstFilesTheRightWayUp) {
    TempFolder folder;
    const auto source = Colourful(6, 4);
    // The height of -4 says that the top row comes first, and planes 0 forces the fallback.
    Info info{40, 6, -4, 24};
    info.planes = 0;
    const Loaded loaded = Load(folder, BitmapFile(info, {}, Rows24(*source, true)));
    ASSERT_TRUE(loaded.ok);
    // Green differs from row to row, so a fallback that ignored the sign would give an upside-down
    // picture and fail here.
    EXPECT_EQ(FirstDifference(*loaded.picture, *source), "");
}

TEST(BmpFile, RefusedFilesGiveTheirMessages) {
    TempFolder folder;
    const auto source = Colourful(6, 4);
    // Valid as it stands: rows of 18 bytes padded to 20, 80 bytes of pixels, 134 in all. Several
    // cases below are this file with its end cut off.
    const Bytes good = BitmapFile({40, 6, 4, 24}, {}, Rows24(*source, false));
    // Takes the Info by value and sets planes to 0, so the file is judged by the fallback.
    auto refusedByGeneral = [](Info info) {
        info.planes = 0;
        return info;
    };
    ASSERT_TRUE(WriteJpegFile(folder.File("photo.jpg"), *source, JpegAt(90)));

    struct Case {
        const char* what;
        Bytes file;
        const char* message; // "" for none
        // 1 in all cases with a message; 6, the stated width, where 24-bit pixels ran out after
        // the picture had been set up.
        int width;           // of the picture afterwards
    };
    // Most cases break one thing only. The 8-bit rows take 8 bytes each, so 4 of them need 32 and
    // 31 are too few. The huge sizes come to 30,000,000,000 bytes and, through the fallback,
    // 4,800,000,000, which is more than 32 bits can count.
    const Case cases[] = {
        {"five bytes", Bytes{'B', 'M', 1, 2, 3}, "Not a Bitmap File!", 1},
        {"empty", Bytes{}, "Not a Bitmap File!", 1},
        {"JPEG data", ReadFileBytes(folder.File("photo.jpg")), "Not a Bitmap File!", 1},
        {"8-bit palette the complete reader refuses",
         BitmapFile(refusedByGeneral({40, 6, 4, 8}), Bytes(1024), Bytes(32)),
         "Unsupported Bitmap File!", 1},
        {"header of 64 bytes", BitmapFile(refusedByGeneral({64, 6, 4, 24}), {}, Bytes(96)),
         "Unsupported Bitmap File!", 1},
        {"width 0", BitmapFile(refusedByGeneral({40, 0, 4, 24}), {}, Bytes(96)),
         "Unsupported Bitmap File!", 1},
        {"header cut off", Bytes(good.begin(), good.begin() + 30), "Unsupported Bitmap File!", 1},
        {"huge", BitmapFile({40, 100000, 100000, 24}, {}, Bytes(96)), "Image creation failure!", 1},
        {"huge through the fallback",
         BitmapFile(refusedByGeneral({40, 40000, 40000, 24}), {}, Bytes(96)),
         "Image creation failure!", 1},
        {"negative width", BitmapFile(refusedByGeneral({40, -6, 4, 24}), {}, Bytes(96)),
         "Image creation failure!", 1},
        {"24-bit pixel data cut short", Bytes(good.begin(), good.end() - 5), "", 6},
        {"8-bit pixel data cut short", BitmapFile({40, 6, 4, 8}, Bytes(1024), Bytes(31)),
         "Unsupported Bitmap File!", 1},
        {"24-bit pixel data cut short through the fallback",
         BitmapFile(refusedByGeneral({40, 6, 4, 24}), {}, Bytes(good.begin() + 54, good.end() - 5)),
         "", 6},
    };
    for (const Case& c : cases) {
        const Loaded loaded = Load(folder, c.file);
        EXPECT_FALSE(loaded.ok) << c.what;
        // With no expected text the read must fail silently; otherwise exactly that one message
        // must have been shown.
        if (*c.message)
            EXPECT_EQ(loaded.shown, std::vector<std::string>{c.message}) << c.what;
        else
            EXPECT_TRUE(loaded.shown.empty()) << c.what;
        EXPECT_EQ(loaded.picture->Width, c.width) << c.what;
    }
    // A file that does not exist must make the read fail too. Load always writes its file first,
    // so this goes to the reader directly.
    TImageDef picture;
    EXPECT_FALSE(ReadBmpFile(ByteSource::FromFile(folder.File("missing.bmp")), picture, {}));
}

// Bitmaps as ImageMagick and netpbm write them, each compared with the same tool's own reading
// of the file it wrote (netpbm's for the 16-bit files with alpha, whose four-bit colours
// ImageMagick widens as v x 16). "{in}" is a picture of many colours, "{in16}" of 16 and "{in2}" of
// two (so that ppmtobmp can give it fewer bits), "{out}" the bitmap made and "{expected}" the
// tool's reading.
TEST(BmpFile, FilesFromImageMagickAndNetpbmLoadAsTheyReadThem) {
    TempFolder folder;
    const std::string in = folder.File("in.ppm"), in16 = folder.File("in16.ppm"),
                      in2 = folder.File("in2.ppm");
    // Makes the three source pictures once for all cases; the second and third are reductions of
    // the first to 16 and to 2 colours.
    ASSERT_EQ(
        std::system(("convert -size 37x23 gradient:red-blue -swirl 90 " + in + " && convert " + in +
                     " -colors 16 " + in16 + " && convert " + in + " -colors 2 " + in2)
                        .c_str()),
        0);
    const std::string magickReads = " && convert {out} -depth 8 ppm:{expected}";
    // The bitmap reader of netpbm writes its messages to stderr, which are thrown away to keep the
    // test output readable.
    const std::string netpbmReads = " && bmptopnm {out} > {expected} 2>/dev/null";
    struct Case {
        const char* what;
        std::string make; // the shell command that writes {out} and {expected}
        int tolerance;    // 16-bit colours widen with rounding that may differ by one
    };
    // Each command first makes the bitmap, then has a tool read it back. The endings joined on
    // after && run only if making it succeeded, so a failure shows in the exit status.
    const Case cases[] = {
        {"24 bits", "convert {in} -type TrueColor BMP3:{out}" + magickReads, 0},
        {"24 bits, version 5 header", "convert {in} -type TrueColor BMP:{out}" + magickReads, 0},
        {"24 bits, old core header", "convert {in} -type TrueColor BMP2:{out}" + magickReads, 0},
        {"8-bit palette", "convert {in} -type Palette BMP3:{out}" + magickReads, 0},
        {"8-bit palette, version 5 header", "convert {in} -type Palette BMP:{out}" + magickReads,
         0},
        {"8-bit palette, old core header", "convert {in} -type Palette BMP2:{out}" + magickReads,
         0},
        {"8-bit run-length", "convert {in} -type Palette -compress RLE BMP3:{out}" + magickReads,
         0},
        {"8-bit run-length, version 5 header",
         "convert {in} -type Palette -compress RLE BMP:{out}" + magickReads, 0},
        {"4-bit palette", "convert {in16} -type Palette BMP3:{out}" + magickReads, 0},
        {"4-bit palette, old core header", "convert {in16} -type Palette BMP2:{out}" + magickReads,
         0},
        {"1 bit", "convert {in2} -type Bilevel BMP3:{out}" + magickReads, 0},
        {"1 bit, version 5 header", "convert {in2} -type Bilevel BMP:{out}" + magickReads, 0},
        {"16 bits 5-6-5", "convert {in} -define bmp:subtype=RGB565 BMP:{out}" + magickReads, 1},
        {"16 bits 5-5-5", "convert {in} -define bmp:subtype=RGB555 BMP:{out}" + magickReads, 1},
        {"16 bits 4-4-4 with alpha",
         "convert {in} -alpha on -channel A -fx i/w -define bmp:subtype=ARGB4444 BMP:{out}" +
             netpbmReads,
         1},
        {"16 bits 5-5-5 with alpha",
         "convert {in} -alpha on -channel A -fx i/w -define bmp:subtype=ARGB1555 BMP:{out}" +
             netpbmReads,
         1},
        {"32 bits with alpha", "convert {in} -alpha on -channel A -fx i/w BMP:{out}" + magickReads,
         0},
        {"netpbm 24 bits", "ppmtobmp -quiet -bpp 24 {in} > {out}" + netpbmReads, 0},
        {"netpbm 8 bits", "ppmtobmp -quiet -bpp 8 {in16} > {out}" + netpbmReads, 0},
        {"netpbm 4 bits", "ppmtobmp -quiet -bpp 4 {in16} > {out}" + netpbmReads, 0},
        {"netpbm 1 bit", "ppmtobmp -quiet -bpp 1 {in2} > {out}" + netpbmReads, 0},
        {"netpbm 24 bits, old core header",
         "ppmtobmp -quiet -os2 -bpp 24 {in} > {out}" + netpbmReads, 0},
        {"netpbm 8 bits, old core header",
         "ppmtobmp -quiet -os2 -bpp 8 {in16} > {out}" + netpbmReads, 0},
        {"netpbm 4 bits, old core header",
         "ppmtobmp -quiet -os2 -bpp 4 {in16} > {out}" + netpbmReads, 0},
        {"netpbm 1 bit, old core header", "ppmtobmp -quiet -os2 -bpp 1 {in2} > {out}" + netpbmReads,
         0},
        {"netpbm 8 bits, Windows header",
         "ppmtobmp -quiet -windows -bpp 8 {in16} > {out}" + netpbmReads, 0},
    };
    // Every case writes over the same two files, so a case must be finished with them before the
    // next begins.
    const std::string out = folder.File("out.bmp"), expected = folder.File("expected.pnm");
    auto replace = [](std::string text, const std::string& word, const std::string& by) {
        // The search goes on behind the inserted text, so a path that happened to contain the word
        // could not make this loop forever.
        for (std::size_t at = text.find(word); at != std::string::npos;
             at = text.find(word, at + by.size()))
            text.replace(at, word.size(), by);
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string command = replace(c.make, "{expected}", expected);
        // The closing brace keeps {in} from matching inside {in16} or {in2}, so the order of these
        // replacements does not matter.
        command = replace(replace(replace(command, "{in16}", in16), "{in2}", in2), "{in}", in);
        ASSERT_EQ(std::system(replace(command, "{out}", out).c_str()), 0);
        TImageDef tool;
        // The reference comes in through the PNM reader, so a fault there would show in this test
        // as well.
        ASSERT_TRUE(ReadPnmFile(ByteSource::FromFile(expected), tool, {}));
        const Loaded loaded = Load(folder, ReadFileBytes(out));
        ASSERT_TRUE(loaded.ok);
        EXPECT_TRUE(loaded.shown.empty());
        EXPECT_EQ(FirstDifference(*loaded.picture, tool, c.tolerance), "");

        // The same rows stored top row first (run-length data has no rows to move).
        const Bytes file = ReadFileBytes(out);
        // This offset holds the compression only in headers of 40 bytes or more. For the core
        // header the value means nothing, and the test of the header size below skips such files.
        const std::uint32_t compression = GetLE32(file.data() + 30);
        // The core header has no negative height, so it cannot say that the top row comes first.
        // Compression 0 and 3 are plain rows, which can be reordered.
        if (GetLE32(file.data() + 14) == 12 || (compression != 0 && compression != 3)) continue;
        const std::size_t offset = GetLE32(file.data() + 10);
        // Bits per row rounded up to whole groups of 32. At width 37, 24 bits give (888 + 31) / 32
        // = 28 groups or 112 bytes, and 1 bit gives 68 / 32 = 2 groups or 8 bytes.
        const std::size_t rowBytes =
            (std::size_t(tool.Width) * GetLE16(file.data() + 28) + 31) / 32 * 4;
        // Everything before the pixels is kept as it is: headers, and the palette or masks if
        // there are any.
        Bytes topRowFirst(file.begin(), file.begin() + std::ptrdiff_t(offset));
        // The file has its bottom row first, so walking from the last stored row to the first puts
        // the top row in front.
        for (int y = tool.Height - 1; y >= 0; --y) {
            const auto row = file.begin() + std::ptrdiff_t(offset + rowBytes * std::size_t(y));
            topRowFirst.insert(topRowFirst.end(), row, row + std::ptrdiff_t(rowBytes));
        }
        // Only the sign of the height changes, to match the new row order; the picture must come
        // out the same as before.
        PutLittleEndian(topRowFirst, 22, std::uint32_t(-tool.Height), 4);
        const Loaded flipped = Load(folder, topRowFirst);
        ASSERT_TRUE(flipped.ok);
        EXPECT_EQ(FirstDifference(*flipped.picture, tool, c.tolerance), "");
    }
}

// Covers two kinds of failure: a file that cannot be created, and one that opens but takes no
// data.
TEST(BmpFile, WriteFailuresAreReported) {
    const auto source = Colourful(6, 4);
    EXPECT_FALSE(WriteBmpFile("/nonexistent-folder/a.bmp", *source, {}));
    // Comes after the first check, so that one runs on every system; the device is a Linux
    // feature.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // Opening /dev/full works, but writing to it fails as on a full disk. The file has just 54 +
    // 80 = 134 bytes, so a writer that buffers may not meet the error before it flushes or closes.
    EXPECT_FALSE(WriteBmpFile("/dev/full", *source, {}));
}

} // namespace
