// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/Imgutils.h"
#include "imagelib/BmpFile.h"
#include "imagelib/JpegFile.h"
#include "imagelib/PictureFit.h"
#include "imagelib/PngFile.h"
#include "imagelib/TgaFile.h"
#include "imagelib/WriteFailure.h"
#include "platform/RowSplitter.h"
#include "support/DamagedFiles.h"
#include "support/FileBytes.h"
#include "support/JpegQuality.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Checks how a file name leads to a reader or a writer, what a failed load or save reports, and
// how pictures are painted and placed. File tests write small pictures into a temporary folder,
// often with the writer of one format directly, then go through TImageUtils and compare pixels,
// sizes or reasons. A load returns its reason in the LoadResult; a save leaves its reason to be
// fetched with TakeWriteFailure right after it. Painting tests start from a target of known
// colour, so untouched pixels can be told from drawn ones. Row splitting and the pixel budget are
// set outside the objects, so the tests changing them end by setting them back.
const std::string Key = "software/VELDRA";

// Each channel follows the position differently, so shifted, flipped or channel-swapped pixels
// show up in a comparison. The casts wrap at 256: x 37 gives 259, stored as 3, so wide pictures
// also contain sharp steps.
std::unique_ptr<TImageDef> Gradient(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        return Bgr{std::uint8_t(x * 7), std::uint8_t(y * 5), std::uint8_t(100 + x + y)};
    });
}

// One colour everywhere lets the painting tests scale the picture by any factor and still know the
// exact colour of each covered pixel.
std::unique_ptr<TImageDef> Flat(int width, int height, Bgr colour) {
    return MakePicture(width, height, [=](int, int) { return colour; });
}

// ---- tables, filter and options ----

TEST(ImageUtils, ExtensionTableAndFilter) {
    TempEnvironment env;
    TImageUtils utils;
    // The twelve read and written, then the formats only read, then the further names of files
    // the readers read.
    EXPECT_EQ(utils.Extensions(),
              (std::vector<std::string>{".jpg",  ".jpeg", ".tif",  ".tiff", ".bmp", ".png",
                                        ".ppm",  ".tga",  ".j2k",  ".jp2",  ".jpc", ".ras",
                                        ".webp", ".heic", ".heif", ".avif", ".gif", ".jxl",
                                        ".jfif", ".jpe",  ".pgm",  ".pbm",  ".pnm", ".pam"}));
    // The codes are gathered in table order, so each number below stands at the position of its
    // extension; names of one format share a code, as .heic, .heif and .avif share 11.
    std::vector<int> codes;
    for (const std::string& extension : utils.Extensions())
        codes.push_back(utils.FormatOf("a" + extension)->code);
    EXPECT_EQ(codes, (std::vector<int>{2,  2,  3,  3,  1,  4,  5, 6, 7, 7, 8, 9,
                                       10, 11, 11, 11, 12, 13, 2, 2, 5, 5, 5, 5}));
    // The save filter stops after the first twelve extensions, while the read filter below lists
    // the whole table.
    EXPECT_EQ(utils.FileFilter(),
              "Image Files (.jpg,.jpeg,.tif,.tiff,.bmp,.png,.ppm,.tga,.j2k,.jp2,.jpc,.ras)|*.jpg;"
              "*.jpeg;*.tif;*.tiff;*.bmp;*.png;*.ppm;*.tga;*.j2k;*.jp2;*.jpc;*.ras");
    EXPECT_EQ(
        utils.ReadFilter(),
        "All Pictures (.jpg,.jpeg,.tif,.tiff,.bmp,.png,.ppm,.tga,.j2k,.jp2,.jpc,.ras,.webp,"
        ".heic,.heif,.avif,.gif,.jxl,.jfif,.jpe,.pgm,.pbm,.pnm,.pam)|*.jpg;*.jpeg;*.tif;*.tiff;"
        "*.bmp;*.png;*.ppm;*.tga;*.j2k;*.jp2;*.jpc;*.ras;*.webp;*.heic;*.heif;*.avif;*.gif;*.jxl;"
        "*.jfif;*.jpe;*.pgm;*.pbm;*.pnm;*.pam");
    const std::vector<std::string>& extensions = utils.Extensions();
    // Being writable is tied to the position in the table: with default options the first twelve
    // can be written and the rest cannot. An extension inserted among them moves this boundary and
    // changes both filters.
    for (std::size_t i = 0; i < extensions.size(); ++i)
        EXPECT_EQ(utils.CanWrite("a" + extensions[i]), i < 12) << extensions[i];
    // A host that writes WebP writes it under its own name only: a grey map's name never
    // carries a pixmap, whatever the pixmap writer is.
    const TImageUtils webpWriter({.writeWebp = true});
    EXPECT_TRUE(webpWriter.CanWrite("a.webp"));
    EXPECT_FALSE(webpWriter.CanWrite("a.PGM"));
    EXPECT_FALSE(webpWriter.CanWrite("a.jfif"));
    EXPECT_FALSE(webpWriter.CanWrite("a.jxl"));
    EXPECT_TRUE(TImageUtils({.writeJxl = true}).CanWrite("a.JXL"));
}

