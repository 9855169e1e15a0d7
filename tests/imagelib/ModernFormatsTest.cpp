// SPDX-License-Identifier: GPL-3.0-or-later
// WebP, HEIC and AVIF pictures, as phones and web pages give them: made here with libwebp's and
// libheif's own encoders and with their command-line tools, then read back.
#include "CodecTestTools.h"
#include "imagelib/HeifCodedSizes.h"
#include "imagelib/HeifFile.h"
#include "imagelib/Imgutils.h"
#include "imagelib/PngFile.h"
#include "imagelib/WebpFile.h"
#include "platform/FolderList.h"
#include "support/HeifWriter.h"
#include "support/WebpFrames.h"

#include <libheif/heif.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// Encodes the picture's top-down B, G, R rows with one of libwebp's simple encoders.
template <typename Encode> Bytes WebpBytes(const TImageDef& picture, int channels, Encode encode) {
    Bytes rows;
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) {
            const std::uint8_t* p = picture.Row(y) + 3 * x;
            rows.insert(rows.end(), p, p + 3);
            if (channels == 4) rows.push_back(std::uint8_t(64 + x)); // partly transparent
        }
    std::uint8_t* output = nullptr;
    const std::size_t size =
        encode(rows.data(), picture.Width, picture.Height, picture.Width * channels, &output);
    Bytes file(output, output + size);
    WebPFree(output);
    return file;
}

// A HEIF file of the picture, HEVC- or AV1-coded at quality 90, recording the orientation the
// picture was stored with (the EXIF values).
bool WriteHeif(const std::string& path, const TImageDef& picture, heif_compression_format format,
               int orientation = 1) {
    return WriteHeifPicture(path, picture, format, 90, orientation);
}

// Blocks of flat grey, 16 pixels a side, none alike: coded almost exactly, turns show.
std::unique_ptr<TImageDef> GreyBlocks(int width, int height) {
    return MakePicture(width, height, [](int x, int y) {
        const auto v = std::uint8_t(10 + 30 * (x / 16 + 4 * (y / 16)));
        return Bgr{v, v, v};
    });
}

