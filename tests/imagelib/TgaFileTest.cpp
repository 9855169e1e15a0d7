// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/TgaFile.h"
#include "support/FileBytes.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Checks the TGA reader and writer, mostly against files built byte by byte in memory. A test
// names just the header fields that differ from a plain 1 by 1 true-colour file, and TargaFile
// turns them into bytes. Load saves those bytes, reads them back and returns the picture together
// with the messages raised meanwhile. The larger tests run tables of cases through this path and
// compare pixels, error texts and picture width. The fields must be named in the order declared
// here, as designated initialisers require it.
struct Header {
    std::uint8_t idLength = 0;
    std::uint8_t mapType = 0;
    std::uint8_t type = 2;
    std::uint16_t mapFirst = 0;
    std::uint16_t mapLength = 0;
    std::uint8_t mapBits = 0;
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    std::uint8_t bits = 24;
    std::uint8_t descriptor = 0x20; // top row first
};

// The 18 header bytes followed by the rest of the file.
Bytes TargaFile(const Header& h, const Bytes& rest = {}) {
    // The 16-bit fields go out low byte first: a width of 300 becomes 44, then 1. The four zeros
    // fill offsets 8 to 11, so that width lands at 12 and height at 14, where the format has them.
    const std::uint8_t header[18] = {h.idLength,
                                     h.mapType,
                                     h.type,
                                     std::uint8_t(h.mapFirst),
                                     std::uint8_t(h.mapFirst >> 8),
                                     std::uint8_t(h.mapLength),
                                     std::uint8_t(h.mapLength >> 8),
                                     h.mapBits,
                                     0,
                                     0,
                                     0,
                                     0,
                                     std::uint8_t(h.width),
                                     std::uint8_t(h.width >> 8),
                                     std::uint8_t(h.height),
                                     std::uint8_t(h.height >> 8),
                                     h.bits,
                                     h.descriptor};
    // Sized for both parts first, because std::copy writes into existing elements and does not
    // grow the vector.
    Bytes file(sizeof header + rest.size());
    std::copy(std::begin(header), std::end(header), file.begin());
    std::copy(rest.begin(), rest.end(), file.begin() + sizeof header);
    return file;
}

// Outcome of one Load. The picture is handed over even when ok is false, so a test can check what
// a refused file left behind.
struct Loaded {
    bool ok;
    std::unique_ptr<TImageDef> picture;
    std::vector<std::string> shown;
    std::vector<std::pair<std::string, std::string>> errors;
};

Loaded Load(const TempFolder& folder, const Bytes& bytes) {
    const std::string path = folder.File("case.tga");
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    // Has to exist before the read to collect its messages. A new one per call keeps the messages
    // of one case out of the next.
    RecordingMessages messages;
    auto picture = std::make_unique<TImageDef>();
    const bool ok = bool(ReadTgaFile(ByteSource::FromFile(path), *picture, {}));
    return {ok, std::move(picture), messages.shown, messages.errors};
}

// Each channel has its own formula, so swapped channels, rows or columns show up as a difference.
// The casts wrap: at x = 16 the first channel is 481, stored as 225.
std::unique_ptr<TImageDef> Colourful(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        return Bgr{std::uint8_t(x * 30 + 1), std::uint8_t(y * 40 + 2), std::uint8_t(200 - x - y)};
    });
}

TEST(TgaFile, WrittenFileIsHeaderThenTopRowFirst) {
    TempFolder folder;
    const auto source = Colourful(3, 2);
    const std::string path = folder.File("a.tga");
    ASSERT_TRUE(WriteTgaFile(path, *source, {}));
    Bytes expected = TargaFile({.width = 3, .height = 2});
    // Three pixels of three bytes make 9 bytes a row, added without padding and with row 0 first,
    // as the default descriptor says.
    for (int y = 0; y < 2; ++y)
        expected.insert(expected.end(), source->Row(y), source->Row(y) + 9);
    EXPECT_EQ(ReadFileBytes(path), expected);

    // These widths give rows of 3, 6, 15 and 51 bytes, none divisible by 4, so padded rows would
    // change the file size. Width 17 must give 18 + 17 * 3 * 3 = 171 bytes.
    for (int width : {1, 2, 5, 17}) {
        const auto picture = Colourful(width, 3);
        ASSERT_TRUE(WriteTgaFile(path, *picture, {}));
        EXPECT_EQ(std::filesystem::file_size(path), 18u + std::size_t(width) * 3 * 3);
        TImageDef loaded;
        ASSERT_TRUE(ReadTgaFile(ByteSource::FromFile(path), loaded, {}));
        EXPECT_EQ(FirstDifference(loaded, *picture), "") << width;
    }
}

