// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/TiffFile.h"
#include "CodecTestTools.h"
#include "imagelib/PngFile.h"

#include <tiffio.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using Pixel = std::array<std::uint8_t, 4>; // samples in the file's order

// Exercises the TIFF reader and writer with libtiff as an outside reference. Files from
// WriteTiffFile are opened with TIFFOpen to check their tags and then loaded again, while files
// from WriteTiffPages, GreyTiff or ImageMagick are fed to ReadTiffFile to cover other layouts and
// false headers. Each TiffPage computes its pixels with a function, so a whole image fits in a
// table row. Pictures are compared with FirstDifference, which gives an empty string when they
// agree within the tolerance.
struct TiffPage {
    std::uint32_t width, height;
    std::uint16_t samplesPerPixel;
    std::uint16_t photometric;
    std::function<Pixel(int x, int y)> pixel;
    std::uint16_t extraSample = EXTRASAMPLE_UNSPECIFIED; // meaning of a 2nd or 4th sample
};

// Writes an uncompressed 8-bit TIFF with one directory per page.
bool WriteTiffPages(const std::string& path, const std::vector<TiffPage>& pages) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return false;
    bool ok = true;
    for (const TiffPage& page : pages) {
        // The layout tags have to be set before the first scanline, because libtiff sizes its
        // buffers from them.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.samplesPerPixel);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, page.photometric);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // A sample beyond grey or RGB is not covered by the photometric tag, so its meaning has to
        // be declared. This tag takes a count and a pointer.
        if (page.samplesPerPixel == 2 || page.samplesPerPixel == 4)
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &page.extraSample);
        std::vector<std::uint8_t> line(std::size_t(page.width) * page.samplesPerPixel);
        for (std::uint32_t y = 0; y < page.height && ok; ++y) {
            for (std::uint32_t x = 0; x < page.width; ++x) {
                const Pixel p = page.pixel(int(x), int(y));
                // The function returns four samples whatever the layout; just the first
                // samplesPerPixel of them go into the packed line.
                for (int s = 0; s < page.samplesPerPixel; ++s)
                    line[x * page.samplesPerPixel + std::size_t(s)] = p[std::size_t(s)];
            }
            ok = TIFFWriteScanline(tif, line.data(), y, 0) == 1;
        }
        // Ends this page and starts an empty directory for the next. After a failed scanline the
        // && skips this call, and ok stays false for the remaining pages.
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

// A little-endian grey TIFF made by hand, so its header may claim anything; the one strip of
// pixelData follows the header.
Bytes GreyTiff(std::uint32_t width, std::uint32_t height, const Bytes& pixelData) {
    Bytes file = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const std::uint32_t entries = 9;
    // 8 header bytes, 2 for the entry count, 9 * 12 for the entries and 4 for the next-directory
    // offset put the pixels at 122.
    const std::uint32_t dataOffset = 8 + 2 + entries * 12 + 4;
    // Each row is tag, field type (3 for 16 bits, 4 for 32 bits) and value, with the tags
    // ascending as TIFF requires. The last one claims width * height strip bytes whatever the
    // length of pixelData, so a header can promise more than the file holds.
    const std::uint32_t fields[entries][3] = {
        {256, 4, width}, {257, 4, height}, {258, 3, 8},
        {259, 3, 1},     {262, 3, 1},      {273, 4, dataOffset},
        {277, 3, 1},     {278, 4, height}, {279, 4, width * height}};
    AppendLittleEndian(file, entries, 2);
    for (const auto& f : fields) {
        AppendLittleEndian(file, f[0], 2);
        AppendLittleEndian(file, f[1], 2);
        AppendLittleEndian(file, 1, 4);
        AppendLittleEndian(file, f[2], 4); // short values sit in the low half, little-endian
    }
    // An offset of 0 marks this directory as the last.
    AppendLittleEndian(file, 0, 4);
    file.insert(file.end(), pixelData.begin(), pixelData.end());
    return file;
}

// Starts from the default options, so a test varies just the codec and the JPEG quality.
TImgOpts Compression(int code, int quality = 92) {
    TImgOpts options = DefaultImgOpts();
    options.TiffCompression = code;
    options.JpegQuality = quality;
    return options;
}

class TiffFile : public CodecTest {
protected:
    // By default libtiff prints warnings and errors to stderr, which the damaged files below would
    // set off again and again.
    void SetUp() override { SilenceTiffLibrary(); }
};