TEST(ImageUtils, FormatFollowsTheLastExtensionOfTheFileName) {
    TempEnvironment env;
    TImageUtils utils;
    // The extension starts at the last dot after the last slash, and its case does not matter. So
    // a.png.TGA is a Targa, the dot in the folder name /p.jpg counts for nothing, and a name
    // ending in a dot has no format.
    const std::pair<const char*, TImageUtils::Format> cases[] = {
        {"/p/a.JPG", PictureFormatNamed("JPEG")},
        {"/p/a.Jpeg", PictureFormatNamed("JPEG")},
        {"/p/a.png.TGA", PictureFormatNamed("Targa")},
        {"/p/a.ras", PictureFormatNamed("Sun raster")},
        {"/p/a.Gif", PictureFormatNamed("GIF")},
        {"/p/a.xcf", TImageUtils::NoFormat},
        {"/p/noext", TImageUtils::NoFormat},
        {"/p.jpg/noext", TImageUtils::NoFormat},
        {"/p/a.", TImageUtils::NoFormat},
    };
    for (auto [name, code] : cases)
        EXPECT_EQ(utils.FormatOf(name), code) << name;
}

// ---- loading and saving through the front ----

TEST(ImageUtils, LoadDispatchesByExtension) {
    TempEnvironment env;
    RecordingMessages messages;
    TImageUtils utils;
    const auto source = Gradient(24, 16);
    ASSERT_TRUE(WriteJpegFile(env.Folder().File("a.JPG"), *source, JpegAt(92)));
    ASSERT_TRUE(WriteJpegFile(env.Folder().File("b.Jpeg"), *source, JpegAt(92)));
    ASSERT_TRUE(WriteBmpFile(env.Folder().File("c.bmp"), *source, {}));
    ASSERT_TRUE(WriteTgaFile(env.Folder().File("d.tga"), *source, {}));
    // These two files hold sound bitmaps, so their refusal below can only come from the name.
    ASSERT_TRUE(WriteBmpFile(env.Folder().File("e.xcf"), *source, {}));
    ASSERT_TRUE(WriteBmpFile(env.Folder().File("noext"), *source, {}));

    // One load through the front and what it must return. The box is square, so a single number
    // serves for both of its sides.
    struct Case {
        const char* name;
        int maxWidth; // square preview box, 0 for a full load
        bool loaded;
        int width;
        int scaleDenom;
        bool exact; // lossless format: pixels must match
    };
    // The 24 x 16 JPEG asked for in a box of 12 is decoded at half size, giving width 12 and
    // denominator 2. The bitmap ignores the same box and comes back at 24; a denominator of 0
    // means that no reduction was made.
    const Case cases[] = {
        {"a.JPG", 0, true, 24, 0, false}, {"b.Jpeg", 12, true, 12, 2, false},
        {"c.bmp", 0, true, 24, 0, true},  {"c.bmp", 12, true, 24, 0, true},
        {"d.tga", 0, true, 24, 0, true},  {"e.xcf", 0, false, 0, 0, false},
        {"noext", 0, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        const LoadResult load =
            utils.LoadImageFile(env.Folder().File(c.name), {c.maxWidth, c.maxWidth});
        EXPECT_EQ(bool(load), c.loaded) << c.name;
        // A reason is present exactly when there is no picture, so callers may test either one.
        EXPECT_EQ(load.failure.empty(), c.loaded) << c.name;
        EXPECT_EQ(load.scaleDenom, c.scaleDenom) << c.name;
        if (!load) continue;
        EXPECT_EQ(load.picture->Width, c.width) << c.name;
        if (c.exact) {
            EXPECT_EQ(FirstDifference(*load.picture, *source), "") << c.name;
        }
    }
    // Even the refused loads show no message: the reason travels only in the result, and showing
    // it is left to the caller.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(messages.errors.empty());
}

TEST(ImageUtils, MissingFileGivesNoPicture) {
    TempEnvironment env;
    TImageUtils utils;
    const LoadResult missing = utils.LoadImageFile(env.Folder().File("missing.jpg"));
    EXPECT_EQ(missing.picture, nullptr);
    EXPECT_EQ(missing.scaleDenom, 0);
    EXPECT_EQ(utils.LoadImageFile(env.Folder().Path()).picture, nullptr)
        << "a folder is not a file";
}

// A TIFF of 16-bit floating-point samples, which no reader here takes.
void WriteFloatTiff(const std::string& fileName) {
    TIFF* tif = TIFFOpen(fileName.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4u);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2u);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    // This tag is what makes the samples floating-point; without it TIFF takes them as unsigned
    // integers, and the file would no longer be the unsupported kind the test needs.
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    std::uint16_t row[4] = {0x3c00, 0x3800, 0x3400, 0};
    // The same four samples serve for both rows. The rows go in ascending order, and closing the
    // file afterwards is what completes its directory.
    for (std::uint32_t y = 0; y < 2; ++y)
        TIFFWriteScanline(tif, row, y, 0);
    TIFFClose(tif);
}