TEST(TgaFile, FiveBitChannelsWidenByRounding) {
    TempFolder folder;
    Bytes pixels;
    // The low byte comes first, so v fills the lowest five bits, which hold blue. The 32 pixels
    // cover every value a five-bit channel can have.
    for (int v = 0; v < 32; ++v)
        pixels.insert(pixels.end(), {std::uint8_t(v), 0});
    const Loaded loaded = Load(folder, TargaFile({.width = 32, .bits = 16}, pixels));
    ASSERT_TRUE(loaded.ok);
    // These are v * 255 / 31 rounded to nearest. For v = 3 that is 24.7, hence 25, while (v << 3)
    // | (v >> 2) would give 24.
    const int widened[32] = {0,   8,   16,  25,  33,  41,  49,  58,  66,  74,  82,
                             90,  99,  107, 115, 123, 132, 140, 148, 156, 165, 173,
                             181, 189, 197, 206, 214, 222, 230, 239, 247, 255};
    for (int v = 0; v < 32; ++v)
        EXPECT_EQ(PixelAt(*loaded.picture, v, 0).b, widened[v]) << v;
}

TEST(TgaFile, PixelLayoutsAndPackets) {
    TempFolder folder;
    const Bgr a{1, 2, 3}, b{4, 5, 6}, c{7, 8, 9}, white{255, 255, 255}, black{0, 0, 0};
    const Bytes map = {1, 2, 3, 4, 5, 6, 7, 8, 9}; // entries a, b, c
    using Pixels = std::vector<Bgr>;               // row by row from the top
    struct Case {
        const char* what;
        Bytes file;
        int width;
        // In the 16-bit case the file starts with 0x0000 and 0x7C00, black and red, yet they are
        // expected as the second row, because descriptor 0 puts the bottom row first.
        Pixels pixels;
    };
    // In run-length data a count byte with its top bit set repeats one pixel, and one without it
    // precedes literal pixels; the low seven bits are the count minus one. So 0x83 gives four
    // copies and 0x01 two literals, filling the 3 by 2 picture with a, a, a and a, b, c. A packet
    // is cut at the last pixel: 0xFF announces 128 copies, of which two are used.
    const Case cases[] = {
        {"24 bits, top row first",
         TargaFile({.width = 2, .height = 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}),
         2,
         {a, b, c, a}},
        {"24 bits, bottom row first",
         TargaFile({.width = 2, .height = 2, .descriptor = 0},
                   {7, 8, 9, 1, 2, 3, 1, 2, 3, 4, 5, 6}),
         2,
         {a, b, c, a}},
        {"16 bits, bottom row first",
         TargaFile({.width = 2, .height = 2, .bits = 16, .descriptor = 0},
                   {0x00, 0x00, 0x00, 0x7C, 0xFF, 0x7F, 0x1F, 0x00}),
         2,
         {white, {255, 0, 0}, black, {0, 0, 255}}},
        {"15 bits taken as 16",
         TargaFile({.width = 2, .bits = 15}, {0xFF, 0xFF, 0xE0, 0x03}),
         2,
         {white, {0, 255, 0}}},
        {"32 bits drop the fourth byte",
         TargaFile({.width = 2, .bits = 32}, {1, 2, 3, 99, 4, 5, 6, 0}),
         2,
         {a, b}},
        {"colour-mapped",
         TargaFile({.mapType = 1, .type = 1, .mapLength = 3, .mapBits = 24, .width = 3, .bits = 8},
                   Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 0, 1}),
         3,
         {c, a, b}},
        {"colour-map index beyond the map is black",
         TargaFile({.mapType = 1, .type = 1, .mapLength = 3, .mapBits = 24, .width = 3, .bits = 8},
                   Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 255, 1}),
         3,
         {black, black, b}},
        {"ID field skipped", TargaFile({.idLength = 3}, {9, 9, 9, 1, 2, 3}), 1, {a}},
        {"colour map of a true-colour file is read past",
         TargaFile({.mapType = 1, .mapLength = 3, .mapBits = 24},
                   {9, 9, 9, 9, 9, 9, 9, 9, 9, 4, 5, 6}),
         1,
         {b}},
        {"run-length packets span rows",
         TargaFile({.type = 10, .width = 3, .height = 2}, {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}),
         3,
         {a, a, a, a, b, c}},
        {"run-length bottom row first",
         TargaFile({.type = 10, .width = 2, .height = 2, .descriptor = 0},
                   {0x81, 1, 2, 3, 0x81, 4, 5, 6}),
         2,
         {b, b, a, a}},
        {"run-length colour-mapped",
         TargaFile({.mapType = 1, .type = 9, .mapLength = 3, .mapBits = 24, .width = 4, .bits = 8},
                   Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 0x82, 2, 0x00, 1}),
         4,
         {c, c, c, b}},
        {"run-length 16 bits",
         TargaFile({.type = 10, .width = 3, .bits = 16}, {0x82, 0x1F, 0x00}),
         3,
         {{255, 0, 0}, {255, 0, 0}, {255, 0, 0}}},
        {"run longer than the picture",
         TargaFile({.type = 10, .width = 2}, {0xFF, 4, 5, 6}),
         2,
         {b, b}},
        {"literal packet longer than the picture",
         TargaFile({.type = 10, .width = 1}, {0x7F, 4, 5, 6}),
         1,
         {b}},
        {"missing pixel bytes read as 255",
         TargaFile({.width = 2}, {1, 2, 3, 4}),
         2,
         {a, {4, 255, 255}}},
        {"missing run-length pixel bytes read as 255",
         TargaFile({.type = 10, .width = 2}, {0x81, 7}),
         2,
         {{7, 255, 255}, {7, 255, 255}}},
    };
    for (const Case& c : cases) {
        const Loaded loaded = Load(folder, c.file);
        ASSERT_TRUE(loaded.ok) << c.what;
        // Missing pixel bytes are filled with 255 rather than refused, so the truncated cases must
        // stay free of errors too.
        EXPECT_TRUE(loaded.errors.empty()) << c.what;
        const TImageDef& picture = *loaded.picture;
        ASSERT_EQ(picture.Width, c.width) << c.what;
        // The height follows from the pixel count: four pixels at width 2 must load as two rows.
        ASSERT_EQ(picture.Height * picture.Width, int(c.pixels.size())) << c.what;
        EXPECT_EQ(PixelsOf(picture), c.pixels) << c.what;
    }
}

