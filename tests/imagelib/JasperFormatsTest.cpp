// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/JasperFormats.h"
#include "CodecTestTools.h"
#include "imagelib/Jpeg2000File.h"
#include "imagelib/PngFile.h"
#include "support/PeakMemory.h"

#include <openjpeg.h>

#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Pictures are written and loaded again, and the result is compared pixel by pixel with the
// original or with a formula. Most files are written by SaveJasPer; WriteComponents instead drives
// OpenJPEG directly to make component layouts, bit depths and tile sizes chosen by the test. The
// numeric codes go to save and load calls along with the file name, and several tables pair a code
// with a name or content that does not match it, to show which of them decides. The fixture's
// messages object is checked as well, because most refusals must be silent and only oversized
// pictures may show a text.
constexpr int PnmCode = 5, Jp2Code = 7, CodeStreamCode = 8, SunRasterCode = 9;

// Starts from the defaults so that only these two settings differ between cases. The quality is
// passed on unclamped, which lets the option text test hand in values such as -7 and 250.
TImgOpts Options(bool lossless, int quality) {
    TImgOpts options = DefaultImgOpts();
    options.J2kLossless = lossless ? 1 : 0;
    options.JpegQuality = quality;
    return options;
}

// The defaults describe an unsigned 8-bit component at full size, so the tables name only what
// differs. With dx = 2 and dy = 2 one sample stands for a block of 2 x 2 pixels, and value is then
// called with the sample's coordinates, not the pixel's.
struct Component {
    std::uint32_t dx = 1, dy = 1, prec = 8;
    bool sgnd = false;
    std::function<int(int x, int y)> value; // at the component's own sample position
};

// Swallows the library's error and warning texts; WriteComponents judges success by return values
// alone.
void Discard(const char*, void*) {}

// Writes a lossless JPEG 2000 file with freely chosen components, as other programs might; in
// square tiles of tileSide pixels, or in one tile when it is 0.
void WriteComponents(const std::string& path, OPJ_CODEC_FORMAT format, int width, int height,
                     const std::vector<Component>& components, OPJ_COLOR_SPACE space,
                     int tileSide = 0) {
    std::vector<opj_image_cmptparm_t> planes(components.size());
    for (std::size_t c = 0; c < components.size(); ++c) {
        planes[c] = {};
        planes[c].dx = components[c].dx;
        planes[c].dy = components[c].dy;
        // Rounds up so that a partly covered last column still gets a sample: 45 pixels at dx = 2
        // give (45 + 1) / 2 = 23 samples, where plain division would give 22.
        planes[c].w = (std::uint32_t(width) + components[c].dx - 1) / components[c].dx;
        planes[c].h = (std::uint32_t(height) + components[c].dy - 1) / components[c].dy;
        planes[c].prec = components[c].prec;
        planes[c].sgnd = components[c].sgnd;
    }
    opj_image_t* image = opj_image_create(std::uint32_t(planes.size()), planes.data(), space);
    // ASSERT macros leave the enclosing function with a plain return, so this helper has to return
    // void.
    ASSERT_NE(image, nullptr);
    // Creating the image sizes only its components. The right and bottom edges of the picture area
    // must be set separately, in pixels and not in samples of any one component.
    image->x1 = std::uint32_t(width);
    image->y1 = std::uint32_t(height);
    // Samples are 32-bit integers stored row by row, and the row length is the component's own
    // width, which is shorter than the picture's when dx is above 1.
    for (std::size_t c = 0; c < components.size(); ++c)
        for (std::uint32_t y = 0; y < planes[c].h; ++y)
            for (std::uint32_t x = 0; x < planes[c].w; ++x)
                image->comps[c].data[y * planes[c].w + x] = components[c].value(int(x), int(y));
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    // OpenJPEG refuses tiles whose side is below 2 to the power of (resolutions - 1). Two
    // resolutions need only 2 pixels, while the default of six would need 32 and so fail for
    // 8-pixel tiles and for a picture 16 pixels wide.
    parameters.numresolution = 2;
    parameters.tcp_numlayers = 1;
    // Rate 0 for the single layer means no size limit, so that together with the default
    // reversible transform the samples survive exactly.
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    // Without this switch the tile size fields are ignored and one tile covers the picture.
    if (tileSide > 0) {
        parameters.tile_size_on = OPJ_TRUE;
        parameters.cp_tdx = parameters.cp_tdy = tileSide;
    }
    opj_codec_t* codec = opj_create_compress(format);
    // The handlers are set before the encoder is set up, so that messages from the setup are
    // swallowed too.
    opj_set_error_handler(codec, Discard, nullptr);
    opj_set_warning_handler(codec, Discard, nullptr);
    // OPJ_FALSE opens the stream for writing.
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    // The library needs these calls in this order, and the chain stops at the first one that
    // fails.
    const bool written = opj_setup_encoder(codec, &parameters, image) &&
                         opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                         opj_end_compress(codec, stream);
    // Destroying the stream closes the file, so a load right after this function sees all of its
    // bytes. The result is asserted only after the three objects are released, because a failing
    // ASSERT would return before the clean-up.
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    ASSERT_TRUE(written);
}

