// SPDX-License-Identifier: GPL-3.0-or-later
// GIF files as ImageMagick, netpbm and giflib's own gifbuild write them, read as ImageMagick shows
// their first frame with alpha dropped; and files built byte by byte for what those tools never
// write: frames beyond their screen, short colour tables, damaged and cut code streams.
#include "imagelib/GifFile.h"

#include "CodecTestTools.h"
#include "imagelib/Imgutils.h"
#include "imagelib/PnmFile.h"
#include "imagelib/ReadFailure.h"
#include "support/GifBytes.h"

#include <cstdlib>
#include <fstream>

namespace {

std::string Replaced(std::string text, const std::string& word, const std::string& by) {
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
    return text;
}

// A frame of three colours at (2, 1) on a screen of 8 x 6 whose background is the third colour
// of the global table, which is not shown: the frame has a table of its own, and its second
// colour is transparent.
constexpr const char* OffsetFrameSpec = R"(screen width 8
screen height 6
screen background 2
screen map
	rgb 255 0 0 is a
	rgb 0 255 0 is b
	rgb 10 20 200 is c
	rgb 250 250 0 is d
end
graphics control
	disposal mode 0
	delay 0
	transparent index 1
end
image
image left 2
image top 1
image map
	rgb 90 80 70 is x
	rgb 1 2 3 is y
	rgb 200 100 50 is z
	rgb 7 77 177 is w
end
image bits 3 by 2
xyz
wxy
)";

// Eleven interlaced rows, so that every pass holds rows and the last pass ends early.
constexpr const char* InterlacedSpec = R"(screen width 3
screen height 11
screen map
	rgb 0 0 0 is a
	rgb 255 255 255 is b
	rgb 200 30 40 is c
	rgb 30 200 40 is d
end
image
image interlaced
image bits 3 by 11
abc
bcd
cda
dab
abc
bca
cab
abd
bdd
ddc
cca
)";

class GifFile : public CodecTest {
protected:
    // ImageMagick's reading of the file's first frame on its screen, a canvas of transparent
    // black, with alpha dropped.
    std::unique_ptr<TImageDef> MagickReading(const std::string& path) {
        const std::string expected = File("expected.ppm");
        EXPECT_EQ(
            std::system(("convert '" + path +
                         "[0]' -background none -coalesce -alpha off -depth 8 ppm:" + expected)
                            .c_str()),
            0);
        auto picture = NewPicture();
        EXPECT_TRUE(ReadPnmFile(ByteSource::FromFile(expected), *picture, {}));
        return picture;
    }
};

// "{in}" is a picture of many colours, "{in2}" another one, "{out}" the GIF made.
TEST_F(GifFile, FilesFromOtherToolsLoadAsImageMagickShowsThem) {
    const std::string in = File("in.ppm"), in2 = File("in2.ppm");
    ASSERT_EQ(std::system(("convert -size 37x23 gradient:red-blue -swirl 90 " + in +
                           " && convert " + in + " -flop -negate " + in2)
                              .c_str()),
              0);
    std::ofstream(File("offset.txt")) << OffsetFrameSpec;
    std::ofstream(File("interlaced.txt")) << InterlacedSpec;
    const struct {
        const char* what;
        std::string make; // the shell command that writes {out}
    } cases[] = {
        {"a palette of 200 colours", "convert {in} -colors 200 {out}"},
        {"two colours", "convert {in} -colors 2 {out}"},
        {"grey", "convert {in} -colorspace Gray {out}"},
        {"interlaced", "convert {in} -colors 100 -interlace GIF {out}"},
        {"GIF87a", "convert {in} -colors 64 GIF87:{out}"},
        {"transparent: the pixels keep their colours",
         "convert {in} -colors 30 -fuzz 10% -transparent 'rgb(128,0,128)' {out}"},
        {"animated: the first frame", "convert -delay 10 {in} {in2} -loop 0 {out}"},
        {"animated, the first frame at its place on a larger screen",
         "convert -page 60x40+10+5 {in} -colors 64 -page +0+0 {in2} {out}"},
        {"netpbm, interlaced",
         "pnmquant 64 {in} 2>/dev/null | pamtogif -interlace > {out} 2>/dev/null"},
        {"gifbuild: a frame with its own table at its place, transparent pixels",
         "gifbuild " + File("offset.txt") + " > {out}"},
        {"gifbuild: interlaced, eleven rows", "gifbuild " + File("interlaced.txt") + " > {out}"},
    };
    const std::string out = File("out.gif");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string command =
            Replaced(Replaced(Replaced(c.make, "{in2}", in2), "{in}", in), "{out}", out);
        ASSERT_EQ(std::system(command.c_str()), 0);
        const auto expected = MagickReading(out);
        auto loaded = NewPicture();
        TakeReadDamage();
        ASSERT_TRUE(ReadGifFile(ByteSource::FromFile(out), *loaded, {}));
        EXPECT_EQ(FirstDifference(*loaded, *expected), "");
        EXPECT_EQ(TakeReadDamage(), "");
    }
    EXPECT_TRUE(messages.shown.empty());
}

