// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG XL pictures made by cjxl and by libjxl's encoder, read as libjxl's own djxl decodes them,
// and the program's JPEG XL files as djxl reads them back.
#include "imagelib/JxlFile.h"
#include "CodecTestTools.h"
#include "imagelib/Imgutils.h"
#include "imagelib/PngFile.h"
#include "imagelib/PnmFile.h"
#include "imagelib/ReadFailure.h"
#include "support/JpegQuality.h"

#include <jxl/encode.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

bool RunCommand(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The file as djxl decodes it to 8 bits, through a pixmap, grey map or, with alpha, an arbitrary
// map (read by the program's reader of them, which drops alpha the same way); null when djxl
// fails. options are djxl's further options.
std::unique_ptr<TImageDef> DjxlPicture(const std::string& jxl, const std::string& options = "") {
    const std::string map = jxl + ".djxl.ppm";
    auto picture = std::make_unique<TImageDef>();
    if (!RunCommand("djxl --bits_per_sample=8 " + options + " " + jxl + " " + map) ||
        !ReadNamed<ReadPnmFile>(map, picture.get()))
        return nullptr;
    return picture;
}

std::unique_ptr<TImageDef> ReadJxl(const std::string& path) {
    auto picture = std::make_unique<TImageDef>();
    if (!ReadNamed<ReadJxlFile>(path, picture.get())) return nullptr;
    return picture;
}

// The mean difference of the samples of two pictures of one size.
double MeanDifference(const TImageDef& a, const TImageDef& b) {
    double sum = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int i = 0; i < a.Width * 3; ++i)
            sum += std::abs(int(a.Row(y)[i]) - int(b.Row(y)[i]));
    return sum / (double(a.Width) * a.Height * 3);
}

// A file of the picture coded losslessly by libjxl's encoder, stored with an orientation (the
// EXIF values): the pixels are those of the picture as stored, the orientation says how to
// show them.
bool WriteOrientedJxl(const std::string& path, const TImageDef& picture, int orientation) {
    const std::unique_ptr<JxlEncoder, void (*)(JxlEncoder*)> encoder(JxlEncoderCreate(nullptr),
                                                                     JxlEncoderDestroy);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = std::uint32_t(picture.Width);
    info.ysize = std::uint32_t(picture.Height);
    info.bits_per_sample = 8;
    info.uses_original_profile = JXL_TRUE;
    info.orientation = JxlOrientation(orientation);
    JxlColorEncoding srgb;
    JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
    JxlEncoderFrameSettings* frame = JxlEncoderFrameSettingsCreate(encoder.get(), nullptr);
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) {
            const Bgr p = PixelAt(picture, x, y);
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    if (JxlEncoderSetBasicInfo(encoder.get(), &info) != JXL_ENC_SUCCESS ||
        JxlEncoderSetColorEncoding(encoder.get(), &srgb) != JXL_ENC_SUCCESS ||
        JxlEncoderSetFrameLossless(frame, JXL_TRUE) != JXL_ENC_SUCCESS ||
        JxlEncoderAddImageFrame(frame, &format, rgb.data(), rgb.size()) != JXL_ENC_SUCCESS)
        return false;
    JxlEncoderCloseInput(encoder.get());
    Bytes file(1 << 20);
    std::uint8_t* next = file.data();
    std::size_t room = file.size();
    if (JxlEncoderProcessOutput(encoder.get(), &next, &room) != JXL_ENC_SUCCESS) return false;
    file.resize(std::size_t(next - file.data()));
    return WriteFileBytes(path, file);
}

// Where the stored pixel (x, y) of a width x height picture is shown under each orientation.
struct Place {
    int x, y;
};
Place ShownPlace(int orientation, int x, int y, int width, int height) {
    switch (orientation) {
    case 2:
        return {width - 1 - x, y};
    case 3:
        return {width - 1 - x, height - 1 - y};
    case 4:
        return {x, height - 1 - y};
    case 5:
        return {y, x};
    case 6:
        return {height - 1 - y, x};
    case 7:
        return {height - 1 - y, width - 1 - x};
    case 8:
        return {y, width - 1 - x};
    default:
        return {x, y};
    }
}

// The settings of a lossy JPEG XL at that quality.
WriteSettings LossyAt(int quality) {
    WriteSettings settings = JpegAt(quality);
    settings.jxlLossless = false;
    return settings;
}

