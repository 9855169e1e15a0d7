// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/HostileFiles.h"

#include "support/GifBytes.h"
#include "support/HeifWriter.h"

#include <webp/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

void Append(Bytes& b, std::initializer_list<std::uint8_t> bytes) {
    b.insert(b.end(), bytes);
}
void AppendText(Bytes& b, const char* text) {
    b.insert(b.end(), text, text + std::strlen(text));
}

// ---- PNG ----

// The signature and header of an 8-bit RGB picture of width x height.
Bytes PngStart(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    AppendBigEndian(header, width, 4);
    AppendBigEndian(header, height, 4);
    Append(header, {8, 2, 0, 0, 0});
    AppendPngChunk(b, "IHDR", header);
    return b;
}

// A 16 x 12 picture's header, then a chunk of type that claims 0x7ffffff0 bytes and holds a few.
Bytes PngWithHugeChunk(const char* type) {
    Bytes b = PngStart(16, 12);
    AppendBigEndian(b, 0x7ffffff0, 4);
    AppendText(b, type);
    b.insert(b.end(), 60, 'x');
    return b;
}
Bytes PngHugeText() {
    return PngWithHugeChunk("tEXt");
}
Bytes PngHugeCompressedText() {
    return PngWithHugeChunk("zTXt");
}
Bytes PngHugeInternationalText() {
    return PngWithHugeChunk("iTXt");
}
Bytes PngHugePalette() {
    return PngWithHugeChunk("sPLT");
}
Bytes PngHugeProfile() {
    return PngWithHugeChunk("iCCP");
}

// A whole black 16 x 12 picture carrying a text chunk of 512 KiB: large, but within the limit.
Bytes PngLongText() {
    Bytes b = PngStart(16, 12);
    Bytes text;
    AppendText(text, "Comment");
    text.push_back(0);
    text.insert(text.end(), 512 * 1024, 'x');
    AppendPngChunk(b, "tEXt", text);
    const Bytes rows(12 * (1 + 16 * 3), 0);
    uLongf packedSize = compressBound(uLong(rows.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, rows.data(), uLong(rows.size()));
    packed.resize(packedSize);
    AppendPngChunk(b, "IDAT", packed);
    AppendPngChunk(b, "IEND", {});
    return b;
}

Bytes PngTooWide() {
    Bytes b = PngStart(40000, 40000);
    b.insert(b.end(), 64, 0);
    return b;
}

// ---- JPEG 2000 ----

// A code stream's main header (size, coding style, quantization) and its end: width x height in
// tiles of tileSide, of components 8-bit components, with one empty tile-part.
Bytes CodeStream(std::uint32_t width, std::uint32_t height, std::uint32_t tileSide,
                 int components) {
    Bytes b = {0xff, 0x4f, 0xff, 0x51};
    AppendBigEndian(b, 38 + 3 * components, 2);
    AppendBigEndian(b, 0, 2);
    for (std::uint32_t v : {width, height, 0u, 0u, tileSide, tileSide, 0u, 0u})
        AppendBigEndian(b, v, 4);
    AppendBigEndian(b, components, 2);
    for (int c = 0; c < components; ++c)
        Append(b, {7, 1, 1});
    // One layer, five wavelet levels, 64 x 64 code blocks, reversible.
    Append(b, {0xff, 0x52, 0, 12, 0, 0, 0, 1, 0, 5, 4, 4, 0, 1});
    // No quantization: one exponent a sub-band.
    Append(b, {0xff, 0x5c, 0, 19, 0x40});
    for (int band = 0; band < 16; ++band)
        b.push_back(0x40);
    Append(b, {0xff, 0x90, 0, 10, 0, 0, 0, 0, 0, 14, 0, 1, 0xff, 0x93, 0xff, 0xd9});
    return b;
}
Bytes CodeStreamSixteenComponents() {
    return CodeStream(8160, 8000, 32, 16);
}
Bytes CodeStreamManyComponents() {
    return CodeStream(8160, 8000, 32, 256);
}
Bytes CodeStreamHugePlanes() {
    return CodeStream(16000, 16000, 16000, 16);
}

// ---- WebP ----

void AppendRiffChunk(Bytes& b, const char* type, const Bytes& data) {
    AppendText(b, type);
    AppendLittleEndian(b, data.size(), 4);
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() % 2) b.push_back(0);
}

