// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/PngFile.h"
#include "CodecTestTools.h"
#include "imagelib/PnmFile.h"
#include "imagelib/TiffFile.h"
#include "platform/RowSplitter.h"
#include "support/PictureTools.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using Samples = std::array<unsigned, 4>; // channel values in the file's own order and depth

// A picture to be written by WritePngFixture, which takes every property from here and checks
// none. The cases below fill it by position, so the order of the fields matters.
struct PngFixture {
    int colourType;
    int bitDepth;
    bool interlaced = false;
    // Entries in file order, red first. An empty list writes no PLTE chunk, which suits the types
    // that aren't palette pictures.
    std::vector<png_color> palette = {};
    // May be shorter than the palette: PNG takes the entries beyond its end as opaque, so {7}
    // makes entry 0 nearly transparent and leaves the others solid.
    std::vector<png_byte> paletteAlpha = {}; // transparency chunk of a palette picture
    // The colour named is zero in every channel: black, or grey level 0.
    bool transparentColour = false;          // transparency chunk naming one colour
    // Must be set before writing, as it is called for each pixel and an empty function would
    // throw. Values must fit the bit depth: in depths below 8 a larger one would spill into the
    // bits of its neighbours.
    std::function<Samples(int x, int y)> samples = {};
};

// Samples stored per pixel. A palette picture has one, the index, however many channels its
// colours have.
int Channels(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// Writes a PNG through libpng exactly as described, packing samples of any depth by hand.
bool WritePngFixture(const std::string& path, int width, int height, const PngFixture& f) {
    // Gives false if the file can't be opened or libpng reports an error. On the libpng path, both
    // the write structure and the file are released first.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const int channels = Channels(f.colourType);
    // Eight bytes a pixel is room for the widest case, four channels of 16 bits; shallower rows
    // leave the rest unused. The zeros matter, since samples below 16 bits are ORed in.
    std::vector<std::vector<png_byte>> rows(std::size_t(height),
                                            std::vector<png_byte>(std::size_t(width) * 8, 0));
    for (int y = 0; y < height; ++y) {
        std::vector<png_byte>& row = rows[std::size_t(y)];
        // Position in bits from the start of the row, advanced by one depth per sample. It
        // restarts with each row because PNG rows begin on a whole byte.
        int bit = 0;
        for (int x = 0; x < width; ++x) {
            const Samples s = f.samples(x, y);
            for (int c = 0; c < channels; ++c, bit += f.bitDepth) {
                if (f.bitDepth == 16) {
                    // PNG stores 16-bit samples high byte first: 0xabff becomes 0xab, 0xff.
                    row[std::size_t(bit / 8)] = png_byte(s[std::size_t(c)] >> 8);
                    row[std::size_t(bit / 8 + 1)] = png_byte(s[std::size_t(c)]);
                } else {
                    // The leftmost sample takes the highest bits of its byte. At depth 2 the pixel
                    // x = 1 starts at bit 2 and shifts by 8 - 2 - 2 = 4, so the value 3 becomes
                    // 0x30. At depth 8 the shift is 0.
                    row[std::size_t(bit / 8)] |=
                        png_byte(s[std::size_t(c)] << (8 - f.bitDepth - bit % 8));
                }
            }
        }
    }
    // libpng takes the picture as an array of row pointers, so the rows must stay in place until
    // the image is written.
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // libpng reports an error by jumping back here, so this must come before the calls that write.
    // The vectors are built earlier because a jump past C++ objects with destructors would be
    // undefined behaviour.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), f.bitDepth, f.colourType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette and transparency have to be set before png_write_info, which writes their chunks
    // ahead of the pixels.
    if (!f.palette.empty()) png_set_PLTE(png, info, f.palette.data(), int(f.palette.size()));
    if (!f.paletteAlpha.empty())
        png_set_tRNS(png, info, f.paletteAlpha.data(), int(f.paletteAlpha.size()), nullptr);
    // All zero, so in the cases below it matches real pixels: every fourth column of the 2-bit
    // grey and the even columns of the RGB picture.
    png_color_16 transparent{};
    if (f.transparentColour) png_set_tRNS(png, info, nullptr, 0, &transparent);
    png_write_info(png, info);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // write.
    return std::fclose(file) == 0;
}

// A header of the given size followed by empty image data, as a hostile file would start.
Bytes PngWithoutPixels(std::uint32_t width, std::uint32_t height) {
    // The eight signature bytes that begin every PNG. The size goes into the header unchecked, so
    // it can be zero or huge while the file stays tiny.
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    AppendBigEndian(header, width, 4);
    AppendBigEndian(header, height, 4);
    // Depth 8 and RGB, then the standard compression and filter methods and no interlacing.
    header.insert(header.end(), {8, PNG_COLOR_TYPE_RGB, 0, 0, 0});
    AppendPngChunk(file, "IHDR", header);
    AppendPngChunk(file, "IDAT", {});
    AppendPngChunk(file, "IEND", {});
    return file;
}

// The chunk types of a PNG file in order, repeats of the same type counted once.
std::vector<std::string> ChunkTypes(const Bytes& file) {
    std::vector<std::string> types;
    // Starts past the signature and stops when no room is left for another length and type, so a
    // file cut short ends the walk.
    for (std::size_t at = 8; at + 8 <= file.size();) {
        const std::uint64_t length = BigEndianAt(file, at, 4);
        std::string type(file.begin() + std::ptrdiff_t(at + 4),
                         file.begin() + std::ptrdiff_t(at + 8));
        // Compares with the last type alone: a run of IDAT chunks becomes one entry, but a type
        // that returns after another is listed again.
        if (types.empty() || types.back() != type) types.push_back(type);
        // Length, type and checksum take 4 bytes each around the data. IHDR holds 13 bytes, so the
        // walk goes from 8 to 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return types;
}

class PngFile : public CodecTest {};

TEST_F(PngFile, SavedPicturesAreRgbMarkedSrgbWithoutOtherChunksAndLoadBackIdentical) {
    const struct { int width, height; } cases[] = {{1, 1}, {5, 3}, {64, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto original = NoisePicture(c.width, c.height);
        ASSERT_TRUE(WritePngFile(File("saved.png"), *original, {}));
        const Bytes file = ReadFileBytes(File("saved.png"));
        EXPECT_EQ(ChunkTypes(file), (std::vector<std::string>{"IHDR", "sRGB", "IDAT", "IEND"}));
        // The sRGB chunk starts at 33 and ends with its checksum at byte 45. Asserting the size
        // first keeps the fixed offsets below inside the file.
        ASSERT_GT(file.size(), 45u);
        // The header's data starts at 16, after signature, length and type. Width and height take
        // eight bytes, which puts the depth at 24, the colour type at 25 and the interlacing at
        // 28.
        EXPECT_EQ(file[24], 8);                  // bit depth
        EXPECT_EQ(file[25], PNG_COLOR_TYPE_RGB); // colour type
        EXPECT_EQ(file[28], PNG_INTERLACE_NONE);
        // 37 is where the chunk's type begins, and its data follows four bytes later.
        EXPECT_EQ(file[37 + 4], PNG_sRGB_INTENT_PERCEPTUAL); // the sRGB chunk's one byte

        auto loaded = NewPicture();
        ASSERT_TRUE(ReadPngFile(ByteSource::FromFile(File("saved.png")), *loaded, {}));
        EXPECT_EQ(FirstDifference(*original, *loaded), "");
    }
}

// Large pictures are coded in stripes on every core and joined into one stream: libpng and
// Pillow read them back exactly, and the file is the same when one core codes it all.
TEST_F(PngFile, PicturesCodedInStripesLoadBackIdenticalEverywhere) {
    // A wide picture, a large one of about 34 million sample bytes, and one with many rows of a
    // single pixel each.
    const struct { int width, height; } cases[] = {{3000, 400}, {4096, 2800}, {1, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Slow ramps mixed with fine detail, wrapping at 256. Blue at (10, 3) is 10 / 7 + (30 & 3)
        // = 3. Being computed from the position, a stripe put in the wrong place shows up as a
        // difference.
        auto original = MakePicture(c.width, c.height, [](int x, int y) {
            return Bgr{std::uint8_t(x / 7 + (x * y & 3)), std::uint8_t(y / 5), std::uint8_t(x ^ y)};
        });
        ASSERT_TRUE(WritePngFile(File("striped.png"), *original, {}));
        auto loaded = NewPicture();
        ASSERT_TRUE(ReadPngFile(ByteSource::FromFile(File("striped.png")), *loaded, {}));
        EXPECT_EQ(FirstDifference(*original, *loaded), "");

        // Pillow decodes the PNG and writes a PPM, which a separate reader then loads, so this
        // comparison doesn't depend on ReadPngFile. The paths reach the shell unquoted and so must
        // hold no spaces.
        const std::string pillow = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                                   "Image.open(sys.argv[1]).save(sys.argv[2])\" " +
                                   File("striped.png") + " " + File("pillow.ppm");
        ASSERT_EQ(std::system(pillow.c_str()), 0);
        auto fromPillow = NewPicture();
        ASSERT_TRUE(ReadPnmFile(ByteSource::FromFile(File("pillow.ppm")), *fromPillow, {}));
        EXPECT_EQ(FirstDifference(*original, *fromPillow), "");

        // Turned back on right after the write, so that the next size is coded in stripes again.
        SetRowSplitting(false);
        ASSERT_TRUE(WritePngFile(File("one-core.png"), *original, {}));
        SetRowSplitting(true);
        // Compares the files byte for byte, which is stricter than equal pixels: the coded stream
        // must not depend on how the work was shared out.
        EXPECT_TRUE(ReadFileBytes(File("one-core.png")) == ReadFileBytes(File("striped.png")));
    }
}

// Each case pairs the samples put in the file with the colour expected at the same pixel. Samples
// run red, green, blue while Bgr runs blue first, so the expected values appear in reverse.
TEST_F(PngFile, EveryColourTypeAndDepthLoadsAsRgb) {
    auto grey = [](unsigned v) { return Bgr{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)}; };
    std::vector<png_color> palette;
    // Each entry has distinct channels, so a swapped order or a wrong index shows: entry 3 is red
    // 48, green 207, blue 21.
    for (int i = 0; i < 16; ++i)
        palette.push_back({png_byte(i * 16), png_byte(255 - i * 16), png_byte(i * 7)});
    auto fromPalette = [palette](int i) {
        return Bgr{palette[std::size_t(i)].blue, palette[std::size_t(i)].green,
                   palette[std::size_t(i)].red};
    };
    const struct {
        const char* name;
        PngFixture fixture;
        std::function<Bgr(int, int)> expected;
    } cases[] = {
        {"8-bit RGB",
         {PNG_COLOR_TYPE_RGB,
          8,
          false,
          {},
          {},
          false,
          [](int x, int y) {
              return Samples{unsigned(x * 19), unsigned(y * 23), 77};
          }},
         [](int x, int y) {
             return Bgr{77, std::uint8_t(y * 23), std::uint8_t(x * 19)};
         }},
        {"16-bit RGB keeps the high byte",
         {PNG_COLOR_TYPE_RGB,
          16,
          false,
          {},
          {},
          false,
          [](int x, int y) {
              // The top row has green 255, whose high byte is 0. Scaling 16 bits down to 8 with
              // rounding would give 1 there, so this row tells dropping the low byte from scaling.
              return Samples{unsigned(x * 4999), unsigned(y * 5987 + 255), 0xabff};
          }},
         [](int x, int y) {
             return Bgr{0xab, std::uint8_t((y * 5987 + 255) >> 8), std::uint8_t(x * 4999 >> 8)};
         }},
        {"RGBA drops alpha without blending",
         {PNG_COLOR_TYPE_RGB_ALPHA,
          8,
          false,
          {},
          {},
          false,
          [](int x, int y) {
              // Alpha runs from 0 in the top row to 200 in the last, yet the expected colour
              // doesn't depend on y. Blending would darken or lighten the rows differently.
              return Samples{unsigned(x * 19), 40, 50, unsigned(y * 20)};
          }},
         [](int x, int) {
             return Bgr{50, 40, std::uint8_t(x * 19)};
         }},
        {"grey with alpha loads grey",
         {PNG_COLOR_TYPE_GRAY_ALPHA,
          8,
          false,
          {},
          {},
          false,
          [](int x, int y) {
              return Samples{unsigned(x * 20), unsigned(y)};
          }},
         [&](int x, int) { return grey(unsigned(x * 20)); }},
        {"16-bit grey with alpha",
         {PNG_COLOR_TYPE_GRAY_ALPHA,
          16,
          false,
          {},
          {},
          false,
          [](int x, int) {
              // Alpha is 0 throughout, and the grey must still come through: x = 12 stores 60000,
              // which loads as 60000 >> 8 = 234.
              return Samples{unsigned(x * 5000), 0};
          }},
         [&](int x, int) { return grey(unsigned(x * 5000 >> 8)); }},
        {"1-bit grey is black and white",
         {PNG_COLOR_TYPE_GRAY,
          1,
          false,
          {},
          {},
          false,
          [](int x, int y) { return Samples{unsigned((x + y) % 2)}; }},
         [&](int x, int y) { return grey((x + y) % 2 ? 255 : 0); }},
        {"2-bit grey",
         {PNG_COLOR_TYPE_GRAY,
          2,
          false,
          {},
          {},
          false,
          [](int x, int) { return Samples{unsigned(x % 4)}; }},
         [&](int x, int) { return grey(unsigned(x % 4 * 85)); }},
        {"4-bit palette",
         {PNG_COLOR_TYPE_PALETTE,
          4,
          false,
          palette,
          {},
          false,
          [](int x, int y) { return Samples{unsigned((x + y) % 16)}; }},
         [&](int x, int y) { return fromPalette((x + y) % 16); }},
        {"palette with transparency loads its colours",
         {PNG_COLOR_TYPE_PALETTE,
          8,
          false,
          palette,
          {0, 128, 255},
          false,
          [](int x, int) { return Samples{unsigned(x % 16)}; }},
         [&](int x, int) { return fromPalette(x % 16); }},
        {"2-bit grey with a transparent level",
         {PNG_COLOR_TYPE_GRAY,
          2,
          false,
          {},
          {},
          true,
          [](int x, int) { return Samples{unsigned(x % 4)}; }},
         [&](int x, int) { return grey(unsigned(x % 4 * 85)); }},
        {"RGB with a transparent colour",
         {PNG_COLOR_TYPE_RGB,
          8,
          false,
          {},
          {},
          true,
          [](int x, int) {
              // Even columns are black, the very colour marked transparent, and must load as plain
              // black; odd columns have red 9.
              return Samples{unsigned(x % 2 * 9), 0, 0};
          }},
         [](int x, int) {
             return Bgr{0, 0, std::uint8_t(x % 2 * 9)};
         }},
        {"interlaced RGB",
         {PNG_COLOR_TYPE_RGB,
          8,
          true,
          {},
          {},
          false,
          [](int x, int y) {
              return Samples{unsigned(x * 19), unsigned(y * 23), unsigned(x ^ y)};
          }},
         [](int x, int y) {
             return Bgr{std::uint8_t(x ^ y), std::uint8_t(y * 23), std::uint8_t(x * 19)};
         }},
        {"interlaced 1-bit grey",
         {PNG_COLOR_TYPE_GRAY,
          1,
          true,
          {},
          {},
          false,
          [](int x, int y) { return Samples{unsigned(x * y % 3 == 0)}; }},
         [&](int x, int y) { return grey(x * y % 3 == 0 ? 255 : 0); }},
        {"interlaced palette with transparency",
         {PNG_COLOR_TYPE_PALETTE,
          4,
          true,
          palette,
          {7},
          false,
          [](int x, int y) { return Samples{unsigned((x * 3 + y) % 16)}; }},
         [&](int x, int y) { return fromPalette((x * 3 + y) % 16); }},
        {"interlaced 16-bit RGBA",
         {PNG_COLOR_TYPE_RGB_ALPHA,
          16,
          true,
          {},
          {},
          false,
          [](int x, int y) {
              // Shifting by 11 leaves x << 3 in the high byte: x = 12 stores 24576 and loads as
              // 96. The zero alpha has to be ignored here too, across all interlace passes.
              return Samples{unsigned(x << 11), unsigned(y << 11), 0x8000, 0};
          }},
         [](int x, int y) {
             return Bgr{0x80, std::uint8_t(y << 3), std::uint8_t(x << 3)};
         }},
    };
    // At 1 bit a row of 13 pixels also ends inside its second byte, and at 4 bits inside its
    // seventh.
    const int width = 13, height = 11; // odd, so the interlace passes end on partial blocks
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WritePngFixture(File("case.png"), width, height, c.fixture));
        auto loaded = NewPicture();
        ASSERT_TRUE(ReadPngFile(ByteSource::FromFile(File("case.png")), *loaded, {}));
        EXPECT_EQ(FirstDifference(*MakePicture(width, height, c.expected), *loaded), "");
    }
    // Checked once after the loop, so it covers the loads of all the cases.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PngFile, DamagedOrHostileFilesFail) {
    auto picture = NoisePicture(30, 20);
    ASSERT_TRUE(WritePngFile(File("good.png"), *picture, {}));
    const Bytes good = ReadFileBytes(File("good.png"));
    // Real TIFF data under a .png name: the content has to decide, whatever the extension says.
    ASSERT_TRUE(WriteTiffFile(File("tiff.png"), *picture, WriteSettings{DefaultImgOpts()}));
    Bytes badCrc = good;
    // Byte 20 is the top byte of the height, so 20 rows become 16777236 while the checksum stays
    // as it was. No size message is expected, so the checksum has to stop the load before the size
    // is judged.
    badCrc[20] ^= 1; // inside the header chunk
    // Kept in a named string because the cases hold pointers into it.
    const std::string tooLarge = "Image creation failure!";
    // An empty message means the load must fail silently. The cut at 33 keeps the signature and
    // the whole header chunk, 8 + 25 bytes. The last case claims 1.2 billion bytes of RGB samples.
    const struct {
        const char* name;
        Bytes content;
        const char* message;
    } cases[] = {
        {"text", ToBytes("not a picture at all"), ""},
        {"empty", Bytes{}, ""},
        {"cut in half", Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)), ""},
        {"cut after the header", Bytes(good.begin(), good.begin() + 33), ""},
        {"header checksum wrong", badCrc, ""},
        {"a TIFF named .png", ReadFileBytes(File("tiff.png")), ""},
        {"zero width", PngWithoutPixels(0, 10), ""},
        {"wider than the limit", PngWithoutPixels(30001, 1), tooLarge.c_str()},
        {"more pixel memory than the limit", PngWithoutPixels(20000, 20000), tooLarge.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is judged by its own messages, so those of the case before must go first.
        messages.Clear();
        WriteFileBytes(File("bad.png"), c.content);
        auto loaded = NewPicture();
        EXPECT_FALSE(ReadPngFile(ByteSource::FromFile(File("bad.png")), *loaded, {}));
        if (*c.message)
            EXPECT_EQ(messages.shown, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(messages.shown.empty());
    }
}

// The first file was never written, and the second lies in a folder that doesn't exist. Both calls
// must return false.
TEST_F(PngFile, MissingFilesAndFoldersFail) {
    auto picture = NewPicture();
    EXPECT_FALSE(ReadPngFile(ByteSource::FromFile(File("none.png")), *picture, {}));
    EXPECT_FALSE(WritePngFile(File("no/such.png"), *picture, {}));
}

TEST_F(PngFile, DamagedCopiesNeverCrash) {
    auto picture = NoisePicture(9, 7);
    // Interlaced 16-bit grey with alpha, to take the reader through other paths than the plain RGB
    // file that WritePngFile makes.
    PngFixture interlaced{PNG_COLOR_TYPE_GRAY_ALPHA, 16, true};
    interlaced.samples = [](int x, int y) { return Samples{unsigned(x * 999), unsigned(y)}; };
    ASSERT_TRUE(WritePngFixture(File("interlaced.png"), 9, 7, interlaced));
    ASSERT_TRUE(WritePngFile(File("good.png"), *picture, {}));
    for (const char* name : {"good.png", "interlaced.png"})
        LoadDamagedCopies(ReadFileBytes(File(name)), File("damaged.png"), 100,
                          [](const std::string& path, TImageDef* image) {
                              // The result is dropped on purpose: a damaged copy may load or fail,
                              // and what counts is that the call returns.
                              ReadPngFile(ByteSource::FromFile(path), *image, {});
                          });
}

} // namespace
