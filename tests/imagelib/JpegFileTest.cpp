// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/JpegFile.h"
#include "imagelib/BmpFile.h"
#include "support/FileBytes.h"
#include "support/JpegQuality.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace {

// Checks the JPEG reader and writer in both directions: pictures go through WriteJpegFile and
// ReadJpegFile, and files the writer cannot make come from the JPEG library's own compressor in
// WriteLibraryJpeg or from patched bytes. As JPEG is lossy, pixels are compared within tolerances,
// using the gentle slopes of SmoothPicture, whose values fit a byte up to 64 x 64 pixels (63 * 4 =
// 252). Failure tests also watch RecordingMessages, which keeps plain messages and library error
// boxes apart. Reading problems must stay out of the error box, while a failed write must land in
// it.
std::unique_ptr<TImageDef> SmoothPicture(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        return Bgr{std::uint8_t(x * 4), std::uint8_t(y * 4), std::uint8_t(128 + (x - y))};
    });
}

// A JPEG made by the library's own compressor from raw samples (components per pixel in the
// given colour space); adjust may change the settings after the defaults.
void WriteLibraryJpeg(const std::string& path, int width, int height, int components,
                      J_COLOR_SPACE space,
                      const std::function<void(std::uint8_t*, int, int)>& pixel,
                      const std::function<void(jpeg_compress_struct&)>& adjust = {}) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors;
    // The error manager has to be in place before the compressor is created, since creation can
    // already report errors.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // The defaults depend on the input colour space, so that must be set first. They also
    // overwrite earlier settings, which is why adjust runs later, yet before compression starts
    // and fixes them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (adjust) adjust(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(std::size_t(width * components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixel(row.data() + x * components, x, y);
        // The library takes an array of row pointers; one buffer is enough because each row is
        // passed on before the next is filled.
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing writes the remaining data and the end marker through the file, so the file may be
    // closed only afterwards.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

// Returns the largest difference in any channel of any pixel, so one bad pixel is enough to fail a
// limit. It walks the size of a, so b must be at least as large; the caller asserts the size
// first.
int MaxDifference(const TImageDef& a, const TImageDef& b) {
    int worst = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x) {
            const Bgr p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            worst =
                std::max({worst, std::abs(p.b - q.b), std::abs(p.g - q.g), std::abs(p.r - q.r)});
        }
    return worst;
}

TEST(JpegFile, RoundTripKeepsTheSizeAndDiffersOnlyByTheCoding) {
    TempFolder folder;
    const auto source = SmoothPicture(37, 23); // odd sizes: partial blocks and row padding
    // The allowance widens as the quality falls. Even quality 100 needs some, because colour
    // conversion and rounding already change values.
    const std::pair<int, int> qualityAndMaxDifference[] = {{100, 4}, {92, 10}, {50, 24}};
    for (auto [quality, maxDifference] : qualityAndMaxDifference) {
        const std::string path = folder.File(std::to_string(quality) + "q.jpg");
        ASSERT_TRUE(WriteJpegFile(path, *source, JpegAt(quality)));
        TImageDef loaded;
        const ReadOutcome read = ReadJpegFile(ByteSource::FromFile(path), loaded, {});
        ASSERT_TRUE(read);
        EXPECT_EQ(read.scaleDenom, 0) << "a full-size load has no reduction";
        ASSERT_EQ(loaded.Width, 37);
        ASSERT_EQ(loaded.Height, 23);
        EXPECT_LE(MaxDifference(loaded, *source), maxDifference) << "quality " << quality;
    }
}

TEST(JpegFile, WrittenFileIsABaselineJfif) {
    TempFolder folder;
    const auto source = SmoothPicture(16, 8);
    ASSERT_TRUE(WriteJpegFile(folder.File("a.jpg"), *source, JpegAt(92)));
    const Bytes bytes = ReadFileBytes(folder.File("a.jpg"));
    ASSERT_GT(bytes.size(), 20u);
    // A JPEG starts with FF D8, and FF E0 opens the JFIF segment. Two length bytes follow, which
    // puts the name at offset 6.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 10), "JFIF");
    bool baseline = false;
    // FF C0 marks a baseline frame header. Coded data cannot imitate it, because the format puts a
    // zero byte after each FF there.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        baseline |= bytes[i] == 0xFF && bytes[i + 1] == 0xC0;
    EXPECT_TRUE(baseline);
}

