// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/PictureFormats.h"

#include "imagelib/BmpFile.h"
#include "imagelib/GifFile.h"
#include "imagelib/HeifFile.h"
#include "imagelib/JasperFormats.h"
#include "imagelib/Jpeg2000File.h"
#include "imagelib/JpegFile.h"
#include "imagelib/JxlFile.h"
#include "imagelib/PngFile.h"
#include "imagelib/PnmFile.h"
#include "imagelib/SunRasterFile.h"
#include "imagelib/TgaFile.h"
#include "imagelib/TiffFile.h"
#include "imagelib/WebpFile.h"

#include <algorithm>

namespace {

// Code, name, identity, reader, writer, written by every host, reads by content.
const PictureFormat Formats[] = {
    {2, "JPEG", JpegIdentity, ReadJpegFile, WriteJpegFile, true, false},
    {3, "TIFF", TiffIdentity, ReadTiffFile, WriteTiffFile, true, false},
    {1, "BMP", BmpIdentity, ReadBmpFile, WriteBmpFile, true, false},
    {4, "PNG", PngIdentity, ReadPngFile, WritePngFile, true, false},
    {5, "PNM", PnmIdentity, ReadJasPerFamily, WritePnmFile, true, true},
    {6, "Targa", TgaIdentity, ReadTgaFile, WriteTgaFile, true, false},
    {7, "JPEG 2000", Jp2FileIdentity, ReadJp2File, WriteJp2File, true, false},
    {8, "JPEG 2000 code stream", CodeStreamIdentity, ReadJasPerFamily, WriteCodeStreamFile, true,
     true},
    {9, "Sun raster", SunRasterIdentity, ReadJasPerFamily, WriteSunRasterFile, true, true},
    // What phones and web pages give people: read by every host, WebP and JPEG XL written on
    // request.
    {10, "WebP", WebpIdentity, ReadWebpFile, WriteWebpFile, false, false},
    {11, "HEIF", HeifIdentity, ReadHeifFile, nullptr, false, false},
    {12, "GIF", GifIdentity, ReadGifFile, nullptr, false, false},
    {13, "JPEG XL", JxlIdentity, ReadJxlFile, WriteJxlFile, false, false},
};

} // namespace

// The span views the static table, so it and pointers to its rows stay valid for the whole run.
std::span<const PictureFormat> PictureFormats() {
    return Formats;
}

// The match is exact, including case: "PNG" finds its row, "png" gives null.
const PictureFormat* PictureFormatNamed(std::string_view name) {
    // row.name is a char pointer, but comparing it with a string_view compares the characters, not
    // the addresses.
    const auto found = std::find_if(std::begin(Formats), std::end(Formats),
                                    [name](const PictureFormat& row) { return row.name == name; });
    return found != std::end(Formats) ? found : nullptr;
}

// Rows are tried in table order and the first whose identity shows in the bytes wins, so moving a
// row matters if two identities could accept the same head.
const PictureFormat* ContentFormatOf(std::span<const std::uint8_t> bytes) {
    // Asking first() for more bytes than the span has is undefined, so a file shorter than
    // FormatHeadBytes is tested with what it has.
    const std::span<const std::uint8_t> head = bytes.first(std::min(bytes.size(), FormatHeadBytes));
    for (const PictureFormat& row : Formats)
        if (ShowsFormat(row.identity, head)) return &row;
    return nullptr;
}

bool ContentFitsFormat(const PictureFormat& content, const PictureFormat& format,
                       std::span<const std::uint8_t> bytes) {
    // For these formats the content row is not consulted: the bytes are examined again, and any
    // kind DetectJasPerFormat recognises will do.
    if (format.readsByContent) return DetectJasPerFormat(bytes) != JasPerFormat::Unknown;
    // Rows are compared by address, so both arguments must be references into Formats, as
    // ContentFormatOf and PictureFormatNamed return them. A copied row would not equal its
    // original.
    return &content == &format;
}