// A failed save leaves the system's reason for the saving thread: every writer on a full disk
// (/dev/full, written in place), and on a folder it may not make files in.
TEST(ImageUtils, AFailedSaveLeavesItsReason) {
    TempEnvironment env;
    RecordingMessages messages;
    TImageUtils utils({.writeWebp = true});
    const TempFolder& folder = env.Folder();
    const auto source = Gradient(8, 6);
    int formats = 0;
    for (const std::string& extension : utils.Extensions()) {
        // The bare extension is enough of a name for the lookup. Formats that can only be read are
        // skipped, as their refusal would not come from the disk.
        if (!utils.CanWrite(extension)) continue;
        const std::string full = folder.File("full" + extension);
        // The link gives the device a name with the wanted extension, so each writer is chosen as
        // usual but its bytes end up on a device that reports a full disk.
        std::filesystem::create_symlink("/dev/full", full);
        EXPECT_FALSE(utils.SaveImageFile(full, source.get())) << extension;
        // The reason is fetched straight after its own save, before the next save can change it.
        EXPECT_EQ(TakeWriteFailure(), "no space left on device") << extension;
        ++formats;
    }
    // Guards against a loop that skipped everything: without a minimum, a table with no writable
    // format would pass unnoticed.
    EXPECT_GE(formats, 10);
    EXPECT_FALSE(utils.SaveImageFile(folder.File("missing/o.png"), source.get()));
    EXPECT_EQ(TakeWriteFailure(), "no such file or directory");
    EXPECT_TRUE(utils.SaveImageFile(folder.File("o.png"), source.get()));
    EXPECT_EQ(TakeWriteFailure(), "") << "a save that succeeds leaves no reason";
    if (geteuid() == 0) return; // root may write anywhere
    // Reading and entering are allowed but writing is not, so the path resolves and the failure
    // comes from creating the file.
    std::filesystem::create_directories(folder.File("shut"));
    std::filesystem::permissions(folder.File("shut"), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_exec);
    EXPECT_FALSE(utils.SaveImageFile(folder.File("shut/o.png"), source.get()));
    EXPECT_EQ(TakeWriteFailure(), "permission denied");
}