TEST(JpegFile, PreviewLoadsDecodeAtTheLargestFittingReduction) {
    TempFolder folder;
    struct Case {
        int width, height, boxWidth, boxHeight;
        int scaleDenom, loadedWidth, loadedHeight;
    };
    // The reduction is the largest whose result is no smaller than the picture fitted into the
    // box. 800 x 600 fits 161 x 166 as about 161 x 121; a quarter, 200 x 150, still covers that,
    // but an eighth, 100 x 75, does not. A denominator of 1 means a preview decoded at full size,
    // and 0 that no reduction applied, as with a box of height 0.
    const Case cases[] = {
        {4000, 3000, 161, 166, 8, 500, 375}, {800, 600, 161, 166, 4, 200, 150},
        {800, 600, 300, 300, 2, 400, 300},   {800, 600, 500, 500, 1, 800, 600},
        {600, 800, 166, 161, 4, 150, 200},   {800, 600, 161, 0, 0, 800, 600},
    };
    for (const Case& c : cases) {
        // Files are named by width alone and reused between cases, so all cases of one width must
        // share the same height.
        const std::string path = folder.File(std::to_string(c.width) + ".jpg");
        if (!std::filesystem::exists(path)) {
            TImageDef picture;
            // The pixels are left unpainted, as only sizes are compared.
            ASSERT_TRUE(picture.SetSize(c.width, c.height));
            ASSERT_TRUE(WriteJpegFile(path, picture, JpegAt(75)));
        }
        TImageDef loaded;
        const ReadOutcome read =
            ReadJpegFile(ByteSource::FromFile(path), loaded, {c.boxWidth, c.boxHeight});
        ASSERT_TRUE(read);
        EXPECT_EQ(read.scaleDenom, c.scaleDenom) << c.width << " in " << c.boxWidth;
        EXPECT_EQ(loaded.Width, c.loadedWidth) << c.width << " in " << c.boxWidth;
        EXPECT_EQ(loaded.Height, c.loadedHeight) << c.width << " in " << c.boxWidth;
    }
}

TEST(JpegFile, GreyscaleArrivesAsEqualChannels) {
    TempFolder folder;
    const std::string path = folder.File("grey.jpg");
    // The samples reach at most 19 * 12 + 9 = 237, so none wraps round. Pixel (10, 5) holds 10 *
    // 12 + 5 = 125, the value expected below.
    WriteLibraryJpeg(path, 20, 10, 1, JCS_GRAYSCALE,
                     [](std::uint8_t* p, int x, int y) { p[0] = std::uint8_t(x * 12 + y); });
    TImageDef loaded;
    ASSERT_TRUE(ReadJpegFile(ByteSource::FromFile(path), loaded, {}));
    ASSERT_EQ(loaded.Width, 20);
    for (int y = 0; y < loaded.Height; ++y)
        for (int x = 0; x < loaded.Width; ++x) {
            const Bgr p = PixelAt(loaded, x, y);
            ASSERT_TRUE(p.b == p.g && p.g == p.r) << x << "," << y;
        }
    EXPECT_NEAR(PixelAt(loaded, 10, 5).g, 125, 4);
}