class JasperFormats : public CodecTest {};

// The quality becomes a fraction with two decimals, so 5 gives 0.05. Values below 1 are raised to
// 0.01, while 100 and above give no option at all, just as the lossless setting does whatever the
// quality is.
TEST_F(JasperFormats, OptionTextFollowsTheQuality) {
    const struct {
        bool lossless;
        int quality;
        const char* text;
    } cases[] = {{true, 50, ""},           {false, 50, "rate=0.50"}, {false, 92, "rate=0.92"},
                 {false, 10, "rate=0.10"}, {false, 9, "rate=0.09"},  {false, 5, "rate=0.05"},
                 {false, 1, "rate=0.01"},  {false, 0, "rate=0.01"},  {false, -7, "rate=0.01"},
                 {false, 99, "rate=0.99"}, {false, 100, ""},         {false, 250, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(JasPerOptionText(Options(c.lossless, c.quality)), c.text)
            << c.lossless << " " << c.quality;
}

TEST_F(JasperFormats, JpegTwoThousandRoundTrips) {
    // The lossless rows carry a quality of 40 or 92 that must have no effect. The .j2k row saved
    // under Jp2Code must yield a JP2 file, not a bare code stream.
    const struct {
        const char* name;
        int code;
        bool lossless;
        int quality;
        int width, height;
        // Also picks the test picture: 0 means noise that must return exactly, anything else a
        // gradient that may be off by this much.
        int tolerance;
        JasPerFormat written;
    } cases[] = {
        {"lossless.jp2", Jp2Code, true, 40, 37, 23, 0, JasPerFormat::Jp2},
        {"lossless.j2k", Jp2Code, true, 40, 37, 23, 0, JasPerFormat::Jp2},
        {"UPPER.JP2", Jp2Code, true, 40, 8, 8, 0, JasPerFormat::Jp2},
        {"lossless.jpc", CodeStreamCode, true, 40, 37, 23, 0, JasPerFormat::CodeStream},
        {"quality100.jp2", Jp2Code, false, 100, 37, 23, 0, JasPerFormat::Jp2},
        {"one-pixel.jp2", Jp2Code, true, 92, 1, 1, 0, JasPerFormat::Jp2},
        {"one-row.jpc", CodeStreamCode, true, 92, 50, 1, 0, JasPerFormat::CodeStream},
        // The headers alone exceed the rate of such tiny pictures: little is left for samples.
        {"one-pixel-lossy.jp2", Jp2Code, false, 5, 1, 1, 64, JasPerFormat::Jp2},
        {"one-column-lossy.jpc", CodeStreamCode, false, 50, 1, 40, 64, JasPerFormat::CodeStream},
        {"lossy.jp2", Jp2Code, false, 10, 64, 48, 6, JasPerFormat::Jp2},
        {"lossy.jpc", CodeStreamCode, false, 3, 64, 48, 16, JasPerFormat::CodeStream},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Noise reveals any misplaced or altered sample, but it compresses badly. A gradient needs
        // few bits, so even at a rate of 0.03 it can stay within the tolerance.
        auto original =
            c.tolerance == 0 ? NoisePicture(c.width, c.height) : GradientPicture(c.width, c.height);
        ASSERT_TRUE(
            SaveJasPer(File(c.name), original.get(), c.code, Options(c.lossless, c.quality)));
        // The format is read from the file's bytes, which checks what was really written apart
        // from whether it loads.
        EXPECT_EQ(DetectJasPerFormat(ByteSource::FromFile(File(c.name)).Bytes()), c.written);
        auto loaded = NewPicture();
        ASSERT_TRUE(LoadJasPer(ByteSource::FromFile(File(c.name)), loaded.get(), c.code));
        EXPECT_EQ(FirstDifference(*original, *loaded, c.tolerance), "");
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(JasperFormats, LossyFilesKeepToTheirRate) {
    // Noise cannot be coded in fewer bytes than these rates allow, so the rate is what sets the
    // file size. A smooth picture could end far below it and miss the lower bound.
    auto noise = NoisePicture(96, 96);
    const double raw = 96.0 * 96 * 3;
    for (int quality : {5, 20, 60}) {
        SCOPED_TRACE(quality);
        ASSERT_TRUE(SaveJasPer(File("rate.jp2"), noise.get(), Jp2Code, Options(false, quality)));
        const double size = double(std::filesystem::file_size(File("rate.jp2")));
        // The raw picture has 96 * 96 * 3 = 27648 bytes. Quality 5 aims at 1382 of them, so the
        // file may take from about 968 to 1651 bytes. The fixed 200 bytes leave room for headers,
        // which weigh most at low rates.
        EXPECT_LE(size, raw * quality / 100 * 1.05 + 200);
        EXPECT_GE(size, raw * quality / 100 * 0.7);
    }
}

TEST_F(JasperFormats, OtherProgramsComponentsAreConverted) {
    auto grey = [](int v) { return Bgr{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)}; };
    // The 16-bit row peaks at 15 * 257 * 17 = 65535, which must become 255, and the 4-bit row maps
    // 15 to 255 as well, since both scale full range to full range. The signed row stores x * 16 -
    // 128 + y, so the lowest value, -128, must load as 0.
    const struct {
        const char* name;
        OPJ_CODEC_FORMAT format;
        int code;
        OPJ_COLOR_SPACE space;
        std::vector<Component> components;
        std::function<Bgr(int, int)> expected;
    } cases[] = {
        {"RGB with alpha loads its first three",
         OPJ_CODEC_JP2,
         Jp2Code,
         OPJ_CLRSPC_SRGB,
         {{.value = [](int x, int) { return x * 10; }},
          {.value = [](int, int y) { return y * 20; }},
          {.value = [](int, int) { return 50; }},
          {.value = [](int, int) { return 128; }}},
         [](int x, int y) {
             // Bgr takes blue first, so the third component comes first here. The fourth, a
             // constant 128, must neither appear nor dim the colours.
             return Bgr{50, std::uint8_t(y * 20), std::uint8_t(x * 10)};
         }},
        {"grey spreads to all three channels",
         OPJ_CODEC_JP2,
         Jp2Code,
         OPJ_CLRSPC_GRAY,
         {{.value = [](int x, int y) { return x * 15 + y; }}},
         [&](int x, int y) { return grey(x * 15 + y); }},
        {"grey with alpha loads grey",
         OPJ_CODEC_J2K,
         CodeStreamCode,
         OPJ_CLRSPC_GRAY,
         {{.value = [](int x, int) { return x * 16; }}, {.value = [](int, int) { return 0; }}},
         [&](int x, int) { return grey(x * 16); }},
        {"16-bit samples scaled to 8 bits",
         OPJ_CODEC_J2K,
         CodeStreamCode,
         OPJ_CLRSPC_GRAY,
         {{.prec = 16, .value = [](int x, int) { return x * 257 * 17; }}},
         [&](int x, int) { return grey(x * 17); }},
        {"4-bit samples scaled to 8 bits",
         OPJ_CODEC_J2K,
         CodeStreamCode,
         OPJ_CLRSPC_GRAY,
         {{.prec = 4, .value = [](int x, int) { return x; }}},
         [&](int x, int) { return grey(x * 17); }},
        {"signed samples start at 0",
         OPJ_CODEC_J2K,
         CodeStreamCode,
         OPJ_CLRSPC_GRAY,
         {{.sgnd = true, .value = [](int x, int y) { return x * 16 - 128 + y; }}},
         [&](int x, int y) { return grey(x * 16 + y); }},
        {"half-size colour components are stretched",
         OPJ_CODEC_J2K,
         CodeStreamCode,
         OPJ_CLRSPC_SRGB,
         {{.value = [](int x, int y) { return x + 16 * y; }},
          {.dx = 2, .dy = 2, .value = [](int x, int y) { return 100 + x + 10 * y; }},
          {.dx = 2, .dy = 2, .value = [](int x, int y) { return 200 + x + 10 * y; }}},
         [](int x, int y) {
             // Integer division gives the coarse sample that covers a pixel, with no smoothing
             // between neighbours. Pixel (5, 3) uses sample (2, 1): blue 200 + 2 + 10 = 212, green
             // 112, and red from its own full-size sample, 5 + 48 = 53.
             return Bgr{std::uint8_t(200 + x / 2 + 10 * (y / 2)),
                        std::uint8_t(100 + x / 2 + 10 * (y / 2)), std::uint8_t(x + 16 * y)};
         }},
    };
    // At this size the formulas stay within their sample ranges, for instance x * 15 + y reaches
    // at most 230. A larger picture would overflow some of them.
    const int width = 16, height = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = File(c.format == OPJ_CODEC_JP2 ? "other.jp2" : "other.jpc");
        // No tile side is given, so each of these files is a single tile.
        WriteComponents(path, c.format, width, height, c.components, c.space);
        auto loaded = NewPicture();
        ASSERT_TRUE(LoadJasPer(ByteSource::FromFile(path), loaded.get(), c.code));
        EXPECT_EQ(FirstDifference(*MakePicture(width, height, c.expected), *loaded), "");
    }
}

// Tiled files are decoded a tile at a time; every tile lands in its place, the partial ones at
// the right and bottom edges too, and coarser components stretch within each tile as they
// would over the whole picture.
TEST_F(JasperFormats, TiledFilesLoadEveryTileInItsPlace) {
    // The three patterns stay within 8 bits over 45 x 21 pixels: red reaches at most 240, green
    // stays below 64 and blue goes down to 171. They vary along both axes, so a tile put in the
    // wrong place shows up as a difference.
    const Component red{.value = [](int x, int y) { return x * 5 + y; }};
    const Component green{.value = [](int x, int y) { return x ^ (y * 3); }};
    const Component blue{.value = [](int x, int y) { return 255 - x - 2 * y; }};
    // Repeats the three component formulas in the blue, green, red order of Bgr; a change to one
    // of them must be made here too.
    auto colours = [](int x, int y) {
        return Bgr{std::uint8_t(255 - x - 2 * y), std::uint8_t(x ^ (y * 3)),
                   std::uint8_t(x * 5 + y)};
    };
    const struct {
        const char* name;
        OPJ_CODEC_FORMAT format;
        int code;
        int tileSide;
        std::vector<Component> components;
        std::function<Bgr(int, int)> expected;
    } cases[] = {
        {"code stream", OPJ_CODEC_J2K, CodeStreamCode, 16, {red, green, blue}, colours},
        {"JP2 file", OPJ_CODEC_JP2, Jp2Code, 16, {red, green, blue}, colours},
        {"many small tiles", OPJ_CODEC_J2K, CodeStreamCode, 8, {red, green, blue}, colours},
        {"half-size colour components",
         OPJ_CODEC_J2K,
         CodeStreamCode,
         16,
         {red,
          {.dx = 2, .dy = 2, .value = [](int x, int y) { return 100 + x + 10 * y; }},
          {.dx = 2, .dy = 2, .value = [](int x, int y) { return x * 7 + y; }}},
         [](int x, int y) {
             // Pixel (17, 5) takes sample (8, 2), the first column of the second tile, as a
             // 16-pixel tile holds 8 such samples. It expects blue 58, green 128 and red 90.
             return Bgr{std::uint8_t(x / 2 * 7 + y / 2), std::uint8_t(100 + x / 2 + 10 * (y / 2)),
                        std::uint8_t(x * 5 + y)};
         }},
    };
    // Neither side is a multiple of a tile side. With 16-pixel tiles there are 3 x 2 of them, the
    // last column 13 pixels wide and the last row 5 high; with 8-pixel tiles there are 6 x 3,
    // ending in 5 pixels both ways.
    const int width = 45, height = 21;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = File(c.format == OPJ_CODEC_JP2 ? "tiled.jp2" : "tiled.jpc");
        WriteComponents(path, c.format, width, height, c.components, OPJ_CLRSPC_SRGB, c.tileSide);
        auto loaded = NewPicture();
        ASSERT_TRUE(LoadJasPer(ByteSource::FromFile(path), loaded.get(), c.code));
        EXPECT_EQ(FirstDifference(*MakePicture(width, height, c.expected), *loaded), "");
    }
    EXPECT_TRUE(messages.shown.empty());
}

#if defined(__SANITIZE_ADDRESS__)
// A constant instead of a second #if inside the test keeps the memory check compiled in either
// build.
constexpr bool AddressSanitized = true;
#else
constexpr bool AddressSanitized = false;
#endif

// A tiled picture needs the library's samples of one tile beside the picture, not those of the
// whole picture (four bytes a sample, three components: four times the picture).
TEST_F(JasperFormats, ATiledPictureHoldsTheSamplesOfOneTile) {
    // 4096 * 3072 * 3 bytes are 36 MiB. The limit below allows 36 MiB for the picture and as much
    // again for everything else, which a whole decode with its 144 MiB of samples would far
    // exceed.
    const int width = 4096, height = 3072;
    const std::string path = File("big-tiled.jpc");
    // Written by a child process, so that the encoder's memory is not counted here.
    const pid_t child = fork();
    if (child == 0) {
        const Component flat{.value = [](int, int) { return 90; }};
        // An ASSERT that fails in here only returns from WriteComponents, so the child reads
        // HasFailure afterwards and reports it through its exit code.
        WriteComponents(path, OPJ_CODEC_J2K, width, height, {flat, flat, flat}, OPJ_CLRSPC_SRGB,
                        512);
        // _exit ends the child at once, without returning into the test runner or running the exit
        // handlers and flushing the output buffers it inherited from the parent.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    // Waiting here also guarantees that the file is complete before it is loaded.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only when the child ended normally and not by a signal, hence
    // the order of the two checks.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Read before the picture exists, so that its memory falls into the difference. Reading it
    // after the load would hide the very growth the test measures.
    const long before = PeakMemoryMiB();
    auto loaded = NewPicture();
    ASSERT_TRUE(LoadJasPer(ByteSource::FromFile(path), loaded.get(), CodeStreamCode));
    ASSERT_EQ(loaded->Width, width);
    ASSERT_EQ(loaded->Height, height);
    // The bottom right pixel belongs to the last of the 8 x 6 tiles, so it has the right colour
    // only if decoding reached the end.
    EXPECT_EQ(PixelAt(*loaded, width - 1, height - 1), (Bgr{90, 90, 90}));
    // Skipping leaves the test here, after the load and pixel checks, so a sanitized build still
    // runs those and drops only the memory limit.
    if (AddressSanitized) GTEST_SKIP() << "the address sanitizer keeps freed tiles in quarantine";
    // The picture is 36 MiB; a whole decode adds 144 MiB of samples, one tile 3 MiB.
    EXPECT_LT(PeakMemoryMiB() - before, 36 + 36);
}

// Jp2Code accepts JP2 content alone, whatever the name. The other three codes load any of the four
// formats, even when name and code both point to another one, and refuse PNG and text.
TEST_F(JasperFormats, ContentDecidesForPpmJpcAndRasButNotForJp2) {
    auto picture = NoisePicture(6, 4);
    struct Stored {
        const char* name;
        int code;
    };
    const Stored jp2{"a.jp2", Jp2Code}, stream{"a.jpc", CodeStreamCode}, pnm{"a.ppm", PnmCode},
        sun{"a.ras", SunRasterCode};
    // Stored without loss, so every successful load can be compared exactly with the one picture.
    for (const Stored& s : {jp2, stream, pnm, sun})
        ASSERT_TRUE(SaveJasPer(File(s.name), picture.get(), s.code, Options(true, 92)));
    ASSERT_TRUE(WritePngFile(File("a.png"), *picture, {}));
    // Begins with the letter that opens a PNM file but has no digit after it, so a check of the
    // first byte alone would be fooled.
    WriteFileBytes(File("a.txt"), ToBytes("P is for picture, but not this one"));
    WriteFileBytes(File("b.txt"), ToBytes("plain text"));

    const struct {
        const char* source;
        const char* name;
        int code;
        bool loads;
    } cases[] = {
        {"a.jpc", "stream.j2k", Jp2Code, false},      {"a.jpc", "stream.jpc", CodeStreamCode, true},
        {"a.jp2", "jp2.j2k", Jp2Code, true},          {"a.jp2", "jp2.ppm", PnmCode, true},
        {"a.jp2", "jp2.jpc", CodeStreamCode, true},   {"a.ppm", "pnm.jpc", CodeStreamCode, true},
        {"a.ppm", "pnm.ras", SunRasterCode, true},    {"a.ppm", "pnm.jp2", Jp2Code, false},
        {"a.ras", "sun.ppm", PnmCode, true},          {"a.ras", "sun.jpc", CodeStreamCode, true},
        {"a.jpc", "stream.ras", SunRasterCode, true}, {"a.jpc", "stream.ppm", PnmCode, true},
        {"a.png", "png.ppm", PnmCode, false},         {"a.png", "png.jpc", CodeStreamCode, false},
        {"a.txt", "txt.ppm", PnmCode, false},         {"b.txt", "txt.ras", SunRasterCode, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " as " + c.name);
        // copy_file throws when the target exists, so each target name in the table must be
        // unique.
        std::filesystem::copy_file(File(c.source), File(c.name));
        auto loaded = NewPicture();
        EXPECT_EQ(LoadJasPer(ByteSource::FromFile(File(c.name)), loaded.get(), c.code), c.loads);
        if (c.loads) {
            EXPECT_EQ(FirstDifference(*picture, *loaded), "");
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

// For three of the codes the extension picks the format, and an unsuitable or absent one is
// refused. Jp2Code writes a JP2 file even under a .jpc name.
TEST_F(JasperFormats, WrittenFormatFollowsTheExtension) {
    auto picture = NoisePicture(3, 2);
    const struct {
        const char* name;
        int code;
        JasPerFormat written; // Unknown: refused, no file made
    } cases[] = {
        {"pnm.ppm", PnmCode, JasPerFormat::Pnm},
        {"grey-named.PGM", PnmCode, JasPerFormat::Pnm},
        {"sun.ras", SunRasterCode, JasPerFormat::SunRaster},
        {"stream.jpc", CodeStreamCode, JasPerFormat::CodeStream},
        {"file-format.jp2", CodeStreamCode, JasPerFormat::Jp2},
        {"stream-named.jpc", Jp2Code, JasPerFormat::Jp2},
        {"bitmap.bmp", CodeStreamCode, JasPerFormat::Unknown},
        {"no-extension", PnmCode, JasPerFormat::Unknown},
        {"dotted.folder/file", SunRasterCode, JasPerFormat::Unknown},
    };
    // The folder has to exist, so that the last case is refused for its missing extension and not
    // for a missing folder. Its only dot is in the folder name and must not count as the start of
    // an extension.
    std::filesystem::create_directory(File("dotted.folder"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool refused = c.written == JasPerFormat::Unknown;
        EXPECT_EQ(SaveJasPer(File(c.name), picture.get(), c.code, Options(true, 92)), !refused);
        EXPECT_EQ(std::filesystem::exists(File(c.name)), !refused);
        // Serves the refused cases too: there the file does not exist, and reading it must yield
        // Unknown.
        EXPECT_EQ(DetectJasPerFormat(ByteSource::FromFile(File(c.name)).Bytes()), c.written);
    }
}

TEST_F(JasperFormats, DamagedJpegTwoThousandFilesFail) {
    auto picture = NoisePicture(40, 30);
    ASSERT_TRUE(SaveJasPer(File("good.jp2"), picture.get(), Jp2Code, Options(true, 92)));
    ASSERT_TRUE(SaveJasPer(File("good.jpc"), picture.get(), CodeStreamCode, Options(true, 92)));
    const Bytes jp2 = ReadFileBytes(File("good.jp2")), stream = ReadFileBytes(File("good.jpc"));

    // Code stream main header: SOC, SIZ marker and length, capabilities, then the sizes.
    enum { Xsiz = 8, Ysiz = 12, XOsiz = 16, XTsiz = 24, YTsiz = 28 };
    // Returns a changed copy and leaves stream intact for the next case. The offsets count from
    // the start of a bare code stream; in a JP2 file the boxes in front would shift them.
    auto patched = [&](std::initializer_list<std::pair<int, std::uint32_t>> fields) {
        Bytes b = stream;
        for (auto [offset, value] : fields)
            PutBigEndian(b, std::size_t(offset), value, 4);
        return b;
    };
    // Keeps the first size bytes, so size must not exceed the length of b. A JP2 signature box
    // takes 12 bytes, so a cut at 20 ends inside what follows it.
    auto cut = [](const Bytes& b, std::size_t size) {
        return Bytes(b.begin(), b.begin() + std::ptrdiff_t(size));
    };
    // The table stores only a pointer to this text, so the string has to outlive it.
    const std::string tooLarge = "Image creation failure!";
    // Zero width comes from moving the left edge to 40, the picture's own right edge. The huge
    // cases enlarge the tile along with the picture. At three bytes a pixel they would need 4.8
    // and 1.2 billion bytes; the second still fits a signed 32-bit number and must be refused all
    // the same.
    const struct {
        const char* name;
        const char* file;
        int code;
        Bytes content;
        const char* message;
    } cases[] = {
        {"JP2 cut in half", "cut.jp2", Jp2Code, cut(jp2, jp2.size() / 2), ""},
        {"JP2 cut after its signature", "cut.jp2", Jp2Code, cut(jp2, 20), ""},
        {"code stream cut in half", "cut.jpc", CodeStreamCode, cut(stream, stream.size() / 2), ""},
        {"code stream cut before its data", "cut.jpc", CodeStreamCode, cut(stream, 60), ""},
        {"code stream of zero width", "zero.jpc", CodeStreamCode, patched({{XOsiz, 40}}), ""},
        {"code stream of 40000 x 40000", "huge.jpc", CodeStreamCode,
         patched({{Xsiz, 40000}, {Ysiz, 40000}, {XTsiz, 40000}, {YTsiz, 40000}}), tooLarge.c_str()},
        {"code stream of 20000 x 20000", "huge.jpc", CodeStreamCode,
         patched({{Xsiz, 20000}, {Ysiz, 20000}, {XTsiz, 20000}, {YTsiz, 20000}}), tooLarge.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the texts of the previous case, as the comparison below expects exactly one
        // message or none.
        messages.Clear();
        WriteFileBytes(File(c.file), c.content);
        auto loaded = NewPicture();
        EXPECT_FALSE(LoadJasPer(ByteSource::FromFile(File(c.file)), loaded.get(), c.code));
        if (*c.message)
            EXPECT_EQ(messages.shown, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(JasperFormats, MissingFilesAndFoldersFail) {
    auto picture = NewPicture();
    // The code must not matter for a missing file: each one simply fails to load.
    for (int code : {PnmCode, Jp2Code, CodeStreamCode, SunRasterCode})
        EXPECT_FALSE(LoadJasPer(ByteSource::FromFile(File("none.jpc")), picture.get(), code));
    // Saving must not create the missing folder but report failure, for each of the four formats.
    const std::pair<const char*, int> targets[] = {{"no/such.jp2", Jp2Code},
                                                   {"no/such.jpc", CodeStreamCode},
                                                   {"no/such.ppm", PnmCode},
                                                   {"no/such.ras", SunRasterCode}};
    for (auto [name, code] : targets)
        EXPECT_FALSE(SaveJasPer(File(name), picture.get(), code, Options(true, 92))) << name;
    EXPECT_EQ(DetectJasPerFormat(ByteSource::FromFile(File("none.jpc")).Bytes()),
              JasPerFormat::Unknown);
}

TEST_F(JasperFormats, DamagedCopiesNeverCrash) {
    auto picture = NoisePicture(9, 7);
    ASSERT_TRUE(SaveJasPer(File("good.jp2"), picture.get(), Jp2Code, Options(true, 92)));
    // One file is lossless and the other lossy, so both ways of coding are exposed to damage.
    ASSERT_TRUE(SaveJasPer(File("good.jpc"), picture.get(), CodeStreamCode, Options(false, 50)));
    for (const char* name : {"good.jp2", "good.jpc"}) {
        const bool jp2 = std::string(name) == "good.jp2";
        LoadDamagedCopies(ReadFileBytes(File(name)), File("damaged"), 100,
                          [jp2](const std::string& path, TImageDef* image) {
                              // Calls the readers directly instead of LoadJasPer, so that a copy
                              // with a damaged signature still reaches its decoder. The results
                              // are ignored because a damaged copy may load or fail; what counts
                              // is that the process survives.
                              const ByteSource source = ByteSource::FromFile(path);
                              jp2 ? ReadJp2File(source, *image, {})
                                  : ReadCodeStreamFile(source, *image, {});
                          });
    }
}

} // namespace
