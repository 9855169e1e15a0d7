// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures with colour profiles, tagged by ImageMagick, heif-enc and cwebp with Debian's free
// profiles, read in sRGB as lcms2's own tools and ImageMagick convert them to sRGB.
#include "CodecTestTools.h"
#include "imagelib/DecodedRows.h"
#include "imagelib/HeifFile.h"
#include "imagelib/Jpeg2000File.h"
#include "imagelib/JpegFile.h"
#include "imagelib/JxlFile.h"
#include "imagelib/PngFile.h"
#include "imagelib/PnmFile.h"
#include "imagelib/ReadFailure.h"
#include "imagelib/TiffFile.h"
#include "imagelib/WebpFile.h"
#include "support/DisplayP3Profile.h"
#include "support/HeifWriter.h"

#include <lcms2.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

namespace {

const std::string ColordProfiles = "/usr/share/color/icc/colord/";
const std::string SrgbProfile = "/usr/share/color/icc/sRGB.icc";
const std::string CmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// Ramps that run each channel its own way across the picture: saturated colours, where profiles
// differ most, and the darks, where curves do.
std::unique_ptr<TImageDef> ColourfulPicture() {
    return MakePicture(64, 48, [](int x, int y) {
        return Bgr{std::uint8_t(x * 4), std::uint8_t(y * 5), std::uint8_t(255 - 2 * (x + y))};
    });
}

void WritePpm(const std::string& path, const TImageDef& picture) {
    Bytes file = ToBytes("P6\n" + std::to_string(picture.Width) + " " +
                         std::to_string(picture.Height) + "\n255\n");
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) {
            const Bgr p = PixelAt(picture, x, y);
            file.insert(file.end(), {p.r, p.g, p.b});
        }
    ASSERT_TRUE(WriteFileBytes(path, file));
}