// A failed load says why: what a mislabelled file really holds, or the reader's own reason.
TEST(ImageUtils, AFailedLoadSaysWhy) {
    TempEnvironment env;
    RecordingMessages messages;
    TImageUtils utils;
    const TempFolder& folder = env.Folder();
    const auto source = Gradient(8, 6);
    // These four are sound files under the wrong name. The reason must therefore name both the
    // format the extension promised and the one the first bytes show.
    ASSERT_TRUE(WriteJpegFile(folder.File("jpeg.png"), *source, JpegAt(90)));
    ASSERT_TRUE(WritePngFile(folder.File("png.jpg"), *source, {}));
    ASSERT_TRUE(WritePngFile(folder.File("png.ras"), *source, {}));
    ASSERT_TRUE(WriteBmpFile(folder.File("bmp.tif"), *source, {}));
    std::ofstream(folder.File("text.png")) << "just some words";
    std::ofstream(folder.File("text.tga")) << "just some words";
    std::ofstream(folder.File("text.gif")) << "just some words";
    std::ofstream(folder.File("text.xcf")) << "just some words";
    // The signature alone is enough to be taken for a PNG, so the reason must be damage and not a
    // wrong format.
    std::ofstream(folder.File("cut.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n\0\0";
    // The header claims 40000 pixels a side, but only 64 bytes follow. The size must be refused
    // from the header, before the lack of pixels is noticed, or the reason would differ.
    std::ofstream(folder.File("huge.ppm"), std::ios::binary) << "P6\n40000 2\n255\n"
                                                             << std::string(64, 'x');
    WriteFloatTiff(folder.File("float.tif"));
    // Opening a named pipe nobody writes used to wait for ever.
    ASSERT_EQ(::mkfifo(folder.File("fifo.png").c_str(), 0600), 0);
    std::filesystem::create_directories(folder.File("folder.png"));
    // The reasons are compared whole, so a change of wording must be made here too. The same text
    // gives different reasons: PNG and GIF files begin with a signature that is missing here,
    // while Targa has none at its start, so its reader can only call the file damaged.
    const std::pair<const char*, const char*> cases[] = {
        {"missing.png", "no such file"},
        {"fifo.png", "not a regular file (a pipe)"},
        {"folder.png", "is a folder"},
        {"jpeg.png", "not a PNG file: it holds JPEG data"},
        {"png.jpg", "not a JPEG file: it holds PNG data"},
        {"png.ras", "not a Sun raster file: it holds PNG data"},
        {"bmp.tif", "not a TIFF file: it holds BMP data"},
        {"text.png", "not a PNG file"},
        {"text.tga", "damaged Targa file"},
        {"text.gif", "not a GIF file"},
        {"text.xcf", "unknown picture format"},
        {"cut.png", "damaged PNG file"},
        {"huge.ppm", "picture larger than 30000 pixels a side"},
        {"float.tif", "unsupported: 16-bit float TIFF"},
    };
    for (const auto& [name, reason] : cases) {
        const LoadResult load = utils.LoadImageFile(folder.File(name));
        EXPECT_FALSE(load) << name;
        EXPECT_EQ(load.failure, reason) << name;
    }
    // A sound load with the same object, after all the refusals, shows that no earlier reason
    // clings to it.
    ASSERT_TRUE(WriteBmpFile(folder.File("good.bmp"), *source, {}));
    const LoadResult good = utils.LoadImageFile(folder.File("good.bmp"));
    EXPECT_TRUE(good);
    EXPECT_EQ(good.failure, "") << "a load that succeeds gives no reason";
}

// A host that reads by content opens what the file holds, whatever its name; only a file whose
// first bytes show no format falls back on its extension.
TEST(ImageUtils, ReadingByContentOpensWhatTheFileHolds) {
    TempEnvironment env;
    TImageUtils utils({.readByContent = true});
    const TempFolder& folder = env.Folder();
    const auto source = Gradient(8, 6);
    ASSERT_TRUE(WriteJpegFile(folder.File("jpeg.png"), *source, JpegAt(95)));
    ASSERT_TRUE(WritePngFile(folder.File("png.jpg"), *source, {}));
    // With no extension at all, this file can be opened only through its content.
    ASSERT_TRUE(WritePngFile(folder.File("png"), *source, {}));
    ASSERT_TRUE(WriteBmpFile(folder.File("bmp.tif"), *source, {}));
    // Targa has no signature at its start, so this file is reached through its extension, the
    // fallback, even in this mode.
    ASSERT_TRUE(WriteTgaFile(folder.File("targa.tga"), *source, {}));
    std::ofstream(folder.File("text.tga")) << "just some words";
    std::ofstream(folder.File("text.xcf")) << "just some words";
    // The second number is the difference allowed per comparison: 24 for the JPEG, whose coding
    // loses detail, and 0 for the lossless formats, which must match exactly.
    const std::pair<const char*, int> read[] = {
        {"jpeg.png", 24}, {"png.jpg", 0}, {"png", 0}, {"bmp.tif", 0}, {"targa.tga", 0}};
    for (const auto& [name, tolerance] : read) {
        const LoadResult load = utils.LoadImageFile(folder.File(name));
        ASSERT_TRUE(load) << name;
        EXPECT_EQ(FirstDifference(*load.picture, *source, tolerance), "") << name;
    }
    // Neither text shows a known format, so the name decides: .tga leads to the Targa reader,
    // which finds damage, while .xcf leads to no reader.
    const std::pair<const char*, const char*> refused[] = {{"text.tga", "damaged Targa file"},
                                                           {"text.xcf", "unknown picture format"}};
    for (const auto& [name, reason] : refused) {
        const LoadResult load = utils.LoadImageFile(folder.File(name));
        EXPECT_FALSE(load) << name;
        EXPECT_EQ(load.failure, reason) << name;
    }
}

// A picture its reader completed itself loads as before, and says what was wrong; a whole one,
// and one refused, say nothing.
TEST(ImageUtils, APictureReadInPartSaysWhatWasWrong) {
    TempEnvironment env;
    TImageUtils utils;
    const TempFolder& folder = env.Folder();
    // Large enough that half the file lies past the headers, in the coded pixels.
    const auto source = Gradient(200, 150);
    ASSERT_TRUE(WriteJpegFile(folder.File("whole.jpg"), *source, JpegAt(90)));
    ASSERT_TRUE(WritePngFile(folder.File("whole.png"), *source, {}));
    const Bytes jpeg = ReadFileBytes(folder.File("whole.jpg"));
    const Bytes png = ReadFileBytes(folder.File("whole.png"));
    // Half of the coded data is gone, yet a picture is expected: the JPEG reader fills in the
    // missing part and reports the early end as damage.
    ASSERT_TRUE(WriteFileBytes(folder.File("cut.jpg"), CutShort(jpeg, jpeg.size() / 2)));
    // The two bad checksums differ in what they protect. A text chunk is not needed for the
    // pixels, so the picture loads with a warning; image data is needed, so the file is refused.
    ASSERT_TRUE(WriteFileBytes(folder.File("text.png"), WithBadTextChecksum(png)));
    ASSERT_TRUE(WriteFileBytes(folder.File("data.png"), WithBadImageDataChecksum(png)));
    // What a load must return: whether there is a picture, and the text of its damage field, empty
    // for a whole picture and for a refused one.
    struct Case {
        const char* name;
        bool loaded;
        const char* warning;
    };
    const Case cases[] = {
        {"whole.jpg", true, ""}, {"cut.jpg", true, "Premature end of JPEG file"},
        {"whole.png", true, ""}, {"text.png", true, "tEXt: CRC error"},
        {"data.png", false, ""},
    };
    for (const Case& c : cases) {
        const LoadResult load = utils.LoadImageFile(folder.File(c.name));
        EXPECT_EQ(bool(load), c.loaded) << c.name;
        EXPECT_EQ(load.damage, c.warning) << c.name;
    }
}

TEST(ImageUtils, SaveDispatchesByExtensionWithTheCurrentOptions) {
    TempEnvironment env;
    TImageUtils utils;
    const auto source = Gradient(40, 30);
    const std::string bmp = env.Folder().File("out.BMP"), tga = env.Folder().File("out.tga");
    ASSERT_TRUE(utils.SaveImageFile(bmp, source.get()));
    ASSERT_TRUE(utils.SaveImageFile(tga, source.get()));
    // A row of 40 pixels takes 120 bytes, already a multiple of four, so the bitmap needs no
    // padding. Its headers take 14 and 40 bytes, giving 3654 in all; the Targa header takes 18,
    // giving 3618.
    EXPECT_EQ(std::filesystem::file_size(bmp), 54u + 120 * 30);
    EXPECT_EQ(std::filesystem::file_size(tga), 18u + 120 * 30);

    TImgOpts options = DefaultImgOpts();
    options.JpegQuality = 100;
    // The options are handed over again after each change, so that the next save uses the new
    // quality.
    utils.SetOptions(options);
    ASSERT_TRUE(utils.SaveImageFile(env.Folder().File("fine.jpg"), source.get()));
    options.JpegQuality = 5;
    utils.SetOptions(options);
    ASSERT_TRUE(utils.SaveImageFile(env.Folder().File("coarse.jpeg"), source.get()));
    // The quality has no trace in the result of a save, so it is seen through the size: the same
    // picture must take more bytes at 100 than at 5.
    EXPECT_GT(std::filesystem::file_size(env.Folder().File("fine.jpg")),
              std::filesystem::file_size(env.Folder().File("coarse.jpeg")));

    // GIF can be read but not written. A refused save must not leave an empty file behind, and the
    // same holds for a null picture under a writable name.
    EXPECT_FALSE(utils.SaveImageFile(env.Folder().File("out.gif"), source.get()));
    EXPECT_FALSE(std::filesystem::exists(env.Folder().File("out.gif")));
    EXPECT_FALSE(utils.SaveImageFile(env.Folder().File("null.bmp"), nullptr));
    EXPECT_FALSE(std::filesystem::exists(env.Folder().File("null.bmp")));
}

TEST(ImageUtils, ALinkIsWrittenInTheFormatOfItsOwnName) {
    TempEnvironment env;
    TImageUtils utils;
    const auto source = Gradient(40, 30);
    // The target's own name has no known picture extension, so a save that looked up the resolved
    // path would find no format to write.
    const std::string stored = env.Folder().File("stored.data"), link = env.Folder().File("l.bmp");
    std::ofstream(stored) << "old";
    std::filesystem::create_symlink(stored, link);
    ASSERT_TRUE(utils.SaveImageFile(link, source.get()));
    // The link must survive: replacing it with a new file would leave the old content in the
    // stored file.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::file_size(stored), 54u + 120 * 30) << "a bitmap behind the link";
}

TEST(ImageUtils, SizeLimitsRefuseBeforeAnyAllocation) {
    RecordingMessages messages;
    // Both limits are met at their edge: a side may reach 30000, and 16384 x 16384 makes 268435456
    // pixels. With a side of 30000 the other can be 8947, for 268410000 pixels; one row more would
    // exceed that square.
    const std::pair<std::int64_t, std::int64_t> allowed[] = {
        {1, 1}, {30000, 1}, {16384, 16384}, {30000, 8947}};
    // Each size breaks at least one rule. 16385 x 16384 is a single column too many, and 18000 x
    // 18000 keeps both sides within 30000 but makes 324 million pixels.
    const std::pair<std::int64_t, std::int64_t> refused[] = {
        {0, 5},     {5, 0},         {-1, 5},        {30001, 1},
        {1, 30001}, {16385, 16384}, {18000, 18000}, {65535, 65535}};
    for (auto [w, h] : allowed)
        EXPECT_TRUE(PictureFitsLimits(w, h)) << w << "x" << h;
    for (auto [w, h] : refused) {
        TImageDef image;
        EXPECT_FALSE(SizeNewImage(&image, w, h)) << w << "x" << h;
        EXPECT_EQ(image.Width, 1) << "the picture is left as it was";
    }
    // One message for each refusal; the check of the allowed sizes above adds none.
    EXPECT_EQ(messages.shown.size(), std::size(refused));
    EXPECT_EQ(messages.shown.back(), "Image creation failure!");
}

// ---- painting ----

constexpr TColor Marker = MakeColour(1, 2, 3);   // what the target held before
// Differs from both the marker and the picture colour, so a wrong pixel is never mistaken for a
// right one.
constexpr TColor Margin = MakeColour(200, 0, 0); // the target's brush
constexpr Bgr PictureColour{10, 220, 30};

// One call of the painting code and its outcome. The expected rectangle may reach beyond the
// target when a picture is cut off, and when there is no picture it stays the whole area.
struct PaintCase {
    const char* what;
    int w, h;         // picture (0: none)
    int areaW, areaH; // area and target size
    bool centre, fit, stretch, fill;
    TRect expected; // rect after painting
    bool drawn;     // picture pixels appear inside expected
};

// Bgr lists blue first, so the channels are taken out one by one in that order.
Bgr Colour(TColor c) {
    return {ColourBlue(c), ColourGreen(c), ColourRed(c)};
}

// Target pixels inside the covered rectangle show the picture, the others the margin colour
// (fill) or the old contents. Without a picture the whole area is filled or left alone.
void CheckPaint(const PaintCase& c, const TImageDef& target, const TRect& rect) {
    EXPECT_EQ(rect, c.expected) << c.what;
    const Bgr outside = c.fill ? Colour(Margin) : Colour(Marker);
    for (int y = 0; y < target.Height; ++y)
        for (int x = 0; x < target.Width; ++x) {
            // Right and bottom lie just outside the rectangle, as in Windows: {0, 50, 400, 350}
            // covers rows 50 to 349.
            const bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            const Bgr want = in && c.drawn ? PictureColour : outside;
            if (PixelAt(target, x, y) != want) {
                // The first wrong pixel ends the check, since one misplaced rectangle would
                // otherwise report thousands.
                ADD_FAILURE() << c.what << ": pixel (" << x << "," << y << ") is wrong";
                return;
            }
        }
}

// clang-format off
const PaintCase PaintCases[] = {
    {"wide picture fitted and centred",       800, 600, 400, 400, true, true, false, true, {0, 50, 400, 350}, true},
    {"tall picture fitted and centred",       300, 600, 400, 400, true, true, false, true, {100, 0, 300, 400}, true},
    {"small picture enlarged",                100, 50, 300, 300, true, true, false, true, {0, 75, 300, 225}, true},
    {"fitted without centre",                 800, 600, 400, 400, false, true, false, true, {0, 0, 400, 300}, true},
    {"fitted without fill",                   300, 600, 400, 400, true, true, false, false, {100, 0, 300, 400}, true},
    {"fit of an equal size is natural",       40, 30, 40, 30, true, true, false, true, {0, 0, 40, 30}, true},
    {"large picture centred only is cut off", 500, 500, 400, 300, true, false, false, false, {0, 0, 500, 500}, true},
    {"small picture centred with margins",    20, 10, 40, 30, true, false, false, true, {10, 10, 30, 20}, true},
    {"small picture at the corner",           20, 10, 40, 30, false, false, false, true, {0, 0, 20, 10}, true},
    {"stretch fills no margin",               7, 3, 40, 30, true, true, true, true, {0, 0, 40, 30}, true},
    {"no picture with fill",                  0, 0, 40, 30, true, true, false, true, {0, 0, 40, 30}, false},
    {"no picture without fill",               0, 0, 40, 30, true, true, false, false, {0, 0, 40, 30}, false},
};
// clang-format on

TEST(ImageUtils, PaintRules) {
    for (const PaintCase& c : PaintCases) {
        TImageDef target;
        ASSERT_TRUE(target.SetSize(c.areaW, c.areaH));
        // The order matters: the target is covered with the marker first, and only then gets the
        // margin brush. Margin colour found later must therefore come from the painting under
        // test.
        target.SetBrush(Marker);
        PatBlt(target.MemDC, 0, 0, c.areaW, c.areaH);
        target.SetBrush(Margin);
        const auto picture = c.w ? Flat(c.w, c.h, PictureColour) : nullptr;
        // The rectangle goes in as the area and comes back as the part covered. An 800 x 600
        // picture fitted into 400 x 400 is halved to 400 x 300; the 100 rows left over are split
        // in two, giving {0, 50, 400, 350}.
        TRect rect{0, 0, c.areaW, c.areaH};
        TImageUtils::PaintImageDC(target.MemDC, picture.get(), rect, c.centre, c.fit, c.stretch,
                                  c.fill);
        CheckPaint(c, target, rect);
    }
}

TEST(ImageUtils, PaintOnACanvasUsesTheCanvasBrushAndLeavesThePicturesOwn) {
    for (const PaintCase& c : PaintCases) {
        TImageDef target;
        ASSERT_TRUE(target.SetSize(c.areaW, c.areaH));
        target.SetBrush(Marker);
        PatBlt(target.MemDC, 0, 0, c.areaW, c.areaH);
        TCanvas canvas(target.MemDC);
        // The target's own brush stays the marker, so a fill that took the wrong brush would leave
        // marker colour in the margins.
        canvas.SetBrushColor(Margin);
        const auto picture = c.w ? Flat(c.w, c.h, PictureColour) : nullptr;
        TRect rect{0, 0, c.areaW, c.areaH};
        TImageUtils::PaintImage(&canvas, picture.get(), rect, c.centre, c.fit, c.stretch, c.fill);
        CheckPaint(c, target, rect);
        // The device context must have the picture's own brush selected again once painting ends,
        // while the canvas is still alive.
        EXPECT_EQ(target.MemDC->brush, target.Brush) << c.what;
    }
}

TEST(ImageUtils, FitIntoAnEmptyAreaDrawsNothing) {
    TImageDef target;
    ASSERT_TRUE(target.SetSize(10, 10));
    target.SetBrush(Margin);
    const auto picture = Flat(5, 5, PictureColour);
    // Fitting scales by the area's sides, so an area with a zero side leaves nothing to draw. The
    // rectangle must come back unchanged.
    for (TRect area : {TRect{0, 0, 0, 10}, TRect{0, 0, 10, 0}, TRect{0, 0, 0, 0}}) {
        TRect rect = area;
        TImageUtils::PaintImageDC(target.MemDC, picture.get(), rect, true, true, false, true);
        EXPECT_EQ(rect, area);
    }
    // Filling was asked for with a margin brush set, so a black corner shows that not even the
    // fill happened.
    EXPECT_EQ(PixelAt(target, 0, 0), (Bgr{0, 0, 0}));
}

TEST(ImageUtils, FitShrinksWithHalftone) {
    // Alternating black and white columns average to grey when halved.
    const auto stripes = MakePicture(8, 4, [](int x, int) {
        // Each target pixel covers two columns, one black and one white. Their mean of 127.5 is
        // expected as 128, whereas dropping columns would give 0 or 255.
        const std::uint8_t v = x % 2 ? 255 : 0;
        return Bgr{v, v, v};
    });
    TImageDef target;
    ASSERT_TRUE(target.SetSize(4, 2));
    TRect rect{0, 0, 4, 2};
    TImageUtils::PaintImageDC(target.MemDC, stripes.get(), rect, true, true, false, false);
    EXPECT_EQ(GetStretchBltMode(target.MemDC), HALFTONE);
    EXPECT_EQ(PixelAt(target, 1, 1), (Bgr{128, 128, 128}));
}

// The screen the window composes: the picture where PlacePicture puts it, every other pixel
// black, whatever the screen held before.
TEST(ImageUtils, DrawPlacedPictureComposesOnBlack) {
    // Sizes of the screen, cw by ch, and of the picture, sw by sh.
    struct Case {
        const char* what;
        int cw, ch, sw, sh;
    };
    const Case cases[] = {
        {"smaller, centred", 10, 8, 4, 2},
        {"wider, scaled", 10, 8, 20, 4},
        {"taller, scaled", 10, 8, 3, 16},
        {"exact", 10, 8, 10, 8},
    };
    const Bgr black{0, 0, 0};
    for (const Case& c : cases) {
        TImageDef screen;
        ASSERT_TRUE(screen.SetSize(c.cw, c.ch));
        screen.SetBrush(Marker);
        PatBlt(screen.MemDC, 0, 0, c.cw, c.ch);
        const auto picture = Flat(c.sw, c.sh, PictureColour);
        const TRect rect = DrawPlacedPicture(*picture, screen);
        // The drawing must report the same rectangle PlacePicture computes, so that a caller may
        // use either for the position.
        EXPECT_EQ(rect, PlacePicture(c.cw, c.ch, c.sw, c.sh).rect) << c.what;
        for (int y = 0; y < c.ch; ++y)
            for (int x = 0; x < c.cw; ++x) {
                const bool inside =
                    x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                ASSERT_EQ(PixelAt(screen, x, y), inside ? PictureColour : black)
                    << c.what << " at " << x << "," << y;
            }
    }
}

// Loading and placing at once gives what loading and then placing gives, whether the placing
// follows the decoder on a second core or runs after it on one, and whatever the file holds.
TEST(ImageUtils, LoadPlacedMatchesLoadingThenPlacing) {
    TempFolder folder;
    const auto write = [&](const std::string& name, const Bytes& bytes) {
        // A lambda that returns a value cannot use ASSERT, which returns without one, so a failed
        // write is only noted here.
        EXPECT_TRUE(WriteFileBytes(folder.File(name), bytes));
        return folder.File(name);
    };
    ASSERT_TRUE(WriteJpegFile(folder.File("large.jpg"), *Gradient(1999, 1501), JpegAt(90)));
    ASSERT_TRUE(WriteJpegFile(folder.File("wide.jpg"), *Gradient(701, 133), JpegAt(90)));
    ASSERT_TRUE(WriteJpegFile(folder.File("small.jpg"), *Gradient(200, 100), JpegAt(90)));
    ASSERT_TRUE(WritePngFile(folder.File("large.png"), *Gradient(640, 480), {}));
    // Needs the convert program on the path; a status other than 0 ends the test here, before any
    // comparison.
    ASSERT_EQ(std::system(("convert -size 900x700 gradient:red-blue -interlace Plane " +
                           folder.File("progressive.jpg"))
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("convert -size 500x300 gradient:green-yellow -interlace PNG " +
                           folder.File("interlaced.png"))
                              .c_str()),
              0);
    // Half a JPEG still gives a picture with damage, while half a PNG fails after some rows were
    // already delivered, so the two cuts exercise different endings of a load that is being placed
    // as it decodes.
    Bytes cut = ReadFileBytes(folder.File("large.jpg"));
    cut.resize(cut.size() / 2);
    const std::string cutJpeg = write("cut.jpg", cut);
    Bytes cutPngBytes = ReadFileBytes(folder.File("large.png"));
    cutPngBytes.resize(cutPngBytes.size() / 2);
    const std::string cutPng = write("cut.png", cutPngBytes);
    const std::string notJpeg = write("text.jpg", Bytes(300, 'x'));
    const std::string fifo = folder.File("fifo.jpg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // A file and the words that identify it in a failure; the expected result is not stored, as
    // the plain load supplies it.
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"JPEG much larger than the screen", folder.File("large.jpg")},
        {"wide JPEG", folder.File("wide.jpg")},
        {"JPEG smaller than the screen, copied", folder.File("small.jpg")},
        {"progressive JPEG made by ImageMagick", folder.File("progressive.jpg")},
        {"PNG", folder.File("large.png")},
        {"interlaced PNG made by ImageMagick, placed once loaded", folder.File("interlaced.png")},
        {"PNG cut in half, failing after its rows began", cutPng},
        {"JPEG cut in half", cutJpeg},
        {"text named .jpg", notJpeg},
        {"missing file", folder.File("missing.jpg")},
        {"named pipe nobody writes", fifo},
    };
    TImageUtils utils;
    // The whole table runs once with row splitting on and once with it off, since the rows are
    // placed by different paths.
    for (const bool shared : {true, false}) {
        SetRowSplitting(shared);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (shared ? ", two cores" : ", one core"));
            // The plain load is the reference for everything below, including whether the file can
            // be read at all.
            const LoadResult expectedLoad = utils.LoadImageFile(c.file);
            const TImageDef* expectedPicture = expectedLoad.picture.get();

            TImageDef screen;
            ASSERT_TRUE(screen.SetSize(320, 240));
            TRect rect;
            const LoadResult load = utils.LoadPlacedImageFile(c.file, screen, rect);
            // The two must agree before the pictures are compared, as one of them might otherwise
            // have no picture to read.
            ASSERT_EQ(bool(load), bool(expectedLoad));
            EXPECT_EQ(load.failure, expectedLoad.failure);
            EXPECT_EQ(load.damage, expectedLoad.damage);
            if (!load) continue;
            EXPECT_EQ(FirstDifference(*load.picture, *expectedPicture), "");
            TImageDef expected;
            ASSERT_TRUE(expected.SetSize(320, 240));
            // Drawing the reference picture on a screen of the same size gives both the expected
            // rectangle and the expected pixels.
            EXPECT_EQ(rect, DrawPlacedPicture(*expectedPicture, expected));
            EXPECT_EQ(FirstDifference(screen, expected), "");
        }
    }
    // The setting outlives this test, so splitting is switched on again for those that follow.
    SetRowSplitting(true);
}

} // namespace