// An animation on a canvas of 16383 x 2048 whose one frame is a single lossless pixel: a real
// file that loads, as a picture of 100 MB, without the two canvases of 4 bytes a pixel that
// libwebp's animation decoder would hold beside it.
Bytes WebpWideCanvas() {
    const std::uint8_t pixel[3] = {10, 20, 30};
    std::uint8_t* coded = nullptr;
    const std::size_t size = WebPEncodeLosslessRGB(pixel, 1, 1, 3, &coded);
    // The coded file is RIFF, size, WEBP, then its one VP8L chunk.
    const Bytes still(coded, coded + size);
    WebPFree(coded);
    Bytes frame;
    AppendLittleEndian(frame, 0, 3);
    AppendLittleEndian(frame, 0, 3);
    AppendLittleEndian(frame, 0, 3);
    AppendLittleEndian(frame, 0, 3);
    AppendLittleEndian(frame, 100, 3);
    frame.push_back(0);
    frame.insert(frame.end(), still.begin() + 12, still.end());
    Bytes body;
    AppendText(body, "WEBP");
    Bytes features = {0x02, 0, 0, 0};
    AppendLittleEndian(features, 16383 - 1, 3);
    AppendLittleEndian(features, 2048 - 1, 3);
    AppendRiffChunk(body, "VP8X", features);
    AppendRiffChunk(body, "ANIM", {0, 0, 0, 0, 0, 0});
    AppendRiffChunk(body, "ANMF", frame);
    Bytes b;
    AppendText(b, "RIFF");
    AppendLittleEndian(b, body.size(), 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// ---- JPEG ----

// A progressive JPEG of 18000 x 18000, three components, whose first scan ends at once.
Bytes ProgressiveJpeg() {
    Bytes b;
    b.reserve(400);
    Append(b, {0xff, 0xd8, 0xff, 0xdb, 0, 67, 0});
    b.insert(b.end(), 64, 1);
    Append(b, {0xff, 0xc2, 0, 17, 8});
    AppendBigEndian(b, 18000, 2);
    AppendBigEndian(b, 18000, 2);
    Append(b, {3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
    // One DC code of one bit: difference category 0.
    Append(b, {0xff, 0xc4, 0, 20, 0x00, 1});
    b.insert(b.end(), 15, 0);
    b.push_back(0);
    Append(b, {0xff, 0xda, 0, 12, 3, 1, 0, 2, 0, 3, 0, 0, 0, 0});
    b.insert(b.end(), 200, 0);
    Append(b, {0xff, 0xd9});
    return b;
}

// ---- HEIF ----

void AppendBox(Bytes& b, const char* type, const Bytes& data) {
    AppendBigEndian(b, 8 + data.size(), 4);
    AppendText(b, type);
    b.insert(b.end(), data.begin(), data.end());
}
Bytes FullBox(int version, std::uint32_t flags) {
    Bytes b = {std::uint8_t(version)};
    AppendBigEndian(b, flags, 3);
    return b;
}
void AppendItemInfo(Bytes& b, int id, const char* type) {
    Bytes entry = FullBox(2, 0);
    AppendBigEndian(entry, id, 2);
    AppendBigEndian(entry, 0, 2);
    AppendText(entry, type);
    entry.push_back(0);
    AppendBox(b, "infe", entry);
}
Bytes Ispe(std::uint32_t width, std::uint32_t height) {
    Bytes b = FullBox(0, 0);
    AppendBigEndian(b, width, 4);
    AppendBigEndian(b, height, 4);
    return b;
}

// The box of the given type (its whole bytes) first found in file, or nothing.
Bytes FindBox(const Bytes& file, const char* type) {
    for (std::size_t at = 4; at + 4 <= file.size(); ++at)
        if (std::memcmp(file.data() + at, type, 4) == 0) {
            std::uint32_t size = 0;
            for (int i = 0; i < 4; ++i)
                size = size << 8 | file[at - 4 + std::size_t(i)];
            if (size >= 8 && at - 4 + size <= file.size())
                return Bytes(file.begin() + long(at - 4), file.begin() + long(at - 4 + size));
        }
    return {};
}

// A 64 x 64 HEVC picture from libheif's encoder, as its coding box and its coded data.
bool CodedTile(Bytes& codingBox, Bytes& data) {
    TImageDef tile;
    tile.SetSize(64, 64);
    for (int y = 0; y < 64; ++y)
        std::memset(tile.Row(y), y * 4, 64 * 3);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("veldra-tile-" + std::to_string(getpid()) + ".heic"))
                                 .string();
    const bool written = WriteHeifPicture(path, tile, heif_compression_HEVC, 50, 1);
    const Bytes file = written ? ReadFileBytes(path) : Bytes();
    std::remove(path.c_str());
    codingBox = FindBox(file, "hvcC");
    const Bytes media = FindBox(file, "mdat");
    if (codingBox.empty() || media.size() <= 8) return false;
    data.assign(media.begin() + 8, media.end());
    return true;
}

// A grid of one 64 x 64 tile shown as a picture of side x side.
Bytes HeifGridOfOneTile(std::uint16_t side) {
    Bytes codingBox, tileData;
    if (!CodedTile(codingBox, tileData)) return {};
    Bytes b;
    Bytes brands;
    AppendText(brands, "heic");
    AppendBigEndian(brands, 0, 4);
    AppendText(brands, "mif1heic");
    AppendBox(b, "ftyp", brands);

    Bytes meta = FullBox(0, 0);
    Bytes handler = FullBox(0, 0);
    AppendBigEndian(handler, 0, 4);
    AppendText(handler, "pict");
    handler.insert(handler.end(), 13, 0);
    AppendBox(meta, "hdlr", handler);
    Bytes primary = FullBox(0, 0);
    AppendBigEndian(primary, 1, 2);
    AppendBox(meta, "pitm", primary);
    Bytes infos = FullBox(0, 0);
    AppendBigEndian(infos, 2, 2);
    AppendItemInfo(infos, 1, "grid");
    AppendItemInfo(infos, 2, "hvc1");
    AppendBox(meta, "iinf", infos);
    Bytes references = FullBox(0, 0);
    AppendBox(references, "dimg", {0, 1, 0, 1, 0, 2});
    AppendBox(meta, "iref", references);
    Bytes properties;
    properties.insert(properties.end(), codingBox.begin(), codingBox.end());
    AppendBox(properties, "ispe", Ispe(64, 64));
    AppendBox(properties, "ispe", Ispe(side, side));
    Bytes associations = FullBox(0, 0);
    AppendBigEndian(associations, 2, 4);
    Append(associations, {0, 1, 1, 3, 0, 2, 2, 0x81, 2});
    Bytes itemProperties;
    AppendBox(itemProperties, "ipco", properties);
    AppendBox(itemProperties, "ipma", associations);
    AppendBox(meta, "iprp", itemProperties);
    // The grid: one row of one column.
    Bytes grid = {0, 0, 0, 0};
    AppendBigEndian(grid, side, 2);
    AppendBigEndian(grid, side, 2);
    AppendBox(meta, "idat", grid);
    // Item 1 in the idat box, item 2 in the media data that follows this box.
    Bytes locations = FullBox(1, 0);
    Append(locations, {0x44, 0x00, 0, 2});
    Append(locations, {0, 1, 0, 1, 0, 0, 0, 1});
    AppendBigEndian(locations, 0, 4);
    AppendBigEndian(locations, grid.size(), 4);
    Append(locations, {0, 2, 0, 0, 0, 0, 0, 1});
    const std::size_t offsetAt = locations.size();
    AppendBigEndian(locations, 0, 4);
    AppendBigEndian(locations, tileData.size(), 4);
    const std::size_t locationsAt = meta.size() + 8;
    AppendBox(meta, "iloc", locations);
    const std::size_t metaAt = b.size();
    AppendBox(b, "meta", meta);
    const std::size_t dataAt = b.size() + 8;
    for (int i = 0; i < 4; ++i)
        b[metaAt + 8 + locationsAt + offsetAt + std::size_t(i)] =
            std::uint8_t(dataAt >> (8 * (3 - i)));
    AppendBox(b, "mdat", tileData);
    return b;
}

Bytes HeifGridShownLarge() {
    return HeifGridOfOneTile(16000);
}
Bytes HeifGridCropped() {
    return HeifGridOfOneTile(60);
}

// ---- JPEG XL ----

// The headers of a JPEG XL code stream of width x height and nothing after them: the size in its
// long form (each side one less in a 30-bit field), then image metadata of all defaults. The bits
// fill each byte from its lowest up.
Bytes JxlHeaders(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0xff, 0x0a};
    int count = 0;
    const auto put = [&](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i, ++count) {
            if (count % 8 == 0) b.push_back(0);
            b.back() |= std::uint8_t(((value >> i) & 1) << (count % 8));
        }
    };
    put(0, 1); // not the short form for multiples of 8
    put(3, 2); // the height as a 30-bit field
    put(height - 1, 30);
    put(0, 3); // no fixed aspect ratio: the width follows
    put(3, 2);
    put(width - 1, 30);
    put(1, 1); // image metadata: all defaults
    return b;
}
Bytes JxlTooWide() {
    return JxlHeaders(40000, 8);
}
Bytes JxlOverBudget() {
    return JxlHeaders(20000, 20000);
}
Bytes JxlManyPixels() {
    return JxlHeaders(16000, 16000);
}
Bytes JxlHeadersOnly() {
    return JxlHeaders(8000, 8000);
}

// ---- Targa, TIFF, BMP, PNM, Sun raster ----

Bytes GreyTarga() {
    Bytes b(18 + 4, 0x80);
    std::fill(b.begin(), b.begin() + 18, 0);
    b[2] = 3;
    b[12] = 2, b[14] = 2, b[16] = 8;
    return b;
}

// A little-endian TIFF of 16000 x 16000, 8-bit RGB in one strip that holds 64 bytes.
Bytes TiffShortStrip() {
    Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const struct {
        std::uint16_t tag, type;
        std::uint32_t value;
    } entries[] = {{256, 4, 16000}, {257, 4, 16000}, {258, 3, 8},     {259, 3, 1}, {262, 3, 2},
                   {273, 4, 200},   {277, 3, 3},     {278, 4, 16000}, {279, 4, 64}};
    AppendLittleEndian(b, std::size(entries), 2);
    for (const auto& e : entries) {
        AppendLittleEndian(b, e.tag, 2);
        AppendLittleEndian(b, e.type, 2);
        AppendLittleEndian(b, 1, 4);
        AppendLittleEndian(b, e.value, 4);
    }
    AppendLittleEndian(b, 0, 4);
    b.resize(200 + 64, 0);
    return b;
}

Bytes BmpOverBudget() {
    Bytes b = {'B', 'M'};
    AppendLittleEndian(b, 54 + 64, 4);
    AppendLittleEndian(b, 0, 4);
    AppendLittleEndian(b, 54, 4);
    AppendLittleEndian(b, 40, 4);
    AppendLittleEndian(b, 20000, 4);
    AppendLittleEndian(b, 20000, 4);
    AppendLittleEndian(b, 1, 2);
    AppendLittleEndian(b, 24, 2);
    b.resize(54 + 64, 0);
    return b;
}

Bytes PnmOverBudget() {
    Bytes b;
    AppendText(b, "P6\n20000 20000\n255\n");
    b.insert(b.end(), 64, 0);
    return b;
}

Bytes SunRasterOverBudget() {
    Bytes b;
    for (std::uint32_t v : {0x59a66a95u, 20000u, 20000u, 24u, 0u, 1u, 0u, 0u})
        AppendBigEndian(b, v, 4);
    b.insert(b.end(), 64, 0);
    return b;
}

// ---- GIF ----

const Bytes GifGreys = {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255};

Bytes GifWideScreen() {
    return GifBytes({40000, 2, GifGreys, 0}, {{0, 0, 1, 1, {}, false, GifPixels(2, {1})}});
}
Bytes GifScreenOverBudget() {
    return GifBytes({20000, 20000, GifGreys, 0}, {{0, 0, 1, 1, {}, false, GifPixels(2, {1})}});
}
// A frame of one pixel placed far beyond its screen of 16 x 16, which would grow to hold it.
Bytes GifFrameFarOutside() {
    return GifBytes({16, 16, GifGreys, 0}, {{65000, 65000, 1, 1, {}, false, GifPixels(2, {1})}});
}
// A 64 x 100 frame of one code a pixel and no clear code after the first: the code table is full
// after 3839 of them, and the other 2561 go on in 12-bit codes that add nothing to it.
Bytes GifTableFull() {
    std::vector<int> pixels(64 * 100);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = int(i * 7 % 256);
    Bytes table;
    for (int i = 0; i < 256; ++i)
        Append(table, {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3)});
    return GifBytes({64, 100, table, 0}, {{0, 0, 64, 100, {}, false, GifPixels(8, pixels)}});
}
// Every code after the first the highest its width holds, naming entries the table never held.
Bytes GifCodesBeyondTheTable() {
    std::vector<int> codes = {4, 1};
    codes.insert(codes.end(), 3000, 4095);
    return GifBytes({64, 64, GifGreys, 0}, {{0, 0, 64, 64, {}, false, GifCodes(2, codes)}});
}
// A frame of 1000 x 1000 whose file ends inside its third row: two rows are read.
Bytes GifFrameCutShort() {
    Bytes file = GifBytes({1000, 1000, GifGreys, 0},
                          {{0, 0, 1000, 1000, {}, false, GifPixels(2, std::vector(3000, 2))}});
    file.resize(file.size() - 4);
    return file;
}
// A screen of 16000 x 16000 whose frame has no data: refused before the picture is made.
Bytes GifFrameWithoutData() {
    Bytes file =
        GifBytes({16000, 16000, GifGreys, 0}, {{0, 0, 16000, 16000, {}, false, GifPixels(2, {1})}});
    file.resize(file.size() - 5);
    return file;
}