// Every compression the save dialog offers is written with that code and reads back.
TEST_F(TiffFile, EveryOfferedCompressionIsWrittenWithItsCode) {
    const auto original = GradientPicture(20, 9);
    for (const TiffCompression& offered : TiffCompressions) {
        SCOPED_TRACE(offered.name);
        ASSERT_TRUE(
            WriteTiffFile(File("saved.tif"), *original, WriteSettings{Compression(offered.code)}));
        // Opened with libtiff itself, so that the tag check does not depend on ReadTiffFile.
        TIFF* tif = TIFFOpen(File("saved.tif").c_str(), "r");
        ASSERT_NE(tif, nullptr);
        std::uint16_t compression = 0;
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
        TIFFClose(tif);
        EXPECT_EQ(compression, offered.code);
        auto loaded = NewPicture();
        ASSERT_TRUE(ReadTiffFile(ByteSource::FromFile(File("saved.tif")), *loaded, {}));
        // The tolerance of 8 leaves room for a lossy codec among those offered.
        EXPECT_EQ(FirstDifference(*loaded, *original, 8), "");
    }
}

TEST_F(TiffFile, EveryCompressionRoundTripsWithTheStatedTags) {
    const struct {
        const char* name;
        int compression;
        int tolerance;
    } cases[] = {{"None", COMPRESSION_NONE, 0},
                 {"Deflate", COMPRESSION_ADOBE_DEFLATE, 0},
                 {"PackBits", COMPRESSION_PACKBITS, 0},
                 {"PixarLog", COMPRESSION_PIXARLOG, 0},
                 {"JPEG", COMPRESSION_JPEG, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lossless codecs must return noise exactly. JPEG loses much of the detail in noise
        // and would break its tolerance of 8, so it gets a smooth gradient.
        auto original = c.tolerance ? GradientPicture(37, 21) : NoisePicture(37, 21);
        ASSERT_TRUE(
            WriteTiffFile(File("saved.tif"), *original, WriteSettings{Compression(c.compression)}));

        TIFF* tif = TIFFOpen(File("saved.tif").c_str(), "r");
        ASSERT_NE(tif, nullptr);
        // The results of the TIFFGetField calls for these are not checked: an absent tag leaves
        // its variable at 0, which matches none of the expected values.
        std::uint16_t compression = 0, samples = 0, bits = 0, photometric = 0, planar = 0,
                      orientation = 0, unit = 0;
        std::uint32_t rowsPerStrip = 0;
        float resolution = 0;
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation);
        TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
        TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        EXPECT_EQ(compression, c.compression);
        EXPECT_EQ(samples, 3);
        EXPECT_EQ(bits, 8);
        // This holds for JPEG too, although JPEG data in a TIFF is often stored as YCbCr.
        EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
        EXPECT_EQ(planar, PLANARCONFIG_CONTIG);
        EXPECT_EQ(orientation, ORIENTATION_TOPLEFT);
        EXPECT_EQ(unit, RESUNIT_INCH);
        // With 21 rows this makes strips of 8, 8 and 5, so a short last strip is covered.
        EXPECT_EQ(rowsPerStrip, 8u);
        // TIFFGetField returns 0 for a tag that is not set: the file states a unit but no
        // resolution.
        EXPECT_EQ(TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resolution), 0);
        TIFFClose(tif);

        auto loaded = NewPicture();
        ASSERT_TRUE(ReadTiffFile(ByteSource::FromFile(File("saved.tif")), *loaded, {}));
        EXPECT_EQ(FirstDifference(*original, *loaded, c.tolerance), "");
    }
}

TEST_F(TiffFile, JpegCompressionUsesTheJpegQuality) {
    auto picture = NoisePicture(64, 64);
    ASSERT_TRUE(
        WriteTiffFile(File("low.tif"), *picture, WriteSettings{Compression(COMPRESSION_JPEG, 20)}));
    ASSERT_TRUE(WriteTiffFile(File("high.tif"), *picture,
                              WriteSettings{Compression(COMPRESSION_JPEG, 95)}));
    // Asking for a factor of two shows that the quality reaches the encoder, beyond a chance
    // difference of a few bytes.
    EXPECT_LT(std::filesystem::file_size(File("low.tif")) * 2,
              std::filesystem::file_size(File("high.tif")));
}

