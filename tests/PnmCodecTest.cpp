/*
 * Checks reading and writing of the P2, P3, P5 and P6 map formats through SaveJasPer, LoadJasPer
 * and ReadPnmFile, with scratch files named by the fixture's File(). Saved pictures are compared
 * byte for byte at the header and pixel for pixel after loading. Hand-written files then pin down
 * header parsing, sample scaling and the order of colours. Damaged files must make both readers
 * fail, with a message only where the declared size is over a limit. The fixture's messages record
 * collects what would have been shown, so it has to be cleared between cases that expect different
 * messages.
 */
#include "PnmCodec.h"
#include "CodecTestTools.h"
#include "JasperFormats.h"

namespace {

constexpr int PnmCode = 5;

class PnmCodec : public CodecTest {};

TEST_F(PnmCodec, SavedPixmapsAreRawAndLoadBackIdentical) {
    const struct {
        const char* name;
        int width, height;
    } cases[] = {{"one.ppm", 1, 1}, {"odd.ppm", 5, 3}, {"UPPER.PPM", 64, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto original = NoisePicture(c.width, c.height);
        ASSERT_TRUE(SaveJasPer(File(c.name), original.get(), PnmCode, DefaultImgOpts()));

        // The header is three lines, followed at once by three bytes per pixel without row
        // padding. For odd.ppm that is 11 header bytes plus 5 * 3 * 3 = 45, so 56 in all.
        const std::string header =
            "P6\n" + std::to_string(c.width) + " " + std::to_string(c.height) + "\n255\n";
        const Bytes file = ReadBytes(File(c.name));
        // This has to stop the test on a mismatch, because the header comparison below would run
        // past the end of a shorter file.
        ASSERT_EQ(file.size(), header.size() + std::size_t(c.width * c.height * 3));
        EXPECT_EQ(std::string(file.begin(), file.begin() + std::ptrdiff_t(header.size())), header);

        auto loaded = NewPicture();
        ASSERT_TRUE(LoadJasPer(File(c.name), loaded.get(), PnmCode));
        EXPECT_EQ(FirstDifference(*original, *loaded), "");
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PnmCodec, ReadsEveryKindOfMapItAccepts) {
    const Bgr red{0, 0, 255}, green{0, 255, 0}, blue{255, 0, 0};
    auto grey = [](std::uint8_t v) { return Bgr{v, v, v}; };
    // Samples are scaled to 0..255 and rounded: 2 of 4 gives 127.5 and so 128, and so does 500
    // (bytes 01 f4, high byte first) of 1000. Content with a zero byte needs an explicit
    // std::string length, since a plain literal would end at that byte.
    const struct {
        const char* name;
        Bytes content;
        int width, height;
        // The files store red, green, blue while Bgr lists blue first, so the samples 10 20 30 are
        // expected as {30, 20, 10}.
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(File("case.ppm"), c.content);
        auto image = NewPicture();
        ASSERT_TRUE(LoadJasPer(File("case.ppm"), image.get(), PnmCode));
        ASSERT_EQ(image->Width, c.width);
        ASSERT_EQ(image->Height, c.height);
        for (int i = 0; i < c.width * c.height; ++i)
            EXPECT_EQ(PixelAt(*image, i % c.width, i / c.width), c.pixels[std::size_t(i)]) << i;
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PnmCodec, DamagedOrHostileFilesFailWithoutReadingTooFar) {
    // The cases keep pointers into this string, so it must outlive them.
    const std::string tooLarge = "Image creation failure!";
    const struct {
        const char* name;
        Bytes content;
        const char* message; // "" for none
        // False only for the plain pixmap whose sixth sample is a letter: it has as many tokens as
        // samples, so the damage may show up only while the pixels are being filled in.
        bool unsized;        // fails before the picture is sized
    } cases[] = {
        {"raw pixmap one byte short", ToBytes("P6\n2 2\n255\n" + std::string(11, 'x')), "", true},
        {"plain pixmap with samples missing", ToBytes("P3\n2 1\n255\n1 2 3 4 5\n"), "", true},
        {"plain pixmap with a damaged sample", ToBytes("P3 2 1 255\n1 2 3 4 5 x\n"), "", false},
        {"16-bit raw grey one byte short", ToBytes("P5 2 1 300\n\x01\x02\x03"), "", true},
        {"bitmap", ToBytes("P1\n1 1\n1\n"), "", true},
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both readers run on each file, so a size failure must leave exactly two messages, one
        // from each call.
        messages.Clear();
        WriteBytes(File("bad.ppm"), c.content);
        auto image = NewPicture();
        EXPECT_FALSE(LoadJasPer(File("bad.ppm"), image.get(), PnmCode));
        EXPECT_FALSE(ReadPnmFile(File("bad.ppm"), image.get()));
        if (*c.message)
            EXPECT_EQ(messages.shown, (std::vector<std::string>{c.message, c.message}));
        else
            EXPECT_TRUE(messages.shown.empty());
        if (c.unsized) {
            EXPECT_EQ(image->Width, 1);
        }
    }
}

TEST_F(PnmCodec, MissingFilesAndFoldersFail) {
    auto image = NewPicture();
    EXPECT_FALSE(LoadJasPer(File("none.ppm"), image.get(), PnmCode));
    EXPECT_FALSE(SaveJasPer(File("no/such/folder.ppm"), image.get(), PnmCode, DefaultImgOpts()));
}

TEST_F(PnmCodec, DamagedCopiesNeverCrash) {
    auto original = NoisePicture(9, 7);
    ASSERT_TRUE(SaveJasPer(File("good.ppm"), original.get(), PnmCode, DefaultImgOpts()));
    // The result of ReadPnmFile is dropped on purpose: a damaged copy may still load or may fail,
    // and the test asks only that the call comes back.
    LoadDamagedCopies(ReadBytes(File("good.ppm")), File("damaged.ppm"), 200,
                      [](const std::string& path, TImageDef* image) { ReadPnmFile(path, image); });
}

} // namespace