// Four-component files: a colour block (RGB 200, 100, 50) beside a white one, stored the three
// ways such files come: Adobe's inverted CMYK, plain CMYK without the Adobe marker, and YCCK.
TEST(JpegFile, FourComponentFilesAreConvertedToRgb) {
    TempFolder folder;
    // Each colour sample times the black sample over 255 gives the RGB value: 250 * 204 / 255 =
    // 200, 125 * 204 / 255 = 100 and 63 * 204 / 255 = about 50.
    const std::uint8_t adobeColour[] = {250, 125, 63, 204}; // 255 - ink
    const std::uint8_t adobeWhite[] = {255, 255, 255, 255};
    struct Case {
        const char* what;
        bool inverted;
        std::function<void(jpeg_compress_struct&)> adjust;
    };
    // The library writes the Adobe marker for CMYK and YCCK unless told not to. Without it the
    // samples count as plain ink amounts, so that case stores 255 minus each value and must still
    // load as the same colours.
    const Case cases[] = {
        {"Adobe CMYK", true, {}},
        {"plain CMYK", false, [](jpeg_compress_struct& c) { c.write_Adobe_marker = FALSE; }},
        {"YCCK", true, [](jpeg_compress_struct& c) { jpeg_set_colorspace(&c, JCS_YCCK); }},
    };
    for (const Case& c : cases) {
        const std::string path = folder.File(std::string(c.what) + ".jpg");
        WriteLibraryJpeg(
            path, 32, 16, 4, JCS_CMYK,
            [&](std::uint8_t* p, int x, int) {
                // The edge at x = 16 falls on a block boundary even where colour is stored at half
                // size, so neither colour bleeds into the other. The checks at x = 8 and x = 24
                // read the middle of each half.
                const std::uint8_t* sample = x < 16 ? adobeColour : adobeWhite;
                for (int i = 0; i < 4; ++i)
                    p[i] = c.inverted ? sample[i] : 255 - sample[i];
            },
            c.adjust);
        TImageDef loaded;
        ASSERT_TRUE(ReadJpegFile(ByteSource::FromFile(path), loaded, {})) << c.what;
        ASSERT_EQ(loaded.Width, 32) << c.what;
        const Bgr colour = PixelAt(loaded, 8, 8), white = PixelAt(loaded, 24, 8);
        EXPECT_NEAR(colour.r, 200, 4) << c.what;
        EXPECT_NEAR(colour.g, 100, 4) << c.what;
        EXPECT_NEAR(colour.b, 50, 4) << c.what;
        EXPECT_GE(std::min({white.r, white.g, white.b}), 251) << c.what;
    }
}

// The first bytes of a JPEG file up to halfway into its coded data.
Bytes CutInsideTheData(const Bytes& bytes) {
    // Looks for the scan header, FF DA, and cuts midway between it and the end: a header at 600 in
    // a file of 2000 bytes leaves 1300. All headers stay whole and only picture data is lost.
    for (std::size_t i = 2; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
            return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(i + bytes.size()) / 2);
    ADD_FAILURE() << "no scan header";
    return bytes;
}

// Patches the frame header's size fields of a JPEG file.
Bytes WithFrameSize(Bytes bytes, int width, int height) {
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            // After the two marker bytes, two length bytes and one precision byte come height and
            // then width, high byte first: 40000 is stored as 9C 40. The bytes were passed by
            // value, so the caller's copy stays unchanged.
            bytes[i + 5] = std::uint8_t(height >> 8), bytes[i + 6] = std::uint8_t(height);
            bytes[i + 7] = std::uint8_t(width >> 8), bytes[i + 8] = std::uint8_t(width);
            return bytes;
        }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

