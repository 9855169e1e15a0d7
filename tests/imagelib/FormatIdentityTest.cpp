// SPDX-License-Identifier: GPL-3.0-or-later
// Each format's identity as its format file states it: the files of that format show it, and
// no other format's.
#include "imagelib/FormatIdentity.h"

#include "CodecTestTools.h"
#include "imagelib/BmpFile.h"
#include "imagelib/GifFile.h"
#include "imagelib/HeifFile.h"
#include "imagelib/ImgOpts.h"
#include "imagelib/Jpeg2000File.h"
#include "imagelib/JpegFile.h"
#include "imagelib/JxlFile.h"
#include "imagelib/PictureFormats.h"
#include "imagelib/PngFile.h"
#include "imagelib/PnmFile.h"
#include "imagelib/SunRasterFile.h"
#include "imagelib/TgaFile.h"
#include "imagelib/TiffFile.h"
#include "imagelib/WebpFile.h"
#include "support/JpegQuality.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Every format of the table.
std::vector<const FormatIdentity*> AllFormats() {
    // Pointers are gathered, not copies, because the first test compares them with &JpegIdentity
    // and its like: a copied identity has another address and would match no case.
    std::vector<const FormatIdentity*> all;
    for (const PictureFormat& row : PictureFormats())
        all.push_back(&row.identity);
    return all;
}

class FormatIdentities : public CodecTest {};

TEST_F(FormatIdentities, FilesOfEachFormatShowThatFormatAndNoOther) {
    const auto picture = GradientPicture(24, 16);
    // The source for the outside encoders. It is written and asserted first, so that a failure
    // here is not mistaken for one of cwebp, heif-enc, convert or cjxl.
    const std::string png = File("source.png");
    ASSERT_TRUE(WritePngFile(png, *picture, {}));
    // True only for exit status 0. A tool that is not installed makes the shell return non-zero,
    // so its case fails at the write instead of being skipped.
    auto command = [](const std::string& line) {
        return std::system((line + " >/dev/null 2>&1").c_str()) == 0;
    };
    // Formats with several forms have a case for each, all expecting one identity: both TIFF byte
    // orders, HEIC and AVIF, JPEG XL bare and in its container.
    const struct {
        const char* name;
        std::function<bool(const std::string&)> write;
        // A null equals no format's address, so such a case demands that every format answers no.
        const FormatIdentity* shown; // null: known by its name alone
    } cases[] = {
        {"JPEG", [&](auto& path) { return WriteJpegFile(path, *picture, JpegAt(90)); },
         &JpegIdentity},
        {"TIFF, little-endian",
         [&](auto& path) { return WriteTiffFile(path, *picture, WriteSettings{DefaultImgOpts()}); },
         &TiffIdentity},
        {"TIFF, big-endian header",
         [](auto& path) {
             // The header alone: the byte order mark, 42 with its high byte first, and the offset
             // 8 of a directory that is not there. That is enough, as only the head is examined.
             WriteFileBytes(path, {'M', 'M', 0, 42, 0, 0, 0, 8});
             return true;
         },
         &TiffIdentity},
        {"bitmap", [&](auto& path) { return WriteBmpFile(path, *picture, {}); }, &BmpIdentity},
        {"PNG", [&](auto& path) { return WritePngFile(path, *picture, {}); }, &PngIdentity},
        {"pixmap", [&](auto& path) { return WritePnmFile(path, *picture, {}); }, &PnmIdentity},
        {"grey map, plain",
         [](auto& path) {
             WriteFileBytes(path, ToBytes("P2 1 1 255 7\n"));
             return true;
         },
         &PnmIdentity},
        {"Targa", [&](auto& path) { return WriteTgaFile(path, *picture, {}); }, nullptr},
        {"JP2 file", [&](auto& path) { return WriteJp2File(path, *picture, {}); },
         &Jp2FileIdentity},
        {"code stream", [&](auto& path) { return WriteCodeStreamFile(path, *picture, {}); },
         &CodeStreamIdentity},
        {"Sun raster", [&](auto& path) { return WriteSunRasterFile(path, *picture, {}); },
         &SunRasterIdentity},
        {"WebP", [&](auto& path) { return command("cwebp -lossless " + png + " -o " + path); },
         &WebpIdentity},
        {"HEIC", [&](auto& path) { return command("heif-enc " + png + " -o " + path); },
         &HeifIdentity},
        {"AVIF", [&](auto& path) { return command("heif-enc -A " + png + " -o " + path); },
         &HeifIdentity},
        {"GIF", [&](auto& path) { return command("convert " + png + " gif:" + path); },
         &GifIdentity},
        {"GIF87a", [&](auto& path) { return command("convert " + png + " gif87:" + path); },
         &GifIdentity},
        {"JPEG XL code stream",
         [&](auto& path) { return command("cjxl --container=0 " + png + " " + path); },
         &JxlIdentity},
        {"JPEG XL container",
         [&](auto& path) { return command("cjxl --container=1 " + png + " " + path); },
         &JxlIdentity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path has no extension and serves every case in turn, so convert is told the format
        // by a prefix such as "gif:".
        const std::string path = File("case");
        ASSERT_TRUE(c.write(path));
        Bytes head = ReadFileBytes(path);
        // Without the minimum, resize would pad a file shorter than FormatHeadBytes with zeros it
        // does not hold.
        head.resize(std::min(head.size(), FormatHeadBytes));
        // Comparing two truth values catches both errors: for the PNG case, PngIdentity answering
        // no fails, and so does any other format answering yes.
        for (const FormatIdentity* format : AllFormats())
            EXPECT_EQ(ShowsFormat(*format, head), format == c.shown)
                << "extension " << format->extensions.front();
    }
}

// Files too short for a format's first bytes show none.
TEST_F(FormatIdentities, ShortFilesShowNoFormat) {
    // Each head is empty or breaks off inside a signature: FF D8 begins a JPEG, and "II" 42 lacks
    // the zero that completes a little-endian TIFF's 42.
    for (const Bytes& head : {Bytes{}, Bytes{'P'}, Bytes{0xFF, 0xD8}, Bytes{'I', 'I', 42}})
        for (const FormatIdentity* format : AllFormats())
            EXPECT_FALSE(ShowsFormat(*format, head)) << format->extensions.front();
}

} // namespace