TEST(ImageUtils, ThePixelBudgetMovesTheLimitAndNamesItselfInTheRefusal) {
    RecordingMessages messages;
    // A budget of 10000 pixels is small enough to test its edge with tiny pictures. It counts the
    // product only, so 100 x 100 and 10000 x 1 both just fit.
    SetPicturePixelBudget(100 * 100);
    EXPECT_TRUE(PictureFitsLimits(100, 100));
    EXPECT_TRUE(PictureFitsLimits(10000, 1));
    TImageDef image;
    // The result is dropped on purpose: the reason read below must come from the sizing that
    // follows and not from an earlier one.
    TakeReadFailure();
    // 101 x 100 makes 10100 pixels, 100 over the budget. The reason names the size asked for and
    // gives the budget both as a count and as a square.
    EXPECT_FALSE(SizeNewImage(&image, 101, 100));
    EXPECT_EQ(TakeReadFailure(), "picture of 101 x 100 pixels, over the budget of 10000 pixels "
                                 "(100 x 100)");
    // Values out of range are moved to the nearest bound instead of being refused: 0 becomes 1,
    // and 2 to the power of 40 becomes the largest budget.
    SetPicturePixelBudget(0);
    EXPECT_EQ(PicturePixelBudget(), 1) << "never below one pixel";
    SetPicturePixelBudget(std::int64_t(1) << 40);
    EXPECT_EQ(PicturePixelBudget(), LargestPicturePixelBudget);
    // The budget is not tied to an object, so the default is put back; otherwise later tests in
    // the same process would meet another limit.
    SetPicturePixelBudget(DefaultPicturePixelBudget);
}