class JxlFile : public CodecTest {
protected:
    // Written by ImageMagick: colour, grey and colour with a ramp of alpha, as 8-bit PNG for
    // cjxl; and grey of 16 bits, which libjxl rounds to 8.
    std::string Source(const char* kind) {
        const std::string path = File(std::string("source-") + kind + ".png");
        const std::string geometry = std::string(kind) == "grey16" ? " -size 300x200 -depth 16 "
                                                                   : " -size 300x200 -depth 8 ";
        const std::string colour = geometry + "gradient:orange-navy -swirl 90 ";
        const std::string command =
            std::string(kind).starts_with("grey")
                ? "convert" + geometry + "gradient:white-black -swirl 90 -colorspace Gray " + path
            : std::string(kind) == "alpha"
                ? "convert" + colour + "\\(" + geometry + "gradient:black-white \\) -alpha off " +
                      "-compose CopyOpacity -composite PNG32:" + path
                : "convert" + colour + "PNG24:" + path;
        EXPECT_TRUE(RunCommand(command)) << command;
        return path;
    }
};

TEST_F(JxlFile, FilesOfCjxlLoadAsDjxlDecodesThem) {
    const struct {
        const char* name;
        const char* source;
        const char* options;
        bool lossless;
        // 16-bit samples: libjxl and ImageMagick round them to 8 bits one level apart at most,
        // while djxl's own reduction to 8 bits lies up to two levels from libjxl's.
        bool sixteenBits = false;
    } cases[] = {
        {"lossless", "colour", "-d 0", true},
        {"lossy", "colour", "-d 1", false},
        {"lossy at quality 40, progressive", "colour", "-q 40 -p", false},
        {"grey, lossless", "grey", "-d 0", true},
        {"grey, lossy", "grey", "-d 2", false},
        {"grey of 16 bits, lossless", "grey16", "-d 0", true, true},
        {"alpha, lossless", "alpha", "-d 0", true},
        {"alpha, lossy", "alpha", "-d 1", false},
        {"container", "colour", "-d 0 --container=1", true},
        {"bare code stream", "colour", "-d 1 --container=0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = Source(c.source);
        const std::string jxl = File("case.jxl");
        ASSERT_TRUE(RunCommand(std::string("cjxl ") + c.options + " " + source + " " + jxl));
        const auto read = ReadJxl(jxl);
        const auto djxl = DjxlPicture(jxl);
        ASSERT_TRUE(read && djxl);
        ASSERT_EQ(read->Width, 300);
        ASSERT_EQ(read->Height, 200);
        if (!c.sixteenBits) {
            EXPECT_EQ(FirstDifference(*read, *djxl), "");
        }
        if (c.lossless) {
            // The source's colours as ImageMagick rounds them to 8 bits, alpha left out.
            const std::string original = File("original.ppm");
            ASSERT_TRUE(RunCommand("convert " + source + " -alpha off -depth 8 " + original));
            TImageDef rounded;
            ASSERT_TRUE(ReadNamed<ReadPnmFile>(original, &rounded));
            EXPECT_EQ(FirstDifference(*read, rounded, c.sixteenBits ? 1 : 0), "");
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(JxlFile, EachOrientationIsAppliedAsDjxlAppliesIt) {
    const auto stored = NoisePicture(12, 5);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const std::string path = File("oriented.jxl");
        ASSERT_TRUE(WriteOrientedJxl(path, *stored, orientation));
        const auto read = ReadJxl(path);
        ASSERT_TRUE(read);
        const bool turned = orientation >= 5;
        ASSERT_EQ(read->Width, turned ? 5 : 12);
        ASSERT_EQ(read->Height, turned ? 12 : 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 12; ++x) {
                const Place shown = ShownPlace(orientation, x, y, 12, 5);
                ASSERT_EQ(PixelAt(*read, shown.x, shown.y), PixelAt(*stored, x, y))
                    << x << ", " << y;
            }
        const auto djxl = DjxlPicture(path);
        ASSERT_TRUE(djxl);
        EXPECT_EQ(FirstDifference(*read, *djxl), "");
    }
}

TEST_F(JxlFile, AnAnimationShowsItsFirstFrame) {
    const std::string gif = File("frames.gif"), jxl = File("frames.jxl");
    ASSERT_TRUE(RunCommand("convert -delay 10 -size 6x4 xc:red xc:blue xc:lime " + gif));
    ASSERT_TRUE(RunCommand("cjxl " + gif + " " + jxl));
    const auto read = ReadJxl(jxl);
    ASSERT_TRUE(read);
    EXPECT_EQ(FirstDifference(*read, *MakePicture(6, 4,
                                                  [](int, int) {
                                                      return Bgr{0, 0, 255};
                                                  })),
              "");
}

TEST_F(JxlFile, WrittenFilesReadBackByDjxl) {
    const auto noise = NoisePicture(97, 61);
    const auto gradient = GradientPicture(320, 240);
    const struct {
        const char* name;
        const TImageDef* picture;
        WriteSettings settings;
        double tolerance; // of the mean difference to the picture written
    } cases[] = {
        {"lossless", noise.get(), {.jxlLossless = true}, 0},
        {"quality 100 is lossless", noise.get(), LossyAt(100), 0},
        {"lossy at quality 90", gradient.get(), LossyAt(90), 1},
        {"lossy at quality 30", gradient.get(), LossyAt(30), 2.5},
        {"quality 1, beyond what cjxl takes", gradient.get(), LossyAt(1), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = File("written.jxl");
        ASSERT_TRUE(WriteJxlFile(path, *c.picture, c.settings));
        const auto djxl = DjxlPicture(path);
        ASSERT_TRUE(djxl);
        ASSERT_EQ(djxl->Width, c.picture->Width);
        ASSERT_EQ(djxl->Height, c.picture->Height);
        EXPECT_LE(MeanDifference(*djxl, *c.picture), c.tolerance);
        const auto read = ReadJxl(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(FirstDifference(*read, *djxl), "");
    }
}

// The distance of each quality is the one cjxl codes its -q at: cjxl makes the same file from
// either.
TEST_F(JxlFile, QualityMapsToTheDistanceOfCjxl) {
    const auto picture = GradientPicture(64, 48);
    const std::string png = File("source.png");
    ASSERT_TRUE(WritePngFile(png, *picture, {}));
    for (int quality : {5, 15, 29, 30, 55, 90, 99}) {
        SCOPED_TRACE(quality);
        char distance[32];
        std::snprintf(distance, sizeof distance, "%.9g", double(JxlDistanceOfQuality(quality)));
        ASSERT_TRUE(
            RunCommand("cjxl -q " + std::to_string(quality) + " " + png + " " + File("q.jxl")));
        ASSERT_TRUE(
            RunCommand("cjxl -d " + std::string(distance) + " " + png + " " + File("d.jxl")));
        EXPECT_EQ(ReadFileBytes(File("q.jxl")), ReadFileBytes(File("d.jxl"))) << distance;
    }
    EXPECT_EQ(JxlDistanceOfQuality(100), 0);
}

TEST_F(JxlFile, ATruncatedFileGivesWhatLibjxlShowsOfIt) {
    // Several groups of 256 x 256 pixels, so that the first ones are whole before the end.
    const auto picture = NoisePicture(700, 520);
    const std::string whole = File("whole.jxl");
    ASSERT_TRUE(WriteJxlFile(whole, *picture, {}));
    const Bytes bytes = ReadFileBytes(whole);

    const std::string cut = File("cut.jxl");
    ASSERT_TRUE(WriteFileBytes(cut, Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2)));
    TakeReadDamage();
    const auto part = ReadJxl(cut);
    ASSERT_TRUE(part);
    EXPECT_NE(TakeReadDamage(), "");
    ASSERT_EQ(part->Width, 700);
    ASSERT_EQ(part->Height, 520);
    // The first group came whole, in its place, and the rest as djxl shows it.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(PixelAt(*part, x, y), PixelAt(*picture, x, y)) << x << ", " << y;
    const auto djxl = DjxlPicture(cut, "--allow_partial_files");
    ASSERT_TRUE(djxl);
    EXPECT_EQ(FirstDifference(*part, *djxl), "");

    // Cut within the headers: nothing to show.
    ASSERT_TRUE(WriteFileBytes(cut, Bytes(bytes.begin(), bytes.begin() + 12)));
    TakeReadFailure();
    EXPECT_FALSE(ReadJxl(cut));
    EXPECT_NE(TakeReadFailure(), "");
    EXPECT_EQ(TakeReadDamage(), "");

    LoadDamagedCopies(
        Bytes(bytes.begin(), bytes.begin() + 4096), cut, 40,
        [](const std::string& path, TImageDef* image) { ReadNamed<ReadJxlFile>(path, image); });
}

} // namespace