TEST_F(TiffFile, OtherLayoutsLoadAsRgb) {
    // Samples are in red, green, blue order while Bgr starts with blue, so this one is expected as
    // {20, 10, 200}. The fourth value is dropped when a page has three samples.
    auto red = [](int, int) { return Pixel{200, 10, 20, 0}; };
    const struct {
        const char* name;
        std::vector<TiffPage> pages;
        int width, height;
        std::function<Bgr(int, int)> expected;
    } cases[] = {
        {"two images load the first only",
         {{4, 3, 3, PHOTOMETRIC_RGB, red},
          {5, 5, 3, PHOTOMETRIC_RGB,
           [](int, int) {
               // The second page differs in size and colour, so loading it by mistake would show.
               return Pixel{0, 0, 255, 0};
           }}},
         4,
         3,
         [](int, int) {
             return Bgr{20, 10, 200};
         }},
        {"RGB with associated alpha loads its colours",
         {{6, 2, 4, PHOTOMETRIC_RGB,
           [](int x, int y) {
               // Associated alpha means colours already multiplied by alpha, and the reader must
               // not undo that: at x = 5 a red of 50 with alpha 105 stays 50 instead of becoming
               // 121.
               return Pixel{std::uint8_t(x * 10), std::uint8_t(y * 10), 5, std::uint8_t(100 + x)};
           },
           EXTRASAMPLE_ASSOCALPHA}},
         6,
         2,
         [](int x, int y) {
             return Bgr{5, std::uint8_t(y * 10), std::uint8_t(x * 10)};
         }},
        {"unassociated alpha keeps the stored colours, of transparent pixels too",
         {{6, 2, 4, PHOTOMETRIC_RGB,
           [](int x, int y) {
               // Alpha is 0 at x = 0 and 50 at x = 1. Applied to the colours 40, 90, 7 at x = 1, y
               // = 1 it would give about 8, 18, 1, but the stored values are expected.
               return Pixel{std::uint8_t(x * 40), std::uint8_t(y * 90), 7, std::uint8_t(x * 50)};
           },
           EXTRASAMPLE_UNASSALPHA}},
         6,
         2,
         [](int x, int y) {
             return Bgr{7, std::uint8_t(y * 90), std::uint8_t(x * 40)};
         }},
        {"opaque RGBA",
         {{3, 3, 4, PHOTOMETRIC_RGB,
           [](int x, int y) {
               return Pixel{std::uint8_t(x * 80), std::uint8_t(y), 9, 255};
           },
           EXTRASAMPLE_UNASSALPHA}},
         3,
         3,
         [](int x, int y) {
             return Bgr{9, std::uint8_t(y), std::uint8_t(x * 80)};
         }},
        {"grey",
         {{5, 2, 1, PHOTOMETRIC_MINISBLACK,
           [](int x, int y) {
               return Pixel{std::uint8_t(x * 50 + y), 0, 0, 0};
           }}},
         5,
         2,
         [](int x, int y) {
             // The single sample fills all three channels; x = 4, y = 1 gives 201 in each.
             const auto v = std::uint8_t(x * 50 + y);
             return Bgr{v, v, v};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteTiffPages(File("case.tif"), c.pages));
        auto loaded = NewPicture();
        ASSERT_TRUE(ReadTiffFile(ByteSource::FromFile(File("case.tif")), *loaded, {}));
        EXPECT_EQ(FirstDifference(*MakePicture(c.width, c.height, c.expected), *loaded), "");
    }
}

// ImageMagick writes transparency as unassociated alpha, 8 or 16 bits a sample.
TEST_F(TiffFile, TransparentFilesFromImageMagickKeepTheirColours) {
    for (const char* depth : {"8", "16"}) {
        SCOPED_TRACE(depth);
        const std::string made = File("made.tif");
        // Needs ImageMagick's convert command. A failure has to stop the test, because in the
        // second round the 8-bit file from the first would still be there to load.
        ASSERT_EQ(std::system(("convert -size 5x3 xc:'rgba(200,100,50,0)' -depth " +
                               std::string(depth) + " " + made)
                                  .c_str()),
                  0);
        auto loaded = NewPicture();
        ASSERT_TRUE(ReadTiffFile(ByteSource::FromFile(made), *loaded, {}));
        // The pixels are fully transparent, so applying alpha would turn them black. At 16 bits
        // 200 is stored as 200 * 257 = 51400 and has to come back as 200.
        EXPECT_EQ(FirstDifference(*MakePicture(5, 3,
                                               [](int, int) {
                                                   return Bgr{50, 100, 200};
                                               }),
                                  *loaded),
                  "");
    }
}

TEST_F(TiffFile, DamagedOrHostileFilesFail) {
    auto picture = NoisePicture(30, 20);
    ASSERT_TRUE(
        WriteTiffFile(File("good.tif"), *picture, WriteSettings{Compression(COMPRESSION_NONE)}));
    ASSERT_TRUE(WritePngFile(File("png.tif"), *picture, {}));
    const Bytes good = ReadFileBytes(File("good.tif"));

    // The hand-made file loads when its header tells the truth.
    WriteFileBytes(File("made.tif"), GreyTiff(2, 2, {0, 85, 170, 255}));
    auto made = NewPicture();
    ASSERT_TRUE(ReadTiffFile(ByteSource::FromFile(File("made.tif")), *made, {}));
    // Rows run from the top, so (1, 1) is the fourth byte. This load shows that the refusals below
    // come from the false claims and not from the way GreyTiff lays out its file.
    EXPECT_EQ(PixelAt(*made, 1, 1), (Bgr{255, 255, 255}));

    // The cases keep a pointer from c_str(), so this string has to outlive them.
    const std::string tooLarge = "Image creation failure!";
    // An empty message means that the failure must be silent. The last two cases test separate
    // limits: 30001 by 1 needs little memory but is too wide, while 20000 by 20000 is narrower and
    // needs 1,200,000,000 bytes at three a pixel. The short strip has 4 of the 9,000,000 bytes its
    // header claims.
    const struct {
        const char* name;
        Bytes content;
        const char* message;
    } cases[] = {
        {"text", ToBytes("not a picture at all"), ""},
        {"empty", Bytes{}, ""},
        {"cut in half", Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)), ""},
        {"a PNG named .tif", ReadFileBytes(File("png.tif")), ""},
        {"strip shorter than the header claims", GreyTiff(3000, 3000, {1, 2, 3, 4}), ""},
        {"zero width", GreyTiff(0, 2, {1, 2}), ""},
        {"zero height", GreyTiff(2, 0, {1, 2}), ""},
        {"wider than the limit", GreyTiff(30001, 1, {1, 2}), tooLarge.c_str()},
        {"more pixel memory than the limit", GreyTiff(20000, 20000, {1, 2}), tooLarge.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's messages last for the whole test, so texts from the previous case would be
        // counted here.
        messages.Clear();
        WriteFileBytes(File("bad.tif"), c.content);
        auto loaded = NewPicture();
        EXPECT_FALSE(ReadTiffFile(ByteSource::FromFile(File("bad.tif")), *loaded, {}));
        // A failed load must leave the picture at its starting width, even for the 3000 by 3000
        // header, whose size alone raises no message.
        EXPECT_EQ(loaded->Width, 1);
        if (*c.message)
            EXPECT_EQ(messages.shown, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(TiffFile, WritingFailsForUnknownCompressionsAndMissingFolders) {
    auto picture = NoisePicture(4, 4);
    // Here the folder exists but the code is unknown; in the next call the code is valid but the
    // folder is missing.
    EXPECT_FALSE(WriteTiffFile(File("odd.tif"), *picture, WriteSettings{Compression(12345)}));
    EXPECT_FALSE(
        WriteTiffFile(File("no/such.tif"), *picture, WriteSettings{Compression(COMPRESSION_NONE)}));
    auto loaded = NewPicture();
    EXPECT_FALSE(ReadTiffFile(ByteSource::FromFile(File("none.tif")), *loaded, {}));
}

TEST_F(TiffFile, DamagedCopiesNeverCrash) {
    auto picture = NoisePicture(9, 7);
    // Each of these codecs has its own decoder in libtiff, so the damage is tried on each of them.
    for (int compression : {COMPRESSION_ADOBE_DEFLATE, COMPRESSION_JPEG, COMPRESSION_PIXARLOG}) {
        ASSERT_TRUE(
            WriteTiffFile(File("good.tif"), *picture, WriteSettings{Compression(compression)}));
        LoadDamagedCopies(ReadFileBytes(File("good.tif")), File("damaged.tif"), 60,
                          [](const std::string& path, TImageDef* image) {
                              // The result is ignored, because a copy with damage in its pixel
                              // data may still load. Either outcome passes as long as the call
                              // returns.
                              ReadTiffFile(ByteSource::FromFile(path), *image, {});
                          });
    }
}

} // namespace