TEST(JpegFile, DamagedAndForeignFilesFailSilently) {
    TempFolder folder;
    const auto source = SmoothPicture(64, 48);
    ASSERT_TRUE(WriteJpegFile(folder.File("good.jpg"), *source, JpegAt(92)));
    const Bytes good = ReadFileBytes(folder.File("good.jpg"));
    ASSERT_TRUE(WriteBmpFile(folder.File("bitmap.bmp"), *source, {}));

    struct Case {
        const char* what;
        Bytes bytes;
        bool loaded;
        int width;           // of the picture afterwards
        const char* message; // "" for none
    };
    // A file cut within its data still counts as loaded at full width, since the library fills in
    // the rest. The failing cases expect a width of 1, and only the huge size shows a message.
    const Case cases[] = {
        {"coded data cut short, completed by the library", CutInsideTheData(good), true, 64, ""},
        {"cut before the scan", Bytes(good.begin(), good.begin() + 300), false, 1, ""},
        {"empty", Bytes{}, false, 1, ""},
        {"PNG data",
         Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'}, false,
         1, ""},
        {"bitmap data", ReadFileBytes(folder.File("bitmap.bmp")), false, 1, ""},
        {"huge declared size", WithFrameSize(good, 40000, 40000), false, 1,
         "Image creation failure!"},
        {"zero width", WithFrameSize(good, 0, 48), false, 1, ""},
    };
    for (const Case& c : cases) {
        const std::string path = folder.File("case.jpg");
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        // A new recorder and a new picture for each case keep earlier messages and sizes out of
        // the checks.
        RecordingMessages messages;
        TImageDef loaded;
        EXPECT_EQ(bool(ReadJpegFile(ByteSource::FromFile(path), loaded, {})), c.loaded) << c.what;
        EXPECT_EQ(loaded.Width, c.width) << c.what;
        // Holds for failed loads as well: the library's own complaints about a file must not reach
        // the error box.
        EXPECT_TRUE(messages.errors.empty()) << c.what;
        if (*c.message)
            EXPECT_EQ(messages.shown, std::vector<std::string>{c.message}) << c.what;
        else
            EXPECT_TRUE(messages.shown.empty()) << c.what;
    }
    TImageDef loaded;
    EXPECT_FALSE(ReadJpegFile(ByteSource::FromFile(folder.File("missing.jpg")), loaded, {}));
}

// Greyscale progressive files: the library's simple progression, and a hostile script that
// refines every coefficient bit by bit, one scan each.
TEST(JpegFile, ProgressiveFilesLoadUnlessTheyHoldAbsurdlyManyScans) {
    TempFolder folder;
    auto grey = [](std::uint8_t* p, int x, int y) { p[0] = std::uint8_t(x * 3 + y); };
    WriteLibraryJpeg(folder.File("simple.jpg"), 48, 32, 1, JCS_GRAYSCALE, grey,
                     [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); });

    // The compressor keeps only a pointer to the script, so the vector must live until the file is
    // written.
    std::vector<jpeg_scan_info> script;
    script.push_back({1, {0}, 0, 0, 0, 0});
    // Each of the 63 coefficients after the first gets one coarse scan that leaves out the lowest
    // 10 bits, then ten scans adding one bit each, from 10 to 9 down to 1 to 0. With the opening
    // scan that makes 1 + 63 * 11 = 694.
    for (int k = 1; k < 64; ++k) {
        script.push_back({1, {0}, k, k, 0, 10});
        for (int bit = 10; bit > 0; --bit)
            script.push_back({1, {0}, k, k, bit, bit - 1});
    }
    ASSERT_GT(script.size(), 600u);
    WriteLibraryJpeg(folder.File("many.jpg"), 48, 32, 1, JCS_GRAYSCALE, grey,
                     [&](jpeg_compress_struct& c) {
                         c.scan_info = script.data();
                         c.num_scans = int(script.size());
                     });

    RecordingMessages messages;
    TImageDef loaded;
    ASSERT_TRUE(ReadJpegFile(ByteSource::FromFile(folder.File("simple.jpg")), loaded, {}));
    // The grey pattern at (10, 10) is 10 * 3 + 10 = 40.
    EXPECT_NEAR(PixelAt(loaded, 10, 10).g, 40, 4);
    EXPECT_FALSE(ReadJpegFile(ByteSource::FromFile(folder.File("many.jpg")), loaded, {}));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(messages.errors.empty());
}

TEST(JpegFile, WriteFailuresReachTheUserInTheLibraryErrorBox) {
    const auto source = SmoothPicture(64, 48);
    RecordingMessages messages;
    EXPECT_FALSE(WriteJpegFile("/nonexistent-folder/a.jpg", *source, JpegAt(92)));
    EXPECT_TRUE(messages.errors.empty()) << "an unopenable file fails quietly";
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // /dev/full opens normally but rejects the data written to it, so this failure arises inside
    // the library during writing, unlike the unopenable path above.
    EXPECT_FALSE(WriteJpegFile("/dev/full", *source, JpegAt(92)));
    // Exactly one box may appear, even though closing the file after the failed write could fail
    // again.
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_EQ(messages.errors[0].first, "JPEG Library Error");
    EXPECT_FALSE(messages.errors[0].second.empty());
}

} // namespace