const HostileFile Table[] = {
    {"png-huge-text.png", "Png", PngHugeText, "chunk data is too large"},
    {"png-huge-ztxt.png", "Png", PngHugeCompressedText, "chunk data is too large"},
    {"png-huge-itxt.png", "Png", PngHugeInternationalText, "chunk data is too large"},
    {"png-huge-splt.png", "Png", PngHugePalette, "chunk data is too large"},
    {"png-huge-iccp.png", "Png", PngHugeProfile, "chunk data is too large"},
    {"png-text-of-512-kib.png", "Png", PngLongText, nullptr},
    {"png-40000-a-side.png", "Png", PngTooWide, "30000 pixels a side"},
    {"j2k-16-components.jpc", "CodeStream", CodeStreamSixteenComponents, "63750 tiles by 16"},
    {"j2k-256-components.jpc", "CodeStream", CodeStreamManyComponents, "63750 tiles by 256"},
    {"j2k-huge-planes.jpc", "CodeStream", CodeStreamHugePlanes, "MiB to decode"},
    {"webp-canvas-16383x2048.webp", "Webp", WebpWideCanvas, nullptr},
    {"jpeg-progressive-18000.jpg", "Jpeg", ProgressiveJpeg, "over the budget"},
    {"heic-grid-shown-at-16000.heic", "Heif", HeifGridShownLarge, "grid of 1 x 1 tiles of 64"},
    {"heic-grid-cropped-to-60.heic", "Heif", HeifGridCropped, nullptr},
    {"jxl-40000-a-side.jxl", "Jxl", JxlTooWide, "30000 pixels a side"},
    {"jxl-over-budget.jxl", "Jxl", JxlOverBudget, "over the budget"},
    {"jxl-16000-a-side.jxl", "Jxl", JxlManyPixels, "MiB to decode"},
    {"jxl-headers-only.jxl", "Jxl", JxlHeadersOnly, "ends before any of the picture"},
    {"targa-grey.tga", "Tga", GreyTarga, "Targa: unsupported colour type (greyscale)"},
    {"tiff-short-strip.tif", "Tiff", TiffShortStrip, "strips hold 64 of"},
    {"bmp-over-budget.bmp", "Bmp", BmpOverBudget, "over the budget"},
    {"pnm-over-budget.ppm", "Pnm", PnmOverBudget, "over the budget"},
    {"sun-over-budget.ras", "SunRaster", SunRasterOverBudget, "over the budget"},
    {"gif-screen-40000-wide.gif", "Gif", GifWideScreen, "30000 pixels a side"},
    {"gif-screen-over-budget.gif", "Gif", GifScreenOverBudget, "over the budget"},
    {"gif-frame-far-outside-its-screen.gif", "Gif", GifFrameFarOutside, "30000 pixels a side"},
    {"gif-code-table-full.gif", "Gif", GifTableFull, nullptr},
    {"gif-codes-beyond-the-table.gif", "Gif", GifCodesBeyondTheTable, "damaged GIF file"},
    {"gif-frame-cut-short.gif", "Gif", GifFrameCutShort, nullptr},
    {"gif-frame-without-data.gif", "Gif", GifFrameWithoutData, "damaged GIF file"},
};

} // namespace

std::span<const HostileFile> HostileFiles() {
    return Table;
}