TEST(TgaFile, RefusedFilesShowTheTargaErrorBox) {
    TempFolder folder;
    const char* premature = "Targa: the file ends early";
    const char* invalid = "Targa: invalid or unsupported header";
    const char* badMap = "Targa: unsupported colour map";
    const char* grey = "Targa: unsupported colour type (greyscale)";
    const Bytes cutHeader = TargaFile({});
    struct Case {
        const char* what;
        Bytes file;
        const char* error;
        // A fresh picture is 1 wide. The cut run count leaves 2, because that error comes after
        // the picture has taken its size from the header.
        int width; // of the picture afterwards
    };
    // The expected texts also fix the order of the checks. The PNG and JPEG samples are exactly 18
    // bytes long and their first byte announces an ID field of 137 or 255 bytes, yet they must
    // fail as invalid, so the header is judged before the ID is skipped. Likewise the map of 257
    // entries has no bytes behind it and must fail for its size, not as an early end.
    const Case cases[] = {
        {"empty", {}, premature, 1},
        {"header cut off", Bytes(cutHeader.begin(), cutHeader.begin() + 17), premature, 1},
        {"ID field cut off", TargaFile({.idLength = 5}, {1, 2}), premature, 1},
        {"colour map cut off",
         TargaFile({.mapType = 1, .type = 1, .mapLength = 3, .mapBits = 24, .bits = 8},
                   {1, 2, 3, 4}),
         premature, 1},
        {"run count cut off", TargaFile({.type = 10, .width = 2, .height = 2}, {0x80, 1, 2, 3}),
         premature, 2},
        {"greyscale", TargaFile({.type = 3, .bits = 8}, {7}), grey, 1},
        {"run-length greyscale", TargaFile({.type = 11, .bits = 8}, {0x80, 7}), grey, 1},
        {"no image data", TargaFile({.type = 0}), invalid, 1},
        {"unknown type", TargaFile({.type = 4}), invalid, 1},
        {"colour-map type 2", TargaFile({.mapType = 2}), invalid, 1},
        {"12-bit pixels", TargaFile({.bits = 12}), invalid, 1},
        {"40-bit pixels", TargaFile({.bits = 40}), invalid, 1},
        {"no pixel size", TargaFile({.bits = 0}), invalid, 1},
        {"interlaced", TargaFile({.descriptor = 0x40}), invalid, 1},
        {"zero width", TargaFile({.width = 0}), invalid, 1},
        {"colour-mapped 16-bit pixels",
         TargaFile({.mapType = 1, .type = 1, .mapLength = 1, .mapBits = 24, .bits = 16}), invalid,
         1},
        {"colour-mapped without a map type", TargaFile({.type = 1, .bits = 8}), invalid, 1},
        {"true colour of 8 bits", TargaFile({.bits = 8}), invalid, 1},
        {"greyscale of 16 bits", TargaFile({.type = 3, .bits = 16}), invalid, 1},
        {"map type without a map", TargaFile({.mapType = 1, .type = 1, .bits = 8}, {0}), invalid,
         1},
        {"257 map entries",
         TargaFile({.mapType = 1, .type = 1, .mapLength = 257, .mapBits = 24, .bits = 8}), badMap,
         1},
        {"map not starting at 0",
         TargaFile(
             {.mapType = 1, .type = 1, .mapFirst = 1, .mapLength = 2, .mapBits = 24, .bits = 8}),
         badMap, 1},
        {"16-bit map entries",
         TargaFile({.mapType = 1, .type = 1, .mapLength = 2, .mapBits = 16, .bits = 8}), badMap, 1},
        {"PNG data",
         Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0},
         invalid, 1},
        {"JPEG data",
         Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1}, invalid,
         1},
    };
    for (const Case& c : cases) {
        const Loaded loaded = Load(folder, c.file);
        EXPECT_FALSE(loaded.ok) << c.what;
        // Comparing the whole list also catches a second error box for the same failure.
        EXPECT_EQ(loaded.errors,
                  (std::vector<std::pair<std::string, std::string>>{{"Targa File Error", c.error}}))
            << c.what;
        EXPECT_TRUE(loaded.shown.empty()) << c.what;
        EXPECT_EQ(loaded.picture->Width, c.width) << c.what;
    }
    // Load creates its file, so a missing one has to be read directly.
    TImageDef picture;
    EXPECT_FALSE(ReadTgaFile(ByteSource::FromFile(folder.File("missing.tga")), picture, {}));
}