// One code a pixel and no clear code after the first: the code table is full after 3839 codes, and
// the other 2561 go on in 12-bit codes that add nothing to it.
TEST_F(GifFile, AStreamPastAFullCodeTableLoadsAsImageMagickReadsIt) {
    std::vector<int> pixels(64 * 100);
    Bytes table;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = int(i * 7 % 256);
    for (int i = 0; i < 256; ++i)
        table.insert(table.end(), {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3)});
    const std::string path = File("full.gif");
    ASSERT_TRUE(WriteFileBytes(
        path, GifBytes({64, 100, table, 0}, {{0, 0, 64, 100, {}, false, GifPixels(8, pixels)}})));
    auto loaded = NewPicture();
    ASSERT_TRUE(ReadGifFile(ByteSource::FromFile(path), *loaded, {}));
    EXPECT_EQ(FirstDifference(*loaded, *MagickReading(path)), "");
    EXPECT_EQ(PixelAt(*loaded, 63, 99),
              (Bgr{std::uint8_t(6399 * 7 % 256 * 3), std::uint8_t(255 - 6399 * 7 % 256),
                   std::uint8_t(6399 * 7 % 256)}));
}

constexpr Bgr Red{0, 0, 255}, Green{0, 255, 0}, Blue{255, 0, 0}, Black{0, 0, 0};
// Red, green, blue and grey as a GIF colour table.
const Bytes FourColours = {255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 128, 128};