int RunCommand(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

class ModernFormats : public CodecTest {
protected:
    std::unique_ptr<TImageDef> picture = GradientPicture(40, 30);
};

TEST_F(ModernFormats, WebpFilesLoadTheirColours) {
    const std::string png = File("source.png"), second = File("second.png");
    ASSERT_TRUE(WritePngFile(png, *picture, {}));
    ASSERT_TRUE(WritePngFile(second, *GreyBlocks(40, 30), {}));
    auto lossless = [](const std::uint8_t* rows, int w, int h, int stride, std::uint8_t** out) {
        return WebPEncodeLosslessBGR(rows, w, h, stride, out);
    };
    auto lossy = [](const std::uint8_t* rows, int w, int h, int stride, std::uint8_t** out) {
        return WebPEncodeBGR(rows, w, h, stride, 90, out);
    };
    auto withAlpha = [](const std::uint8_t* rows, int w, int h, int stride, std::uint8_t** out) {
        return WebPEncodeLosslessBGRA(rows, w, h, stride, out);
    };
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        int tolerance;
    } cases[] = {
        {"lossless", [&](auto& path) { WriteFileBytes(path, WebpBytes(*picture, 3, lossless)); },
         0},
        {"lossy at quality 90",
         [&](auto& path) { WriteFileBytes(path, WebpBytes(*picture, 3, lossy)); }, 12},
        {"alpha dropped, colours kept",
         [&](auto& path) { WriteFileBytes(path, WebpBytes(*picture, 4, withAlpha)); }, 0},
        {"cwebp, lossless",
         [&](auto& path) { ASSERT_EQ(RunCommand("cwebp -lossless " + png + " -o " + path), 0); },
         0},
        {"img2webp, animated: the first frame",
         [&](auto& path) {
             ASSERT_EQ(RunCommand("img2webp -lossless " + png + " -d 50 " + second + " -o " + path),
                       0);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = File("case.webp");
        c.make(path);
        auto loaded = NewPicture();
        ASSERT_TRUE(ReadWebpFile(ByteSource::FromFile(path), *loaded, {}));
        EXPECT_EQ(FirstDifference(*loaded, *picture, c.tolerance), "");
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ModernFormats, HeicAndAvifFilesLoadUpright) {
    const auto upright = GreyBlocks(64, 32);
    // Stored turned; the file records how to show it.
    const auto quarterTurned = MakePicture(32, 64, [&](int x, int y) {
        return PixelAt(*upright, 63 - y, x); // shown turned a quarter clockwise (6)
    });
    const auto halfTurned =
        MakePicture(64, 32, [&](int x, int y) { return PixelAt(*upright, 63 - x, 31 - y); });
    const std::string png = File("source.png");
    ASSERT_TRUE(WritePngFile(png, *upright, {}));
    const struct {
        const char* name;
        std::function<bool(const std::string&)> make;
    } cases[] = {
        {"HEIC", [&](auto& path) { return WriteHeif(path, *upright, heif_compression_HEVC); }},
        {"AVIF", [&](auto& path) { return WriteHeif(path, *upright, heif_compression_AV1); }},
        {"HEIC stored a quarter turned",
         [&](auto& path) { return WriteHeif(path, *quarterTurned, heif_compression_HEVC, 6); }},
        {"AVIF stored half turned",
         [&](auto& path) { return WriteHeif(path, *halfTurned, heif_compression_AV1, 3); }},
        {"heif-enc",
         [&](auto& path) { return RunCommand("heif-enc -q 90 " + png + " -o " + path) == 0; }},
        {"heif-enc, AVIF",
         [&](auto& path) { return RunCommand("heif-enc -A -q 90 " + png + " -o " + path) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = File("case.heif");
        ASSERT_TRUE(c.make(path));
        auto loaded = NewPicture();
        ASSERT_TRUE(ReadHeifFile(ByteSource::FromFile(path), *loaded, {}));
        EXPECT_EQ(FirstDifference(*loaded, *upright, 6), "");
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ModernFormats, DamagedOrMislabelledFilesFailQuietly) {
    const Bytes webp = WebpBytes(
        *picture, 3, [](const std::uint8_t* rows, int w, int h, int stride, std::uint8_t** out) {
            return WebPEncodeBGR(rows, w, h, stride, 80, out);
        });
    ASSERT_TRUE(WriteHeif(File("good.heic"), *picture, heif_compression_HEVC));
    ASSERT_TRUE(WriteHeif(File("good.avif"), *picture, heif_compression_AV1));
    ASSERT_TRUE(WritePngFile(File("picture.png"), *picture, {}));
    const Bytes heic = ReadFileBytes(File("good.heic")), avif = ReadFileBytes(File("good.avif"));
    const Bytes png = ReadFileBytes(File("picture.png"));
    auto half = [](const Bytes& b) {
        return Bytes(b.begin(), b.begin() + std::ptrdiff_t(b.size() / 2));
    };
    const struct {
        const char* name;
        Bytes content;
        bool (*read)(const std::string&, TImageDef*);
    } cases[] = {
        {"WebP cut in half", half(webp), ReadNamed<ReadWebpFile>},
        {"HEIC cut in half", half(heic), ReadNamed<ReadHeifFile>},
        {"AVIF cut in half", half(avif), ReadNamed<ReadHeifFile>},
        {"PNG data as WebP", png, ReadNamed<ReadWebpFile>},
        {"PNG data as HEIC", png, ReadNamed<ReadHeifFile>},
        {"empty WebP", Bytes{}, ReadNamed<ReadWebpFile>},
        {"empty HEIC", Bytes{}, ReadNamed<ReadHeifFile>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(File("bad"), c.content);
        auto image = NewPicture();
        EXPECT_FALSE(c.read(File("bad"), image.get()));
    }
    EXPECT_TRUE(messages.shown.empty());
    LoadDamagedCopies(webp, File("damaged.webp"), 200, ReadNamed<ReadWebpFile>);
    LoadDamagedCopies(heic, File("damaged.heic"), 100, ReadNamed<ReadHeifFile>);
    LoadDamagedCopies(avif, File("damaged.avif"), 100, ReadNamed<ReadHeifFile>);
}

// A stream that declares a larger picture than its item states is refused before libheif decodes
// it: the decoder would make a picture of the stream's size, however small the item claims to be.
// Real files whose coded size is padded to whole coding blocks (30 rows coded as 32) still load.
TEST_F(ModernFormats, StreamsLargerThanTheirItemAreRefusedBeforeDecoding) {
    const auto large = GreyBlocks(200, 160), padded = GreyBlocks(40, 30);
    for (const auto format : {heif_compression_HEVC, heif_compression_AV1}) {
        SCOPED_TRACE(format == heif_compression_HEVC ? "HEIC" : "AVIF");
        ASSERT_TRUE(WriteHeif(File("padded.heif"), *padded, format));
        EXPECT_TRUE(HeifCodedSizesFit(ByteSource::FromFile(File("padded.heif")).Bytes()));

        ASSERT_TRUE(WriteHeif(File("large.heif"), *large, format));
        EXPECT_TRUE(HeifCodedSizesFit(ByteSource::FromFile(File("large.heif")).Bytes()));
        // Every item made to claim 16 x 12, in place: 'ispe', version and flags, then the sizes.
        Bytes bytes = ReadFileBytes(File("large.heif"));
        const Bytes ispe = ToBytes("ispe");
        int claims = 0;
        for (auto at = std::search(bytes.begin(), bytes.end(), ispe.begin(), ispe.end());
             at != bytes.end(); at = std::search(at + 1, bytes.end(), ispe.begin(), ispe.end())) {
            const auto sizes = std::size_t(at - bytes.begin()) + 8;
            Bytes claimed;
            AppendBigEndian(claimed, 16, 4);
            AppendBigEndian(claimed, 12, 4);
            std::copy(claimed.begin(), claimed.end(), bytes.begin() + std::ptrdiff_t(sizes));
            ++claims;
        }
        ASSERT_GT(claims, 0);
        WriteFileBytes(File("claims-less.heif"), bytes);

        EXPECT_FALSE(HeifCodedSizesFit(ByteSource::FromFile(File("claims-less.heif")).Bytes()));
        messages.shown.clear();
        auto image = NewPicture();
        EXPECT_FALSE(ReadHeifFile(ByteSource::FromFile(File("claims-less.heif")), *image, {}));
        // Refused before anything was decoded: the picture was never sized.
        EXPECT_EQ(image->Width, 1);
        EXPECT_EQ(messages.shown, std::vector<std::string>{"Image creation failure!"});
    }
}

// WebP is written too where a host asks for it: lossless gives every pixel back, lossy is
// smaller and close; libwebp's own dwebp tool reads what is written.
TEST_F(ModernFormats, WebpIsWrittenLosslessOrLossy) {
    TempEnvironment env;
    const auto noise = NoisePicture(40, 30);
    EXPECT_FALSE(TImageUtils().SaveImageFile(File("refused.webp"), noise.get()));
    ASSERT_TRUE(TImageUtils({.writeWebp = true}).SaveImageFile(File("lossless.WEBP"), noise.get()));
    TImgOpts lossy = DefaultImgOpts();
    lossy.JpegQuality = 40;
    ASSERT_TRUE(TImageUtils({.imgOpts = lossy, .writeWebp = true, .webpLossless = false})
                    .SaveImageFile(File("lossy.webp"), picture.get()));
    ASSERT_TRUE(WriteWebpFile(File("gradient.webp"), *picture, {}));

    TImageDef loaded;
    ASSERT_TRUE(ReadWebpFile(ByteSource::FromFile(File("lossless.WEBP")), loaded, {}));
    EXPECT_EQ(FirstDifference(loaded, *noise), "");
    ASSERT_TRUE(ReadWebpFile(ByteSource::FromFile(File("lossy.webp")), loaded, {}));
    EXPECT_EQ(FirstDifference(loaded, *picture, 24), "");
    EXPECT_LT(std::filesystem::file_size(File("lossy.webp")),
              std::filesystem::file_size(File("gradient.webp")));
    EXPECT_EQ(RunCommand("dwebp -quiet " + File("lossy.webp") + " -o " + File("back.png")), 0);
    EXPECT_TRUE(messages.shown.empty());
}

// A lossless animation shows every frame exactly, whatever part of it changed: a pixel at odd
// coordinates, the last column and row, nothing (the frame before shows twice as long), all.
// A frame too long for its 24-bit time is split.
TEST_F(ModernFormats, LosslessAnimationsShowEveryFrameExactly) {
    const int width = 37, height = 23;
    std::vector<std::unique_ptr<TImageDef>> frames;
    frames.push_back(NoisePicture(width, height));
    auto changed = [&](auto change) {
        auto next = std::make_unique<TImageDef>();
        next->SetSize(width, height);
        for (int y = 0; y < height; ++y)
            std::copy_n(frames.back()->Row(y), width * 3, next->Row(y));
        change(*next);
        frames.push_back(std::move(next));
    };
    changed([](TImageDef& p) { p.Row(5)[7 * 3 + 1] ^= 0x40; });
    changed([&](TImageDef& p) { p.Row(height - 1)[(width - 1) * 3] ^= 0x01; });
    changed([&](TImageDef& p) { p.Row(0)[(width - 1) * 3 + 2] ^= 0x80; });
    changed([](TImageDef&) {});
    frames.push_back(GradientPicture(width, height));

    struct Case {
        int frameMs;
        std::vector<int> ends;  // the time each shown frame ends
        std::vector<int> shows; // the frame written that each shows
    };
    const Case cases[] = {
        {50, {50, 100, 150, 250, 300}, {0, 1, 2, 3, 5}},
        {10'000'000,
         {10'000'000, 20'000'000, 30'000'000, 40'000'000, 50'000'000, 60'000'000},
         {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameMs);
        WebpAnimation animation(width, height, c.frameMs, {true, 0});
        for (const auto& frame : frames)
            ASSERT_TRUE(animation.AddFrame(*frame));
        ASSERT_TRUE(animation.Write(File("animated.webp")));
        const auto shown = WebpFrames(File("animated.webp"));
        ASSERT_EQ(shown.size(), c.ends.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].timestamp, c.ends[i]) << "frame " << i;
            EXPECT_TRUE(shown[i].opaque) << "frame " << i;
            EXPECT_EQ(FirstDifference(*shown[i].picture, *frames[std::size_t(c.shows[i])]), "")
                << "frame " << i;
        }
    }
    WebpAnimation wrongSize(width, height, 50, {true, 0});
    EXPECT_FALSE(wrongSize.AddFrame(*GradientPicture(width + 1, height)));
    EXPECT_FALSE(wrongSize.Write(File("none.webp")));
}

// The library opens them wherever a picture is opened and lists them with the pictures of a
// folder, but never writes them.
TEST_F(ModernFormats, OpenedAndListedButNeverWritten) {
    TempEnvironment env;
    TImageUtils utils;
    ASSERT_TRUE(WritePngFile(File("source.png"), *picture, {}));
    ASSERT_EQ(RunCommand("cwebp -lossless " + File("source.png") + " -o " + File("a.webp")), 0);
    ASSERT_TRUE(WriteHeif(File("b.HEIC"), *picture, heif_compression_HEVC));
    ASSERT_TRUE(WriteHeif(File("c.avif"), *picture, heif_compression_AV1));
    std::filesystem::copy_file(File("b.HEIC"), File("d.heif"));
    for (const char* name : {"a.webp", "b.HEIC", "c.avif", "d.heif"}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<TImageDef> loaded = utils.LoadImageFile(File(name)).picture;
        ASSERT_TRUE(loaded);
        EXPECT_EQ(FirstDifference(*loaded, *picture, 12), "");
        EXPECT_FALSE(utils.CanWrite(name));
        EXPECT_FALSE(utils.SaveImageFile(File(std::string("saved-") + name), loaded.get()));
        EXPECT_FALSE(std::filesystem::exists(File(std::string("saved-") + name)));
    }
    const std::vector<std::string> listed = ListPictureFolder(folder.Path(), utils.Extensions());
    for (const char* name : {"a.webp", "b.HEIC", "c.avif", "d.heif", "source.png"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), File(name)), listed.end()) << name;
}

} // namespace