TEST(TgaFile, HugeDeclaredSizeIsRefusedBeforeAllocating) {
    TempFolder folder;
    // At three bytes a pixel this size needs 12,884,508,675 bytes, more than 32 bits can count,
    // while the file holds a single pixel.
    const Loaded loaded = Load(folder, TargaFile({.width = 65535, .height = 65535}, {1, 2, 3}));
    EXPECT_FALSE(loaded.ok);
    // This refusal arrives in the other message list, not as a Targa error box.
    EXPECT_EQ(loaded.shown, std::vector<std::string>{"Image creation failure!"});
    EXPECT_TRUE(loaded.errors.empty());
    EXPECT_EQ(loaded.picture->Width, 1);
}

TEST(TgaFile, WriteFailuresAreReported) {
    const auto source = Colourful(4, 3);
    EXPECT_FALSE(WriteTgaFile("/nonexistent-folder/a.tga", *source, {}));
    TImageDef tooWide;
    // The header has 16 bits for the width, so 65536 would be stored as 0. SetSize accepts it,
    // which leaves the refusal to the writer.
    ASSERT_TRUE(tooWide.SetSize(65536, 1));
    TempFolder folder;
    EXPECT_FALSE(WriteTgaFile(folder.File("wide.tga"), tooWide, {}));
    EXPECT_FALSE(std::filesystem::exists(folder.File("wide.tga")));
    // Stays last because GTEST_SKIP leaves the test at once. /dev/full opens normally but fails
    // writes for lack of space. The 54 bytes of this picture may sit in a buffer until it is
    // flushed or closed, so an error at that point has to be reported too.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    EXPECT_FALSE(WriteTgaFile("/dev/full", *source, {}));
}

} // namespace