int RunCommand(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

class ColourProfile : public CodecTest {
protected:
    void SetUp() override {
        source = File("source.ppm");
        WritePpm(source, *ColourfulPicture());
        ASSERT_TRUE(WriteFileBytes(File("p3.icc"), DisplayP3Profile()));
        ASSERT_TRUE(WriteFileBytes(File("p3-large.icc"), DisplayP3Profile(150000)));
        TakeReadDamage();
    }

    // The file read by the format's reader; null when it refuses it.
    std::unique_ptr<TImageDef> Read(const std::string& path) {
        auto picture = NewPicture();
        const ByteSource bytes = ByteSource::FromFile(path);
        const std::string extension = path.substr(path.rfind('.'));
        const ReadFunction reader = extension == ".jpg"    ? ReadJpegFile
                                    : extension == ".png"  ? ReadPngFile
                                    : extension == ".tif"  ? ReadTiffFile
                                    : extension == ".webp" ? ReadWebpFile
                                    : extension == ".heic" ? ReadHeifFile
                                    : extension == ".jxl"  ? ReadJxlFile
                                                           : ReadPnmFile;
        if (!reader(bytes, *picture, {})) return nullptr;
        return picture;
    }

    std::string source;
};

// Each file is converted to sRGB by ImageMagick (lcms2 underneath) with the intent the program
// chooses and black-point compensation; the program's reading is within 2 levels of it.
TEST_F(ColourProfile, TaggedPicturesReadAsImageMagickConvertsThemToSrgb) {
    const std::string p3 = File("p3.icc"), large = File("p3-large.icc");
    const std::string adobe = ColordProfiles + "AdobeRGB1998.icc";
    const std::string prophoto = ColordProfiles + "ProPhotoRGB.icc";
    const struct {
        const char* name;
        std::string tagging; // ImageMagick's options that tag the picture
        const char* format;
        const char* intent; // the one the program picks for the profile
    } cases[] = {
        {"Display P3 JPEG", "-profile " + p3, "jpg", "Relative"},
        {"Display P3 JPEG, profile over three markers", "-profile " + large, "jpg", "Relative"},
        {"Adobe RGB JPEG", "-profile " + adobe, "jpg", "Relative"},
        {"ProPhoto JPEG", "-profile " + prophoto, "jpg", "Relative"},
        // Stored turned: each row is converted before it is placed upright.
        {"Display P3 JPEG, stored turned", "-orient RightTop -profile " + p3, "jpg", "Relative"},
        {"Display P3 PNG", "-profile " + p3, "png", "Relative"},
        {"Adobe RGB PNG", "-profile " + adobe, "png", "Relative"},
        {"ProPhoto PNG", "-profile " + prophoto, "png", "Relative"},
        {"Display P3 PNG, interlaced", "-interlace PNG -profile " + p3, "png", "Relative"},
        {"Display P3 WebP", "-profile " + p3, "webp", "Relative"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tagged = File(std::string("tagged.") + c.format);
        const std::string coding =
            std::string(c.format) == "webp" ? " -define webp:lossless=true " : " -quality 95 ";
        ASSERT_EQ(RunCommand("convert " + source + coding + c.tagging + " " + tagged), 0);
        ASSERT_EQ(RunCommand(std::string("convert ") + tagged + " -auto-orient -intent " +
                             c.intent + " -black-point-compensation -profile " + SrgbProfile + " " +
                             File("reference.ppm")),
                  0);
        const auto read = Read(tagged), reference = Read(File("reference.ppm"));
        ASSERT_TRUE(read && reference);
        EXPECT_EQ(FirstDifference(*read, *reference, 2), "");
        EXPECT_EQ(TakeReadDamage(), "");
        // Not as stored: the conversion did something.
        ASSERT_EQ(
            RunCommand("convert " + tagged + " -auto-orient +profile '*' " + File("untagged.ppm")),
            0);
        EXPECT_NE(FirstDifference(*read, *Read(File("untagged.ppm")), 2), "");
    }
}

// A JPEG followed as it is read (the window places it while it loads) tells a band final only
// once it is converted: every band as the follower saw it is as the finished picture has it.
TEST_F(ColourProfile, FollowedJpegBandsAreConvertedWhenToldFinal) {
    const auto large = MakePicture(200, 20 * DecodedRows::Band + 7, [](int x, int y) {
        return Bgr{std::uint8_t(x), std::uint8_t(y), std::uint8_t(255 - x)};
    });
    WritePpm(File("large.ppm"), *large);
    const std::string tagged = File("tagged.jpg");
    ASSERT_EQ(RunCommand("convert " + File("large.ppm") + " -quality 95 -profile " +
                         File("p3.icc") + " " + tagged),
              0);
    DecodedRows rows;
    std::vector<Bytes> seen; // each band's rows as the follower found them
    std::thread follower([&] {
        const TImageDef* picture = rows.WaitForSize();
        if (!picture) return;
        for (int first = 0; first < picture->Height; first += DecodedRows::Band) {
            const int end = std::min(picture->Height, first + DecodedRows::Band);
            rows.WaitForRows(end);
            Bytes band;
            for (int y = first; y < end; ++y)
                band.insert(band.end(), picture->Row(y), picture->Row(y) + picture->Width * 3);
            seen.push_back(band);
        }
    });
    TImageDef picture;
    const bool read = bool(ReadJpegFile(ByteSource::FromFile(tagged), picture, {0, 0, &rows}));
    rows.Finish();
    follower.join();
    ASSERT_TRUE(read);
    ASSERT_EQ(seen.size(), 21u);
    for (std::size_t band = 0; band < seen.size(); ++band) {
        SCOPED_TRACE(band);
        Bytes finished;
        const int first = int(band) * DecodedRows::Band;
        for (int y = first; y < std::min(picture.Height, first + DecodedRows::Band); ++y)
            finished.insert(finished.end(), picture.Row(y), picture.Row(y) + picture.Width * 3);
        EXPECT_TRUE(seen[band] == finished);
    }
    EXPECT_EQ(FirstDifference(picture, *Read(tagged)), "");
    EXPECT_NE(FirstDifference(picture, *large, 2), "");
}

// TIFF files are converted by lcms2's own tificc, relative colorimetric with black-point
// compensation.
TEST_F(ColourProfile, TaggedTiffReadsAsLcmsConvertsIt) {
    for (const std::string& profile : {File("p3.icc"), ColordProfiles + "AdobeRGB1998.icc",
                                       ColordProfiles + "ProPhotoRGB.icc"}) {
        SCOPED_TRACE(profile);
        const std::string tagged = File("tagged.tif"), reference = File("reference.tif");
        ASSERT_EQ(RunCommand("convert " + source + " -profile " + profile + " " + tagged), 0);
        ASSERT_EQ(RunCommand("tificc -t1 -b " + tagged + " " + reference), 0);
        const auto read = Read(tagged), converted = Read(reference);
        ASSERT_TRUE(read && converted);
        EXPECT_EQ(FirstDifference(*read, *converted, 2), "");
        EXPECT_NE(FirstDifference(*read, *Read(source), 2), "");
    }
}

// cjxl keeps a PNG's profile in a lossless JPEG XL file: its pixels read as the tagged PNG's,
// whose conversion is checked against ImageMagick's above.
TEST_F(ColourProfile, LosslessJxlReadsAsItsTaggedPng) {
    for (const std::string& profile : {File("p3.icc"), ColordProfiles + "AdobeRGB1998.icc",
                                       ColordProfiles + "ProPhotoRGB.icc"}) {
        SCOPED_TRACE(profile);
        const std::string png = File("tagged.png"), jxl = File("tagged.jxl");
        ASSERT_EQ(RunCommand("convert " + source + " -profile " + profile + " " + png), 0);
        ASSERT_EQ(RunCommand("cjxl -d 0 " + png + " " + jxl), 0);
        const auto read = Read(jxl), converted = Read(png);
        ASSERT_TRUE(read && converted);
        EXPECT_EQ(FirstDifference(*read, *converted, 1), "");
        EXPECT_NE(FirstDifference(*read, *Read(source), 2), "");
        EXPECT_EQ(TakeReadDamage(), "");
    }
}

// A CMYK JPEG with its profile (made by ImageMagick through sRGB, with the inverted samples of
// Adobe's marker) reads as tificc converts its samples, perceptual with black-point
// compensation on the same fine grid; without the profile it reads by the fixed formula.
TEST_F(ColourProfile, CmykJpegReadsThroughItsProfile) {
    const std::string cmyk = File("cmyk.jpg");
    ASSERT_EQ(RunCommand("convert " + source + " -quality 95 -profile " + SrgbProfile +
                         " -profile " + CmykProfile + " " + cmyk),
              0);
    ASSERT_EQ(RunCommand("convert " + cmyk + " " + File("samples.tif")), 0);
    ASSERT_EQ(RunCommand("tificc -t0 -b -c2 " + File("samples.tif") + " " + File("reference.tif")),
              0);
    const auto read = Read(cmyk), reference = Read(File("reference.tif"));
    ASSERT_TRUE(read && reference);
    EXPECT_EQ(FirstDifference(*read, *reference, 2), "");

    ASSERT_EQ(RunCommand("convert " + cmyk + " +profile '*' " + File("bare.jpg")), 0);
    const auto bare = Read(File("bare.jpg"));
    ASSERT_TRUE(bare);
    EXPECT_NE(FirstDifference(*read, *bare, 2), "");
}

// A HEIC whose colour box gives Display P3's primaries and sRGB's curve by their codes reads as
// libheif's own decoding of it, tagged with a P3 profile and converted by tificc; with sRGB's
// primaries it reads as libheif decodes it. (heif-enc of Debian 12 leaves the colour box out of
// HEVC files: the file is made with libheif's encoder itself.)
TEST_F(ColourProfile, HeicColourBoxCodesReadAsLcmsConvertsThem) {
    for (const int primaries : {12, 1}) {
        SCOPED_TRACE(primaries);
        const std::string heic = File("coded.heic"), decoded = File("decoded.png");
        ASSERT_TRUE(
            WriteHeifPicture(heic, *ColourfulPicture(), heif_compression_HEVC, 95, 1, primaries));
        ASSERT_EQ(RunCommand("heif-convert " + heic + " " + decoded), 0);
        std::string reference = decoded;
        if (primaries == 12) {
            reference = File("reference.tif");
            ASSERT_EQ(RunCommand("convert " + decoded + " -profile " + File("p3.icc") + " " +
                                 File("decoded.tif")),
                      0);
            ASSERT_EQ(RunCommand("tificc -t1 -b " + File("decoded.tif") + " " + reference), 0);
        }
        const auto read = Read(heic), expected = Read(reference);
        ASSERT_TRUE(read && expected);
        EXPECT_EQ(FirstDifference(*read, *expected, primaries == 12 ? 2 : 0), "");
    }
}

// Files whose tools copy the profile of the PNG they are made from: a HEIC by heif-enc, a WebP
// by cwebp. Each reads as the tool's own decoding, tagged with the profile and converted by
// tificc.
TEST_F(ColourProfile, ProfilesCopiedByHeifEncAndCwebpReadAsLcmsConvertsThem) {
    const std::string p3 = File("p3.icc"), png = File("tagged.png");
    ASSERT_EQ(RunCommand("convert " + source + " -profile " + p3 + " " + png), 0);
    const struct {
        const char* name;
        std::string make, decode; // the file from the PNG, its pixels to decoded.png
    } cases[] = {
        {"HEIC", "heif-enc -q 95 " + png + " -o " + File("p3.heic"),
         "heif-convert " + File("p3.heic") + " " + File("decoded.png")},
        {"WebP", "cwebp -lossless -metadata icc " + png + " -o " + File("p3.webp"),
         "dwebp " + File("p3.webp") + " -o " + File("decoded.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RunCommand(c.make), 0);
        ASSERT_EQ(RunCommand(c.decode), 0);
        ASSERT_EQ(RunCommand("convert " + File("decoded.png") + " +profile '*' -profile " + p3 +
                             " " + File("decoded.tif")),
                  0);
        ASSERT_EQ(RunCommand("tificc -t1 -b " + File("decoded.tif") + " " + File("reference.tif")),
                  0);
        const std::string file = File(std::string("p3.") + (c.name[0] == 'H' ? "heic" : "webp"));
        const auto read = Read(file), reference = Read(File("reference.tif"));
        ASSERT_TRUE(read && reference);
        EXPECT_EQ(FirstDifference(*read, *reference, 2), "");
        EXPECT_NE(FirstDifference(*read, *ColourfulPicture(), 2), "");
    }
}

// A profile of the given primaries and one gamma curve (0 for sRGB's curve) for tificc.
Bytes RgbProfile(const cmsCIExyYTRIPLE& primaries, double gamma) {
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    const cmsFloat64Number srgbCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = gamma > 0 ? cmsBuildGamma(nullptr, gamma)
                                    : cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

Bytes Numbers(std::initializer_list<std::uint64_t> values) {
    Bytes bytes;
    for (const std::uint64_t v : values)
        AppendBigEndian(bytes, v, 4);
    return bytes;
}

// A PNG without a profile describes its colours by gamma (gAMA) and primaries (cHRM). About 1/2.2
// with sRGB's primaries, or either chunk of those alone, is what encoders write for sRGB and is
// left as stored, as is everything beside an sRGB chunk; other values convert as a profile of
// them would, by tificc.
TEST_F(ColourProfile, PngGammaAndPrimariesConvertUnlessTheyMeanSrgb) {
    const cmsCIExyYTRIPLE srgbPrimaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    const cmsCIExyYTRIPLE p3Primaries{{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
    const Bytes usualGamma = Numbers({45455}), linearGamma = Numbers({100000});
    const Bytes srgbChromaticities =
        Numbers({31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000});
    const Bytes p3Chromaticities = Numbers({31270, 32900, 68000, 32000, 26500, 69000, 15000, 6000});
    const struct {
        const char* name;
        std::vector<std::pair<const char*, Bytes>> chunks;
        std::optional<Bytes> profile; // of the conversion, none for the picture as stored
    } cases[] = {
        {"gamma 1/2.2", {{"gAMA", usualGamma}}, std::nullopt},
        {"gamma 1/2.2, sRGB primaries",
         {{"gAMA", usualGamma}, {"cHRM", srgbChromaticities}},
         std::nullopt},
        {"sRGB chunk beside linear gamma", {{"sRGB", {0}}, {"gAMA", linearGamma}}, std::nullopt},
        {"linear gamma", {{"gAMA", linearGamma}}, RgbProfile(srgbPrimaries, 1.0)},
        {"P3 primaries",
         {{"gAMA", usualGamma}, {"cHRM", p3Chromaticities}},
         RgbProfile(p3Primaries, 0)},
        {"P3 primaries alone", {{"cHRM", p3Chromaticities}}, RgbProfile(p3Primaries, 0)},
    };
    const auto picture = ColourfulPicture();
    ASSERT_TRUE(WritePngFile(File("plain.png"), *picture, {}));
    const Bytes plain = ReadFileBytes(File("plain.png"));
    // The signature, the header and the sRGB chunk, which the cases replace.
    constexpr std::size_t AfterHeader = 33, AfterSrgb = 46;
    ASSERT_EQ(std::string(plain.begin() + AfterHeader + 4, plain.begin() + AfterHeader + 8),
              "sRGB");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file(plain.begin(), plain.begin() + AfterHeader);
        for (const auto& [type, data] : c.chunks)
            AppendPngChunk(file, type, data);
        file.insert(file.end(), plain.begin() + AfterSrgb, plain.end());
        ASSERT_TRUE(WriteFileBytes(File("described.png"), file));
        const auto read = Read(File("described.png"));
        ASSERT_TRUE(read);
        EXPECT_EQ(TakeReadDamage(), "");
        if (!c.profile) {
            EXPECT_EQ(FirstDifference(*read, *picture), "");
            continue;
        }
        ASSERT_TRUE(WriteFileBytes(File("described.icc"), *c.profile));
        ASSERT_EQ(RunCommand("convert " + source + " -profile " + File("described.icc") + " " +
                             File("described.tif")),
                  0);
        ASSERT_EQ(
            RunCommand("tificc -t1 -b " + File("described.tif") + " " + File("reference.tif")), 0);
        const auto reference = Read(File("reference.tif"));
        ASSERT_TRUE(reference);
        EXPECT_EQ(FirstDifference(*read, *reference, 2), "");
        EXPECT_NE(FirstDifference(*read, *picture, 2), "");
    }
}

// A lossless JP2 of the picture whose colour box holds the profile. Neither OpenJPEG's tools
// nor ImageMagick put a profile into a JPEG 2000 file, and OpenJPEG's encoder fails on one: the
// program's own file gets its colour box (sRGB by number) replaced by one with the profile.
void WriteJp2WithProfile(const std::string& path, const TImageDef& picture, const Bytes& icc) {
    WriteSettings lossless;
    lossless.options.J2kLossless = true;
    ASSERT_TRUE(WriteJp2File(path, picture, lossless));
    Bytes file = ReadFileBytes(path);
    const Bytes header = ToBytes("jp2h"), colour = ToBytes("colr");
    const auto headerAt = std::search(file.begin(), file.end(), header.begin(), header.end());
    const auto colourAt = std::search(file.begin(), file.end(), colour.begin(), colour.end());
    ASSERT_TRUE(headerAt != file.end() && colourAt != file.end());
    const std::size_t headerBox = std::size_t(headerAt - file.begin()) - 4;
    const std::size_t colourBox = std::size_t(colourAt - file.begin()) - 4;
    const std::size_t oldLength = BigEndianAt(file, colourBox, 4);
    Bytes box;
    AppendBigEndian(box, 8 + 3 + icc.size(), 4);
    box.insert(box.end(), colour.begin(), colour.end());
    box.insert(box.end(), {2, 0, 0}); // a restricted profile, no precedence or approximation
    box.insert(box.end(), icc.begin(), icc.end());
    PutBigEndian(file, headerBox, BigEndianAt(file, headerBox, 4) - oldLength + box.size(), 4);
    file.erase(file.begin() + std::ptrdiff_t(colourBox),
               file.begin() + std::ptrdiff_t(colourBox + oldLength));
    file.insert(file.begin() + std::ptrdiff_t(colourBox), box.begin(), box.end());
    ASSERT_TRUE(WriteFileBytes(path, file));
}

// A JP2 whose colour box holds a profile reads as tificc converts the same numbers.
TEST_F(ColourProfile, Jp2ColourBoxReadsAsLcmsConvertsIt) {
    const std::string p3 = File("p3.icc");
    WriteJp2WithProfile(File("p3.jp2"), *ColourfulPicture(), ReadFileBytes(p3));
    ASSERT_EQ(RunCommand("convert " + source + " -profile " + p3 + " " + File("p3.tif")), 0);
    ASSERT_EQ(RunCommand("tificc -t1 -b " + File("p3.tif") + " " + File("reference.tif")), 0);
    auto read = NewPicture();
    ASSERT_TRUE(ReadJp2File(ByteSource::FromFile(File("p3.jp2")), *read, {}));
    const auto reference = Read(File("reference.tif"));
    ASSERT_TRUE(reference);
    EXPECT_EQ(FirstDifference(*read, *reference, 2), "");
    EXPECT_NE(FirstDifference(*read, *ColourfulPicture(), 2), "");
}

// Files tagged with either of Debian's sRGB profiles read byte for byte as the same file
// without a profile.
TEST_F(ColourProfile, SrgbTaggedPicturesReadAsUntagged) {
    for (const std::string& profile : {SrgbProfile, ColordProfiles + "sRGB.icc"})
        for (const std::string format : {"jpg", "png", "tif", "webp"}) {
            SCOPED_TRACE(profile + " " + format);
            const std::string coding =
                format == "png" ? " -define png:preserve-iCCP=true " : " -quality 95 ";
            const std::string plain = File("plain." + format), tagged = File("tagged." + format);
            ASSERT_EQ(RunCommand("convert " + source + coding + plain), 0);
            ASSERT_EQ(
                RunCommand("convert " + source + coding + "-profile " + profile + " " + tagged), 0);
            ASSERT_NE(ReadFileBytes(plain), ReadFileBytes(tagged));
            const auto read = Read(tagged), untagged = Read(plain);
            ASSERT_TRUE(read && untagged);
            EXPECT_EQ(FirstDifference(*read, *untagged), "");
            EXPECT_EQ(TakeReadDamage(), "");
        }
}

// A profile lcms2 cannot open is the picture's damage, and the picture reads as stored.
TEST_F(ColourProfile, BrokenProfileIsNotedAndThePictureReadsAsStored) {
    for (const std::string format : {"jpg", "tif", "webp"}) {
        SCOPED_TRACE(format);
        const std::string plain = File("plain." + format), tagged = File("tagged." + format);
        ASSERT_EQ(RunCommand("convert " + source + " -quality 95 " + plain), 0);
        ASSERT_EQ(RunCommand("convert " + source + " -quality 95 -profile " + File("p3.icc") + " " +
                             tagged),
                  0);
        // The profile's signature, stored as it is in these formats, is spoilt.
        Bytes file = ReadFileBytes(tagged);
        const Bytes signature = ToBytes("acsp");
        const auto at = std::search(file.begin(), file.end(), signature.begin(), signature.end());
        ASSERT_NE(at, file.end());
        std::copy_n("xxxx", 4, at);
        ASSERT_TRUE(WriteFileBytes(tagged, file));
        const auto read = Read(tagged);
        ASSERT_TRUE(read);
        EXPECT_EQ(TakeReadDamage(), "damaged colour profile (colours read as stored)");
        EXPECT_EQ(FirstDifference(*read, *Read(plain)), "");
    }
}

// The same in a PNG, whose profile is compressed: libpng refuses it itself.
TEST_F(ColourProfile, BrokenPngProfileIsNotedAndThePictureReadsAsStored) {
    const auto picture = ColourfulPicture();
    ASSERT_TRUE(WritePngFile(File("plain.png"), *picture, {}));
    const Bytes plain = ReadFileBytes(File("plain.png"));
    Bytes profile = ReadFileBytes(File("p3.icc"));
    std::copy_n("xxxx", 4, profile.begin() + 36); // the signature "acsp"
    uLongf packedSize = compressBound(uLong(profile.size()));
    Bytes packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize, profile.data(), uLong(profile.size())), Z_OK);
    packed.resize(packedSize);
    Bytes chunk = ToBytes("P3");
    chunk.insert(chunk.end(), {0, 0}); // the name's end, deflate
    chunk.insert(chunk.end(), packed.begin(), packed.end());
    // The signature and header, the profile in place of the sRGB chunk, the rest.
    constexpr std::size_t AfterHeader = 33, AfterSrgb = 46;
    Bytes file(plain.begin(), plain.begin() + AfterHeader);
    AppendPngChunk(file, "iCCP", chunk);
    file.insert(file.end(), plain.begin() + AfterSrgb, plain.end());
    ASSERT_TRUE(WriteFileBytes(File("tagged.png"), file));
    const auto read = Read(File("tagged.png"));
    ASSERT_TRUE(read);
    EXPECT_EQ(TakeReadDamage(), "damaged colour profile (colours read as stored)");
    EXPECT_EQ(FirstDifference(*read, *picture), "");
}

} // namespace
