// SPDX-License-Identifier: GPL-3.0-or-later
// The table of picture formats, and what a load does with a file: every row states one format
// the front, the content test and the readers agree on, and a load opens its file once, whatever
// it has to find out about it.
#include "imagelib/PictureFormats.h"

#include "CodecTestTools.h"
#include "imagelib/Imgutils.h"
#include "imagelib/JpegFile.h"
#include "imagelib/PngFile.h"
#include "support/GifBytes.h"
#include "support/JpegQuality.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace {

class PictureFormatTable : public CodecTest {};

// Names, codes and extensions belong to one row each; the front finds each row by every one of
// its extensions; a format with a writer reads back what it wrote, and its files show it (or
// none, for a format known by its name alone).
TEST_F(PictureFormatTable, EveryRowIsOneFormatThatReadsWhatItWrites) {
    const auto picture = GradientPicture(24, 16);
    // A front that writes WebP and JPEG XL too, the formats written only on request.
    const TImageUtils utils({.writeWebp = true, .writeJxl = true});
    std::set<std::string> names, extensions;
    std::set<int> codes;
    for (const PictureFormat& row : PictureFormats()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second);
        EXPECT_TRUE(codes.insert(row.code).second);
        EXPECT_EQ(PictureFormatNamed(row.name), &row);
        ASSERT_NE(row.read, nullptr);
        ASSERT_FALSE(row.identity.extensions.empty());
        for (const auto list : {row.identity.extensions, row.identity.alsoRead})
            for (const std::string extension : list) {
                EXPECT_TRUE(extensions.insert(extension).second) << extension;
                EXPECT_EQ(extension.front(), '.');
                EXPECT_TRUE(std::none_of(extension.begin(), extension.end(), [](unsigned char c) {
                    return std::isupper(c);
                })) << extension;
                EXPECT_EQ(utils.FormatOf("a" + extension), &row) << extension;
            }
        EXPECT_TRUE(row.write || !row.writtenByEveryHost);
        if (!row.write) continue;

        const std::string path = File("written" + std::string(row.identity.extensions.front()));
        ASSERT_TRUE(row.write(path, *picture, {DefaultImgOpts(), true}));
        const ByteSource written = ByteSource::FromFile(path);
        EXPECT_EQ(ContentFormatOf(written.Bytes()), HasSignature(row.identity) ? &row : nullptr);
        TImageDef loaded;
        ASSERT_TRUE(row.read(written, loaded, {}));
        EXPECT_EQ(loaded.Width, picture->Width);
        EXPECT_EQ(loaded.Height, picture->Height);
        // Whoever writes it, the front sends the save to this row too.
        EXPECT_TRUE(utils.CanWrite(path));
    }
    EXPECT_EQ(PictureFormatNamed("PCX"), nullptr);
}

// Counts the opens of one file through inotify. A close is watched too, so that two opens one
// after the other are two events rather than one merged.
class OpenCounter {
public:
    explicit OpenCounter(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE);
    }
    ~OpenCounter() { close(fd_); }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // The opens since the last call.
    int Opens() {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t count; (count = read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->mask & IN_OPEN) ++opens;
                at += sizeof(inotify_event) + event->len;
            }
        return opens;
    }

private:
    int fd_;
};

// Telling the format by content, reading, and explaining a failure all look at the bytes of one
// open, also when the picture is placed while it decodes.
TEST_F(PictureFormatTable, ALoadOpensItsFileOnce) {
    const auto picture = GradientPicture(40, 30);
    ASSERT_TRUE(WritePngFile(File("picture.png"), *picture, {}));
    ASSERT_TRUE(WriteJpegFile(File("picture.jpg"), *picture, JpegAt(90)));
    const Bytes png = ReadFileBytes(File("picture.png"));
    // A frame of more rows than the reader tells at once, below the top of its screen.
    const Bytes tallGif = GifBytes({2, 70, {0, 0, 0, 255, 255, 255}, 0},
                                   {{0, 4, 2, 66, {}, false, GifPixels(2, std::vector(132, 1))}});
    const struct {
        const char* what;
        Bytes content;
        const char* name;
        bool byContent;
        bool placed;
        bool loads;
        const char* failure;
    } cases[] = {
        {"PNG", png, "a.png", false, false, true, ""},
        {"PNG by content", png, "a.png", true, false, true, ""},
        {"PNG named JPEG", png, "a.jpg", false, false, false, "not a JPEG file: it holds PNG data"},
        {"PNG named JPEG, by content", png, "a.jpg", true, false, true, ""},
        {"PNG cut short", Bytes(png.begin(), png.begin() + 60), "a.png", true, false, false,
         "damaged PNG file"},
        {"JPEG placed while it decodes", ReadFileBytes(File("picture.jpg")), "a.jpg", false, true,
         true, ""},
        {"GIF placed while it decodes", tallGif, "a.gif", false, true, true, ""},
        {"nothing", Bytes{}, "a.tga", false, false, false, "damaged Targa file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = File(c.name);
        WriteFileBytes(path, c.content);
        TImageUtils utils({.readByContent = c.byContent});
        OpenCounter counter(path);
        LoadResult load;
        if (c.placed) {
            TImageDef screen;
            ASSERT_TRUE(screen.SetSize(64, 48));
            TRect rect{};
            load = utils.LoadPlacedImageFile(path, screen, rect);
        } else {
            load = utils.LoadImageFile(path);
        }
        EXPECT_EQ(bool(load), c.loads);
        EXPECT_EQ(load.failure, c.failure);
        EXPECT_EQ(counter.Opens(), 1);
    }
}

} // namespace