// What the tools never write, each with every pixel it shows.
TEST_F(GifFile, ScreensAndTablesTheToolsNeverWriteShowAsTheRuleSays) {
    const Bytes twoColours(FourColours.begin(), FourColours.begin() + 6);
    const struct {
        const char* what;
        Bytes file;
        int width;
        std::vector<Bgr> pixels;
    } cases[] = {
        {"a frame beyond its screen widens it, black around whatever the background",
         GifBytes({2, 1, FourColours, 3}, {{1, 1, 2, 1, {}, false, GifPixels(2, {0, 1})}}),
         3,
         {Black, Black, Black, Black, Red, Green}},
        {"a screen of no size takes the frame's",
         GifBytes({0, 0, FourColours, 3}, {{0, 0, 2, 1, {}, false, GifPixels(2, {2, 1})}}),
         2,
         {Blue, Green}},
        {"indices beyond the table are black",
         GifBytes({4, 1, twoColours, 0}, {{0, 0, 4, 1, {}, false, GifPixels(2, {0, 1, 2, 3})}}),
         4,
         {Red, Green, Black, Black}},
        {"without any table every pixel is black",
         GifBytes({2, 1, {}, 0}, {{0, 0, 2, 1, {}, false, GifPixels(2, {0, 3})}}),
         2,
         {Black, Black}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = File("case.gif");
        ASSERT_TRUE(WriteFileBytes(path, c.file));
        auto loaded = NewPicture();
        ASSERT_TRUE(ReadGifFile(ByteSource::FromFile(path), *loaded, {}));
        EXPECT_EQ(loaded->Width, c.width);
        EXPECT_EQ(PixelsOf(*loaded), c.pixels);
    }
}

// A frame of 4 x 6 pixels, each row one colour after another, on a screen whose background is grey.
std::vector<int> FramePixels(int rows) {
    std::vector<int> pixels;
    for (int y = 0; y < rows; ++y)
        pixels.insert(pixels.end(), 4, y % 3);
    return pixels;
}
Bytes FrameOf(std::vector<int> codes, bool interlaced = false) {
    return GifBytes({4, 6, FourColours, 3}, {{0, 0, 4, 6, {}, interlaced, GifCodes(2, codes)}});
}
std::vector<int> Codes(const std::vector<int>& pixels, std::vector<int> after = {}) {
    std::vector<int> codes = {4};
    codes.insert(codes.end(), pixels.begin(), pixels.end());
    codes.insert(codes.end(), after.begin(), after.end());
    return codes;
}
// The file without its last bytes.
Bytes WithoutLast(Bytes file, std::size_t count) {
    file.resize(file.size() - count);
    return file;
}

// A frame whose rows stop early loads with the rows it gave, the others black, and says what
// stopped it; one that gives no row fails.
TEST_F(GifFile, FramesStoppedEarlyKeepTheRowsTheyGave) {
    const std::vector<int> whole = FramePixels(6), threeRows = FramePixels(3);
    // A file ends in the end code, the empty block that ends the data, and the closing byte.
    const struct {
        const char* what;
        Bytes file;
        bool loaded;
        std::vector<int> rowsShown; // each row of the picture: its colour index, or 3 for black
        const char* damage;
    } cases[] = {
        {"whole", FrameOf(Codes(whole, {5})), true, {0, 1, 2, 0, 1, 2}, ""},
        {"cut after its pixels, before the empty block",
         WithoutLast(FrameOf(Codes(whole, {5})), 2),
         true,
         {0, 1, 2, 0, 1, 2},
         ""},
        {"cut inside its rows",
         WithoutLast(FrameOf(Codes(threeRows)), 2),
         true,
         {0, 1, 2, 3, 3, 3},
         "GIF file cut short after 3 of 6 rows"},
        {"interlaced (rows 0, 4, 2, then 1, 3, 5), cut before its last pass",
         WithoutLast(FrameOf(Codes({0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 1, 1}), true), 2),
         true,
         {0, 3, 1, 3, 2, 3},
         "GIF file cut short after 3 of 6 rows"},
        {"its end code after three rows",
         FrameOf(Codes(threeRows, {5})),
         true,
         {0, 1, 2, 3, 3, 3},
         "GIF frame ends early after 3 of 6 rows"},
        {"its data blocks end after three rows, without the end code",
         FrameOf(Codes(threeRows)),
         true,
         {0, 1, 2, 3, 3, 3},
         "GIF frame damaged after 3 of 6 rows"},
        {"cut before its first row", WithoutLast(FrameOf(Codes({0, 1}, {5})), 5), false, {}, ""},
        {"no frame at all", GifBytes({4, 6, FourColours, 3}, {}), false, {}, ""},
    };
    const Bgr colours[] = {Red, Green, Blue, Black};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = File("case.gif");
        ASSERT_TRUE(WriteFileBytes(path, c.file));
        auto loaded = NewPicture();
        TakeReadDamage();
        ASSERT_EQ(bool(ReadGifFile(ByteSource::FromFile(path), *loaded, {})), c.loaded);
        EXPECT_EQ(TakeReadDamage(), c.damage);
        if (!c.loaded) continue;
        std::vector<Bgr> expected;
        for (int index : c.rowsShown)
            expected.insert(expected.end(), 4, colours[index]);
        EXPECT_EQ(PixelsOf(*loaded), expected);
    }
    EXPECT_TRUE(messages.shown.empty());
}

// A screen beyond the picture limits is refused with the sizing message, whatever its frame.
TEST_F(GifFile, ScreensBeyondTheLimitsAreRefusedBeforeTheFrame) {
    const Bytes frame = GifPixels(2, {0});
    const std::vector<RefusedFile> refused = {
        {"a side over 30000",
         GifBytes({40000, 1, FourColours, 0}, {{0, 0, 1, 1, {}, false, frame}}),
         "Image creation failure!", true},
        {"over the budget", GifBytes({20000, 20000, FourColours, 0}, {}), "Image creation failure!",
         true},
        {"a frame far beyond its screen",
         GifBytes({1, 1, FourColours, 0}, {{40000, 0, 1, 1, {}, false, frame}}),
         "Image creation failure!", true},
    };
    ExpectEveryReaderRefuses(refused, "huge.gif", {ReadNamed<ReadGifFile>});
}

// The front opens a GIF by its name or its content, and tells a misnamed file what it holds.
TEST_F(GifFile, TheFrontOpensGifFilesByNameAndContent) {
    const Bytes gif =
        GifBytes({2, 1, FourColours, 0}, {{0, 0, 2, 1, {}, false, GifPixels(2, {1, 2})}});
    ASSERT_TRUE(WriteFileBytes(File("a.gif"), gif));
    ASSERT_TRUE(WriteFileBytes(File("a.png"), gif));
    const TImageUtils byName, byContent({.readByContent = true});
    const LoadResult named = byName.LoadImageFile(File("a.gif"));
    ASSERT_TRUE(named);
    EXPECT_EQ(PixelsOf(*named.picture), (std::vector<Bgr>{Green, Blue}));
    EXPECT_EQ(byName.LoadImageFile(File("a.png")).failure, "not a PNG file: it holds GIF data");
    EXPECT_TRUE(byContent.LoadImageFile(File("a.png")));
}

} // namespace
