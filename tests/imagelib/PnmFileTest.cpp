// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/PnmFile.h"
#include "CodecTestTools.h"
#include "imagelib/JasperFormats.h"

#include <cstdlib>

namespace {

using namespace std::string_literals;

// Checks that portable map files of the kinds P1 to P7 are read into the right pixels, that saved
// pixmaps have an exact layout, and that malformed input is refused. The code below selects this
// format in the general LoadJasPer and SaveJasPer calls, while some tests call ReadPnmFile and
// WritePnmFile directly. Pixels go from a generated picture or hand-written bytes into a file in
// the fixture's folder, then back through a reader for comparison. Expected colours are written
// blue first, the reverse of the order in the files.
constexpr int PnmCode = 5;

// Gives these tests a suite name of their own. GoogleTest builds a new fixture object for each
// test, so what one test leaves in its members does not reach the next.
class PnmFile : public CodecTest {};

TEST_F(PnmFile, SavedPixmapsAreRawAndLoadBackIdentical) {
    const struct {
        const char* name;
        int width, height;
    } cases[] = {{"one.ppm", 1, 1}, {"odd.ppm", 5, 3}, {"UPPER.PPM", 64, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto original = NoisePicture(c.width, c.height);
        ASSERT_TRUE(SaveJasPer(File(c.name), original.get(), PnmCode, DefaultImgOpts()));

        // The header is compared as exact text, so a comment, another separator or a different
        // maximum from the saver fails here even if the file would still load.
        const std::string header =
            "P6\n" + std::to_string(c.width) + " " + std::to_string(c.height) + "\n255\n";
        const Bytes file = ReadFileBytes(File(c.name));
        // Pixmap rows have no padding, which the odd width shows: 5 by 3 gives an 11-byte header
        // and 5 * 3 * 3 = 45 bytes of samples, 56 in all. This has to be an ASSERT, because the
        // next check takes header.size() bytes from the file and would run past the end of a
        // shorter one.
        ASSERT_EQ(file.size(), header.size() + std::size_t(c.width * c.height * 3));
        EXPECT_EQ(std::string(file.begin(), file.begin() + std::ptrdiff_t(header.size())), header);

        auto loaded = NewPicture();
        ASSERT_TRUE(LoadJasPer(ByteSource::FromFile(File(c.name)), loaded.get(), PnmCode));
        EXPECT_EQ(FirstDifference(*original, *loaded), "");
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PnmFile, ReadsEveryKindOfMapItAccepts) {
    // Bgr lists blue, green, red, while the files store red first. The samples 10 20 30 of a
    // pixmap are therefore expected as {30, 20, 10}.
    const Bgr red{0, 0, 255}, green{0, 255, 0}, blue{255, 0, 0};
    const Bgr black{0, 0, 0}, white{255, 255, 255};
    // Grey files carry one sample for a pixel, which the reader has to repeat in all three
    // channels.
    auto grey = [](std::uint8_t v) { return Bgr{v, v, v}; };
    // Samples are scaled to 0..255 and rounded to the nearest value: with maximum 4, sample 2 is 2
    // * 255 / 4 = 127.5 and becomes 128. A maximum above 255 means two bytes a sample, high byte
    // first, so 01 f4 is 500, and 500 out of 1000 gives 128 as well.
    const struct {
        const char* name;
        // Contents with a zero byte need an explicit length or the s suffix, because a std::string
        // built from a plain literal stops at the first zero. Such a length must be corrected
        // whenever the literal changes.
        Bytes content;
        int width, height;
        // In the raw bitmap a row of 10 pixels takes two bytes, highest bit first. 0x80 0x40 sets
        // bits 0 and 9, hence black at both ends; the last six bits of 0xbf are set too, but they
        // are padding and yield no pixel. Bitmaps use 1 for black while the BLACKANDWHITE map uses
        // 0, so the two need opposite handling.
        std::vector<Bgr> pixels; // rows from the top
    } cases[] = {
        {"plain pixmap with comments",
         ToBytes("P3\n# by hand\n2 2 # size\n255\n255 0 0  0 255 0\n0 0 255\t10 20 30\n"),
         2,
         2,
         {red, green, blue, {30, 20, 10}}},
        {"raw pixmap, header on one line",
         ToBytes("P6 2 1 255\n\x01\x02\x03\xfa\xfb\xfc"),
         2,
         1,
         {{3, 2, 1}, {252, 251, 250}}},
        {"comment straight after the magic",
         ToBytes("P6#note\n1 1\n255\n\x01\x02\x03"),
         1,
         1,
         {{3, 2, 1}}},
        {"plain grey scaled from maximum 4",
         ToBytes("P2\n3 1\n4\n0 2 4\n"),
         3,
         1,
         {grey(0), grey(128), grey(255)}},
        {"raw grey",
         ToBytes(std::string("P5\n2 1\n255\n\x00\xc8", 13)),
         2,
         1,
         {grey(0), grey(200)}},
        {"16-bit raw pixmap",
         ToBytes(std::string("P6\n1 1\n65535\n\xff\xff\x80\x00\x00\x01", 19)),
         1,
         1,
         {{0, 128, 255}}},
        {"16-bit raw grey of maximum 1000", ToBytes("P5 1 1 1000\n\x01\xf4"), 1, 1, {grey(128)}},
        {"sample above the maximum counts as the maximum",
         ToBytes("P2 1 1 10\n99\n"),
         1,
         1,
         {grey(255)}},
        {"plain bitmap, 1 is black, digits may run together",
         ToBytes("P1\n# bits\n3 2\n1 0\n1\n010"),
         3,
         2,
         {black, white, black, white, black, white}},
        {"raw bitmap, rows padded to whole bytes",
         ToBytes("P4\n10 2\n\x80\x40\x7f\xbf"),
         10,
         2,
         {black, white, white, white, white, white, white, white, white, black,
          white, black, black, black, black, black, black, black, black, white}},
        {"arbitrary map, black and white: 0 is black",
         ToBytes("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 1\nTUPLTYPE BLACKANDWHITE\nENDHDR\n"
                 "\x00\x01"s),
         2,
         1,
         {black, white}},
        {"arbitrary map, grey with alpha dropped",
         ToBytes("P7\n#c\nWIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nTUPLTYPE GRAYSCALE_ALPHA\n"
                 "ENDHDR\n\x50\x10"),
         1,
         1,
         {grey(0x50)}},
        {"arbitrary map, 16-bit colour with alpha dropped",
         ToBytes("P7 WIDTH 1 HEIGHT 1 DEPTH 4 MAXVAL 65535 TUPLTYPE RGB_ALPHA ENDHDR\n"
                 "\xff\xff\x80\x00\x00\x01\x00\x00"s),
         1,
         1,
         {{0, 128, 255}}},
        {"arbitrary map without a tuple type goes by its depth",
         ToBytes("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nENDHDR\n\x01\x02\x03\x04\x05\x06"),
         2,
         1,
         {{3, 2, 1}, {6, 5, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All kinds go under the same .ppm name and are loaded with the same code, so the reader
        // has to tell them apart by the magic in the content.
        WriteFileBytes(File("case.ppm"), c.content);
        auto image = NewPicture();
        ASSERT_TRUE(LoadJasPer(ByteSource::FromFile(File("case.ppm")), image.get(), PnmCode));
        // The size is asserted first, since equal pixel lists alone would not tell a 2 by 1
        // picture from a 1 by 2 one.
        ASSERT_EQ(image->Width, c.width);
        ASSERT_EQ(image->Height, c.height);
        EXPECT_EQ(PixelsOf(*image), c.pixels);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PnmFile, DamagedOrHostileFilesFailWithoutReadingTooFar) {
    // Kept in a named string so that the pointers taken with c_str() below stay valid until the
    // last check. Only sizes that parse correctly but break a picture limit expect this text.
    const std::string tooLarge = "Image creation failure!";
    // The short cases miss by one byte: 2 by 2 pixels need 12 bytes and get 11, two samples of
    // maximum 300 need 4 and get 3, and two bitmap rows of 9 pixels need 2 bytes each and get 3
    // together. The cases with a bad tuple type or depth carry enough data for their size, so that
    // a lack of data cannot be what refuses them.
    const std::vector<RefusedFile> cases = {
        {"raw pixmap one byte short", ToBytes("P6\n2 2\n255\n" + std::string(11, 'x')), "", true},
        {"plain pixmap with samples missing", ToBytes("P3\n2 1\n255\n1 2 3 4 5\n"), "", true},
        {"plain pixmap with a damaged sample", ToBytes("P3 2 1 255\n1 2 3 4 5 x\n"), "", false},
        {"16-bit raw grey one byte short", ToBytes("P5 2 1 300\n\x01\x02\x03"), "", true},
        {"unknown kind", ToBytes("P8\n1 1\n1\n"), "", true},
        {"plain bitmap with a 2", ToBytes("P1\n2 1\n12"), "", false},
        {"raw bitmap one byte short", ToBytes("P4\n9 2\n\x01\x02\x03"), "", true},
        {"arbitrary map of an unknown tuple type",
         ToBytes("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\n1234"), "",
         true},
        {"arbitrary map whose tuple type has another depth",
         ToBytes("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n123"), "",
         true},
        {"arbitrary map of depth 5",
         ToBytes("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 5\nMAXVAL 255\nENDHDR\n12345"), "", true},
        {"arbitrary map without its end line",
         ToBytes("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\n1"), "", true},
        {"arbitrary map with its width twice",
         ToBytes("P7\nWIDTH 1\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nENDHDR\n1"), "", true},
        {"arbitrary map without a maximum", ToBytes("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nENDHDR\n1"),
         "", true},
        {"an image thumbnail, not an arbitrary map", ToBytes("P7 332\n#XVVERSION\n1 1 255\n1"), "",
         true},
        {"arbitrary map beyond the limit",
         ToBytes("P7\nWIDTH 20000\nHEIGHT 20000\nDEPTH 3\nMAXVAL 255\nENDHDR\n123"),
         tooLarge.c_str(), true},
        {"maximum 0", ToBytes(std::string("P5 1 1 0\n\x00", 10)), "", true},
        {"maximum above 65535", ToBytes("P5 1 1 65536\n\x01\x01"), "", true},
        {"height missing", ToBytes("P6\n5\n"), "", true},
        {"letters for the width", ToBytes("P6\nab 1\n255\n123"), "", true},
        {"width beyond 32 bits", ToBytes("P6 99999999999 1 255\n123"), "", true},
        {"no separator after the maximum", ToBytes("P6 1 1 255x123"), "", true},
        {"zero width", ToBytes("P6 0 5 255\n"), "", true},
        {"zero height", ToBytes("P3 1 0 255\n"), "", true},
        {"wider than the limit", ToBytes("P6 30001 1 255\n123"), tooLarge.c_str(), true},
        {"more pixel memory than the limit", ToBytes("P6 20000 20000 255\n123"), tooLarge.c_str(),
         true},
        {"empty file", Bytes{}, "", true},
    };
    // Each file is tried through the general loader and through ReadPnmFile itself, so a check
    // made on just one of the two paths is not enough.
    ExpectEveryReaderRefuses(cases, "bad.ppm",
                             {[](const std::string& name, TImageDef* image) {
                                  return LoadJasPer(ByteSource::FromFile(name), image, PnmCode);
                              },
                              ReadNamed<ReadPnmFile>});
}

// Bitmaps and arbitrary maps written by ImageMagick and netpbm load as those tools read them
// back (their own conversion to a grey map or pixmap is the reference).
TEST_F(PnmFile, MapsWrittenByOtherToolsLoadAsTheyReadThem) {
    // A width of 21 is not a multiple of 8, so raw bitmap rows take 3 bytes and end in 3 padding
    // bits.
    auto original = NoisePicture(21, 9);
    // This file is the common source of both sides compared below; the original picture itself is
    // not compared with anything.
    ASSERT_TRUE(WritePnmFile(File("in.ppm"), *original, {}));
    const std::string in = File("in.ppm");
    const struct {
        const char* name;
        std::string make; // writes "made" from "in.ppm"
    } cases[] = {
        {"raw bitmap", "convert " + in + " -monochrome pbm:made"},
        {"plain bitmap", "convert " + in + " -monochrome -compress none pbm:made"},
        {"netpbm's black-and-white map", "ppmtopgm " + in + " | pamditherbw -threshold > made"},
        {"netpbm's plain bitmap",
         "ppmtopgm " + in + " | pamditherbw -threshold | pamtopnm -plain > made"},
        {"grey map", "convert " + in + " -colorspace gray pam:made"},
        {"colour with alpha", "convert " + in + " -alpha set pam:made"},
        {"16-bit colour", "convert " + in + " -depth 16 pam:made"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string made = File("made"), reference = File("reference.ppm");
        // The commands name their output just "made", so the shell has to enter the test's folder
        // first. The tools must be installed: a command that cannot run fails the test instead of
        // skipping it.
        ASSERT_EQ(std::system(("cd " + folder.Path() + " && " + c.make).c_str()), 0);
        // Writing an 8-bit ppm drops alpha, narrows 16-bit samples and spreads grey or bitmap
        // values over three channels, which is the same work ReadPnmFile has to do on "made".
        ASSERT_EQ(std::system(("convert " + made + " -depth 8 ppm:" + reference).c_str()), 0);
        auto loaded = NewPicture(), expected = NewPicture();
        ASSERT_TRUE(ReadPnmFile(ByteSource::FromFile(made), *loaded, {}));
        ASSERT_TRUE(ReadPnmFile(ByteSource::FromFile(reference), *expected, {}));
        EXPECT_EQ(FirstDifference(*loaded, *expected), "");
    }
}

TEST_F(PnmFile, MissingFilesAndFoldersFail) {
    auto image = NewPicture();
    EXPECT_FALSE(LoadJasPer(ByteSource::FromFile(File("none.ppm")), image.get(), PnmCode));
    // The parent folders do not exist, and a save is expected to fail rather than create them.
    EXPECT_FALSE(SaveJasPer(File("no/such/folder.ppm"), image.get(), PnmCode, DefaultImgOpts()));
}

TEST_F(PnmFile, DamagedCopiesNeverCrash) {
    // Small on purpose: the good file is 11 header bytes and 9 * 7 * 3 = 189 sample bytes, so the
    // header is a fair share of what can be damaged.
    auto original = NoisePicture(9, 7);
    ASSERT_TRUE(SaveJasPer(File("good.ppm"), original.get(), PnmCode, DefaultImgOpts()));
    LoadDamagedCopies(ReadFileBytes(File("good.ppm")), File("damaged.ppm"), 200,
                      [](const std::string& path, TImageDef* image) {
                          // The result is dropped because a damaged copy may still be a valid
                          // picture. What counts is that the call returns.
                          ReadPnmFile(ByteSource::FromFile(path), *image, {});
                      });
}

} // namespace
