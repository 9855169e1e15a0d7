// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/SunRasterFile.h"
#include "CodecTestTools.h"
#include "imagelib/JasperFormats.h"
#include "imagelib/PnmFile.h"

#include <cstdlib>

namespace {

// Checks the Sun raster reader and writer on saved pictures, on files built byte by byte, and on
// files made by netpbm. SunFile turns a SunHeader and raw data into a file whose length fields
// agree with its contents, and the tests then vary one property at a time or damage the bytes
// afterwards. The code below selects this format in LoadJasPer and SaveJasPer, while other tests
// call ReadSunRasterFile directly. The netpbm test takes its expected picture from the PNM reader,
// so it depends on that reader being right.
constexpr int SunRasterCode = 9;

// The tests fill this with positional lists such as {3, 1, 8}, so the order of the fields matters,
// and a new one belongs at the end. It is not the order in the file, which SunFile sets.
struct SunHeader {
    // The defaults describe a standard, uncompressed file without a colour map, so a case names
    // just what differs from that.
    std::uint32_t width, height, depth, type = 1, mapType = 0;
    Bytes map = {};
    std::uint32_t magic = 0x59a66a95;
};

// A Sun raster file: the 32-byte header, the colour map, then the data as given.
Bytes SunFile(const SunHeader& h, const Bytes& data) {
    Bytes file;
    // Eight big-endian words make up the 32 bytes. The data and map lengths are taken from the
    // actual contents, so they cannot disagree with them; a test that wants a wrong length has to
    // change the finished bytes.
    for (std::uint32_t v : {h.magic, h.width, h.height, h.depth, std::uint32_t(data.size()), h.type,
                            h.mapType, std::uint32_t(h.map.size())})
        AppendBigEndian(file, v, 4);
    file.insert(file.end(), h.map.begin(), h.map.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

class SunRasterFile : public CodecTest {};

TEST_F(SunRasterFile, SavedPicturesAreStandard24BitAndLoadBackIdentical) {
    const struct {
        const char* name;
        int width, height;
    } cases[] = {{"one.ras", 1, 1}, {"odd.ras", 5, 3}, {"UPPER.RAS", 64, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto original = NoisePicture(c.width, c.height);
        ASSERT_TRUE(SaveJasPer(File(c.name), original.get(), SunRasterCode, DefaultImgOpts()));

        // Rows are padded to an even number of bytes. Width 5 takes 15 bytes and becomes (15 + 1)
        // & ~1 = 16, while width 64 takes 192 and stays at 192.
        const std::uint32_t stride = (std::uint32_t(c.width) * 3 + 1) & ~1u;
        const Bytes file = ReadFileBytes(File(c.name));
        // The odd case gives 32 + 16 * 3 = 80 bytes. It is asserted before the first 32 bytes are
        // copied out below, which would read past the end of a shorter file.
        ASSERT_EQ(file.size(), 32 + stride * std::uint32_t(c.height));
        Bytes header;
        // The words in file order: magic, width, height, depth 24, data length with the row
        // padding counted, type 1, then no map type and no map length.
        for (std::uint32_t v : {0x59a66a95u, std::uint32_t(c.width), std::uint32_t(c.height), 24u,
                                stride * std::uint32_t(c.height), 1u, 0u, 0u})
            AppendBigEndian(header, v, 4);
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 32), header);

        auto loaded = NewPicture();
        ASSERT_TRUE(LoadJasPer(ByteSource::FromFile(File(c.name)), loaded.get(), SunRasterCode));
        EXPECT_EQ(FirstDifference(*original, *loaded), "");
    }
}

TEST_F(SunRasterFile, ReadsEveryDepthAndTypeItAccepts) {
    const Bgr red{0, 0, 255}, green{0, 255, 0}, blue{255, 0, 0}, black{0, 0, 0};
    const Bgr white{255, 255, 255};
    // Builds a row of one colour, for a run whose pixels all come out the same.
    auto Pixels = [](int count, Bgr colour) {
        return std::vector<Bgr>(std::size_t(count), colour);
    };
    auto grey = [](std::uint8_t v) { return Bgr{v, v, v}; };
    // The map is stored by channel, so an entry is gathered from three places: with three entries,
    // index 1 takes bytes 1, 4 and 7, which are 0, 255, 0 and make green.
    const Bytes threeColours = {255, 0, 0, 0, 255, 0, 0, 0, 255}; // reds, greens, blues
    // Types 0 and 1 hold plain data with blue first, type 2 is run-length encoded, and type 3
    // holds red first. In encoded data 0x80, n, v stands for n + 1 copies of v, so 0x80, 5, 0x40
    // fills the six bytes of two 24-bit pixels, and 0x80, 255, 0x33 offers 256 bytes where two are
    // needed.
    const struct {
        const char* name;
        Bytes content;
        int width, height;
        // Without a map a set bit is black, but with one the bit is an index: 0x40 is 0, 1, 0 for
        // the first three pixels, which gives entry 0, entry 1, entry 0, or red, blue, red. An
        // index past the end of the map gives black rather than a failure.
        std::vector<Bgr> pixels; // rows from the top
    } cases[] = {
        {"8-bit through its colour map",
         SunFile({2, 2, 8, 1, 1, threeColours}, {0, 1, 2, 0}),
         2,
         2,
         {red, green, blue, red}},
        {"8-bit index beyond a short map is black",
         SunFile({2, 1, 8, 1, 1, {9, 9, 9}}, {0, 1}),
         2,
         1,
         {grey(9), black}},
        {"8-bit without map is grey, rows padded to even",
         SunFile({3, 1, 8}, {0, 128, 255, 7}),
         3,
         1,
         {grey(0), grey(128), grey(255)}},
        {"8-bit with a raw map is grey",
         SunFile({1, 1, 8, 1, 2, {1, 2, 3, 4}}, {60, 0}),
         1,
         1,
         {grey(60)}},
        {"24-bit blue, green, red",
         SunFile({1, 2, 24}, {10, 20, 30, 0, 40, 50, 60, 0}),
         1,
         2,
         {{10, 20, 30}, {40, 50, 60}}},
        {"24-bit of the old type", SunFile({1, 1, 24, 0}, {10, 20, 30, 0}), 1, 1, {{10, 20, 30}}},
        {"24-bit in RGB order", SunFile({1, 1, 24, 3}, {10, 20, 30, 0}), 1, 1, {{30, 20, 10}}},
        {"24-bit skips a colour map",
         SunFile({1, 1, 24, 1, 1, threeColours}, {1, 2, 3, 0}),
         1,
         1,
         {{1, 2, 3}}},
        {"32-bit pad byte first", SunFile({1, 1, 32}, {99, 10, 20, 30}), 1, 1, {{10, 20, 30}}},
        {"32-bit in RGB order", SunFile({1, 1, 32, 3}, {99, 10, 20, 30}), 1, 1, {{30, 20, 10}}},
        // Six 7s run over the row end; "0x80 0" is one literal 0x80; the last 9 is padding.
        {"runs across rows and an escaped 0x80",
         SunFile({3, 2, 8, 2}, {0x80, 5, 7, 0x80, 0, 9}),
         3,
         2,
         {grey(7), grey(7), grey(7), grey(7), grey(7), grey(128)}},
        {"24-bit run", SunFile({2, 1, 24, 2}, {0x80, 5, 0x40}), 2, 1, {grey(64), grey(64)}},
        // Ten pixels take 16 bits; a set bit is black.
        {"1-bit without map, rows padded to 16 bits",
         SunFile({10, 2, 1}, {0x80, 0x40, 0x7f, 0xbf}),
         10,
         2,
         {black, white, white, white, white, white, white, white, white, black,
          white, black, black, black, black, black, black, black, black, white}},
        {"1-bit through its colour map",
         SunFile({3, 1, 1, 1, 1, {255, 0, 0, 0, 0, 255}}, {0x40, 0}),
         3,
         1,
         {red, blue, red}},
        {"1-bit run", SunFile({16, 1, 1, 2}, {0x80, 1, 0xff}), 16, 1, Pixels(16, black)},
        {"run past the last pixel is cut off",
         SunFile({2, 1, 8, 2}, {0x80, 255, 0x33}),
         2,
         1,
         {grey(0x33), grey(0x33)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(File("case.ras"), c.content);
        auto image = NewPicture();
        ASSERT_TRUE(LoadJasPer(ByteSource::FromFile(File("case.ras")), image.get(), SunRasterCode));
        // The size is asserted before the pixels, because two pictures of different shape can have
        // the same list of pixels.
        ASSERT_EQ(image->Width, c.width);
        ASSERT_EQ(image->Height, c.height);
        EXPECT_EQ(PixelsOf(*image), c.pixels);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SunRasterFile, DamagedOrHostileFilesFailWithoutReadingTooFar) {
    const std::string tooLarge = "Image creation failure!";
    Bytes shortHeader = SunFile({1, 1, 24}, {1, 2, 3, 0});
    // Twenty bytes keep the first five words, up to the data length, and cut off the type and both
    // map words.
    shortHeader.resize(20);
    // The sizes sit just past what is allowed: 17 pixels of 1 bit take 3 bytes, padded to 4, so
    // two rows need 8 and get 7, and 771 map bytes are 257 entries. Three bytes of run data can
    // yield at most 256 bytes, against the 100,000,000 that 10000 by 10000 pixels need. A width of
    // 2^32 - 1 does not fit a signed 32-bit integer and has to be caught before it is used as one.
    const std::vector<RefusedFile> cases = {
        {"standard data one byte short", SunFile({2, 2, 24}, Bytes(11)), "", true},
        {"runs ending early", SunFile({4, 4, 8, 2}, {0x80, 3, 1}), "", false},
        {"escape as the last byte", SunFile({2, 1, 8, 2}, {5, 0x80}), "", false},
        {"run data far too short for the size", SunFile({10000, 10000, 8, 2}, {0x80, 255, 0}), "",
         true},
        {"header cut short", shortHeader, "", true},
        {"depth 16", SunFile({1, 1, 16}, {0, 0}), "", true},
        {"depth 2", SunFile({8, 1, 2}, {0, 0}), "", true},
        {"1-bit data one byte short", SunFile({17, 2, 1}, Bytes(7)), "", true},
        {"type 4", SunFile({1, 1, 24, 4}, {1, 2, 3, 0}), "", true},
        {"map type 3", SunFile({1, 1, 8, 1, 3, {1, 2, 3}}, {0, 0}), "", true},
        {"map length not a multiple of 3", SunFile({1, 1, 8, 1, 1, {1, 2, 3, 4}}, {0, 0}), "",
         true},
        {"map of more than 256 entries", SunFile({1, 1, 8, 1, 1, Bytes(771)}, {0, 0}), "", true},
        {"zero height", SunFile({1, 0, 24}, {}), "", true},
        {"zero width", SunFile({0, 1, 24}, {0, 0}), "", true},
        {"wider than the limit", SunFile({30001, 1, 8}, Bytes(30002)), tooLarge.c_str(), true},
        {"more pixel memory than the limit", SunFile({20000, 20000, 24}, {}), tooLarge.c_str(),
         true},
        {"width of 2^32 - 1", SunFile({0xffffffff, 1, 24}, {}), tooLarge.c_str(), true},
    };
    // The general loader and the direct reader must both refuse each file, whichever way a caller
    // comes in.
    ExpectEveryReaderRefuses(cases, "bad.ras",
                             {[](const std::string& name, TImageDef* image) {
                                  return LoadJasPer(ByteSource::FromFile(name), image,
                                                    SunRasterCode);
                              },
                              ReadNamed<ReadSunRasterFile>});
}

// 1-bit files written by netpbm, standard and run-length encoded, load as the bitmap they were
// made from. (Its writer loses the last pixels of rows that are not a multiple of 8 wide, and
// breaks down on some widths, 32 among them.)
TEST_F(SunRasterFile, BitmapsWrittenByNetpbmLoadAsTheirSource) {
    // 48 pixels fill 6 whole bytes, already an even number, so these rows have no padding bits or
    // bytes.
    auto original = NoisePicture(48, 6);
    ASSERT_TRUE(WritePnmFile(File("in.ppm"), *original, {}));
    const std::string bitmap = File("in.pbm");
    ASSERT_EQ(std::system(("ppmtopgm " + File("in.ppm") +
                           " | pamditherbw -threshold | pamtopnm > " + bitmap)
                              .c_str()),
              0);
    auto expected = NewPicture();
    // The bitmap is read by the PNM reader, so a mistake in the Sun raster reader cannot appear on
    // both sides of the comparison.
    ASSERT_TRUE(ReadPnmFile(ByteSource::FromFile(bitmap), *expected, {}));
    // The same bitmap is written plain and run-length encoded, and both files must give the same
    // picture.
    for (const char* kind : {"-standard", "-rle"}) {
        SCOPED_TRACE(kind);
        const std::string made = File("made.ras");
        ASSERT_EQ(std::system(("pnmtorast " + std::string(kind) + " " + bitmap + " > " + made +
                               " 2>/dev/null")
                                  .c_str()),
                  0);
        auto loaded = NewPicture();
        ASSERT_TRUE(ReadSunRasterFile(ByteSource::FromFile(made), *loaded, {}));
        EXPECT_EQ(FirstDifference(*loaded, *expected), "");
    }
}

TEST_F(SunRasterFile, MapLongerThanTheFileFails) {
    Bytes file = SunFile({1, 1, 8, 1, 1, {1, 2, 3}}, {0, 0});
    // The map length is the last of the eight header words, so byte 31 is its lowest byte. It goes
    // from 3 to 200, while just five bytes follow the header.
    file[31] = 200; // map length now reaches past the end
    WriteFileBytes(File("bad.ras"), file);
    auto image = NewPicture();
    EXPECT_FALSE(ReadSunRasterFile(ByteSource::FromFile(File("bad.ras")), *image, {}));
    EXPECT_EQ(image->Width, 1);
}

TEST_F(SunRasterFile, DamagedCopiesNeverCrash) {
    auto original = NoisePicture(9, 7);
    // The saver writes plain 24-bit data, so this good file of 32 + 28 * 7 = 228 bytes has no map
    // and no runs to damage.
    ASSERT_TRUE(SaveJasPer(File("good.ras"), original.get(), SunRasterCode, DefaultImgOpts()));
    LoadDamagedCopies(ReadFileBytes(File("good.ras")), File("damaged.ras"), 150,
                      [](const std::string& path, TImageDef* image) {
                          ReadSunRasterFile(ByteSource::FromFile(path), *image, {});
                      });
    // Adds what the saved file lacks: a two-entry map, runs and an escaped 0x80, which as an index
    // lies beyond that map. The data unpacks to 35 bytes where 6 by 5 pixels need 30, so the
    // surplus at the end is exercised as well.
    const Bytes encoded = SunFile({6, 5, 8, 2, 1, {1, 2, 3, 4, 5, 6}},
                                  {0x80, 20, 1, 0, 0x80, 0, 0x80, 8, 0, 1, 0x80, 1, 0});
    LoadDamagedCopies(encoded, File("damaged.ras"), 150,
                      [](const std::string& path, TImageDef* image) {
                          // Whether a copy loads is left open, since some damage changes nothing
                          // but colours; the call just has to come back.
                          ReadSunRasterFile(ByteSource::FromFile(path), *image, {});
                      });
}

} // namespace
