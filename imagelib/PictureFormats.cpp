// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/PictureFormats.h"

#include "imagelib/BmpFile.h"
#include "imagelib/HeifFile.h"
#include "imagelib/JasperFormats.h"
#include "imagelib/Jpeg2000File.h"
#include "imagelib/JpegFile.h"
#include "imagelib/PngFile.h"
#include "imagelib/PnmFile.h"
#include "imagelib/SunRasterFile.h"
#include "imagelib/TgaFile.h"
#include "imagelib/TiffFile.h"
#include "imagelib/WebpFile.h"

#include <algorithm>

namespace {

using Source = const ByteSource&;
using Read = const ReadRequest&;
using Write = const WriteRequest&;

bool ReadJpeg(Source source, TImageDef* image, Read request) {
    int unused = 0;
    return ReadJpegFile(source, image, request.maxWidth, request.maxHeight,
                        request.scaleDenom ? *request.scaleDenom : unused, request.rows);
}

bool ReadByContent(Source source, TImageDef* image, Read) {
    return ReadJasPerFamily(source, image);
}

bool WriteJp2(const std::string& fileName, TImageDef* image, Write request) {
    return WriteJpeg2000File(fileName, image, Jpeg2000Container::Jp2File,
                             JasPerOptionText(request.options));
}

bool WriteCodeStream(const std::string& fileName, TImageDef* image, Write request) {
    return WriteJpeg2000File(fileName, image, Jpeg2000Container::CodeStream,
                             JasPerOptionText(request.options));
}

// Code, name, identity, reader, writer, written by every host, reads by content.
// clang-format off
const PictureFormat Formats[] = {
    {2, "JPEG", JpegIdentity, ReadJpeg,
     [](const std::string& f, TImageDef* i, Write r) {
         return WriteJpegFile(f, i, r.options.JpegQuality);
     },
     true, false},
    {3, "TIFF", TiffIdentity,
     [](Source s, TImageDef* i, Read) { return ReadTiffFile(s, i); },
     [](const std::string& f, TImageDef* i, Write r) { return WriteTiffFile(f, i, r.options); },
     true, false},
    {1, "BMP", BmpIdentity,
     [](Source s, TImageDef* i, Read) { return ReadBmpFile(s, i); },
     [](const std::string& f, TImageDef* i, Write) { return WriteBmpFile(f, i); },
     true, false},
    {4, "PNG", PngIdentity,
     [](Source s, TImageDef* i, Read r) { return ReadPngFile(s, i, r.rows); },
     [](const std::string& f, TImageDef* i, Write) { return WritePngFile(f, i); },
     true, false},
    {5, "PNM", PnmIdentity, ReadByContent,
     [](const std::string& f, TImageDef* i, Write) { return WritePnmFile(f, i); },
     true, true},
    {6, "Targa", TgaIdentity,
     [](Source s, TImageDef* i, Read) { return ReadTgaFile(s, i); },
     [](const std::string& f, TImageDef* i, Write) { return WriteTgaFile(f, i); },
     true, false},
    {7, "JPEG 2000", Jp2FileIdentity,
     [](Source s, TImageDef* i, Read) {
         return ReadJpeg2000File(s, i, Jpeg2000Container::Jp2File);
     },
     WriteJp2, true, false},
    {8, "JPEG 2000 code stream", CodeStreamIdentity, ReadByContent, WriteCodeStream, true, true},
    {9, "Sun raster", SunRasterIdentity, ReadByContent,
     [](const std::string& f, TImageDef* i, Write) { return WriteSunRasterFile(f, i); },
     true, true},
    // What phones and web pages give people: read by every host, WebP written on request.
    {10, "WebP", WebpIdentity,
     [](Source s, TImageDef* i, Read) { return ReadWebpFile(s, i); },
     [](const std::string& f, TImageDef* i, Write r) {
         return WriteWebpFile(f, i, {r.webpLossless, r.options.JpegQuality});
     },
     false, false},
    {11, "HEIF", HeifIdentity,
     [](Source s, TImageDef* i, Read) { return ReadHeifFile(s, i); },
     nullptr, false, false},
};
// clang-format on

} // namespace

std::span<const PictureFormat> PictureFormats() {
    return Formats;
}

const PictureFormat* PictureFormatNamed(std::string_view name) {
    const auto found = std::find_if(std::begin(Formats), std::end(Formats),
                                    [name](const PictureFormat& row) { return row.name == name; });
    return found != std::end(Formats) ? found : nullptr;
}

const PictureFormat* ContentFormatOf(std::span<const std::uint8_t> bytes) {
    const std::span<const std::uint8_t> head = bytes.first(std::min(bytes.size(), FormatHeadBytes));
    for (const PictureFormat& row : Formats)
        if (ShowsFormat(row.identity, head)) return &row;
    return nullptr;
}

bool ContentFitsFormat(const PictureFormat& content, const PictureFormat& format,
                       std::span<const std::uint8_t> bytes) {
    if (format.readsByContent) return DetectJasPerFormat(bytes) != JasPerFormat::Unknown;
    return &content == &format;
}
