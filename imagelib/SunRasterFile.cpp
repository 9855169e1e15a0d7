// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/SunRasterFile.h"

#include "imagelib/ByteReader.h"
#include "imagelib/FileHandle.h"
#include "imagelib/PictureLimits.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {
constexpr const char* SunRasterExtensions[] = {".ras"};
constexpr const char* SunRasterMimeTypes[] = {"image/x-cmu-raster"};
constexpr std::uint8_t SunRasterMagic[] = {0x59, 0xa6, 0x6a, 0x95};
} // namespace

const FormatIdentity SunRasterIdentity{
    .extensions = SunRasterExtensions, .magic = SunRasterMagic, .mimeTypes = SunRasterMimeTypes};

namespace {

// The header: eight big-endian 32-bit fields at these offsets.
enum HeaderOffset {
    Magic = 0,
    Width = 4,
    Height = 8,
    Depth = 12,
    Length = 16,
    Type = 20,
    MapType = 24,
    MapLength = 28,
    HeaderSize = 32
};

enum RasterType : std::uint32_t { OldType = 0, Standard = 1, ByteEncoded = 2, RgbOrder = 3 };
enum MapKind : std::uint32_t { NoMap = 0, RgbMap = 1, RawMap = 2 };

constexpr std::uint8_t RunEscape = 0x80;
// The longest run, "escape, 255, value", gives 256 bytes from 3.
constexpr std::uint64_t LongestRun = 256;
constexpr std::uint64_t RunCodeSize = 3;

std::uint32_t GetBigEndian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void PutBigEndian(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

struct SunHeader {
    std::uint32_t width, height, depth, type, mapType, mapLength;
};

// Hands out the picture data row by row, unpacking runs for the encoded type. Runs may cross
// row ends; a run that reaches past the last row is cut off there.
class RowSource {
public:
    RowSource(ByteReader& in, bool encoded, std::vector<std::uint8_t> packed)
        : in_(in), encoded_(encoded), packed_(std::move(packed)) {}

    bool Read(std::uint8_t* row, std::size_t size) {
        if (!encoded_) return in_.ReadExact(row, size);
        std::size_t filled = 0;
        while (filled < size) {
            if (runLeft_ > 0) {
                const std::size_t n = std::min(runLeft_, size - filled);
                std::memset(row + filled, runValue_, n);
                filled += n;
                runLeft_ -= n;
                continue;
            }
            if (next_ >= packed_.size()) return false;
            const std::uint8_t b = packed_[next_++];
            if (b != RunEscape) {
                row[filled++] = b;
                continue;
            }
            if (next_ >= packed_.size()) return false;
            const std::uint8_t count = packed_[next_++];
            if (count == 0) {
                row[filled++] = RunEscape;
                continue;
            }
            if (next_ >= packed_.size()) return false;
            runValue_ = packed_[next_++];
            runLeft_ = std::size_t(count) + 1;
        }
        return true;
    }

private:
    ByteReader& in_;
    bool encoded_;
    std::vector<std::uint8_t> packed_;
    std::size_t next_ = 0;
    std::size_t runLeft_ = 0;
    std::uint8_t runValue_ = 0;
};

bool ReadHeader(ByteReader& in, SunHeader& header) {
    std::uint8_t h[HeaderSize];
    if (!in.ReadExact(h, HeaderSize) || !ShowsFormat(SunRasterIdentity, h)) return false;
    header = {GetBigEndian(h + Width), GetBigEndian(h + Height),  GetBigEndian(h + Depth),
              GetBigEndian(h + Type),  GetBigEndian(h + MapType), GetBigEndian(h + MapLength)};
    return header.width > 0 && header.height > 0 &&
           (header.depth == 1 || header.depth == 8 || header.depth == 24 || header.depth == 32) &&
           header.type <= RgbOrder && header.mapType <= RawMap;
}

// The colours of the pixel values of a 1- or 8-bit picture, as blue, green, red: its RGB map
// (entries it lacks are black) or, without a map, white and black for 1 bit (a set bit is
// black) and grey levels for 8 bits. Pictures of other depths skip their map.
bool ReadColourMap(ByteReader& in, const SunHeader& header, std::uint64_t remaining,
                   std::array<std::uint8_t, 256 * 3>& colours) {
    if (header.mapLength > remaining) return false;
    const bool indexed = header.depth == 1 || header.depth == 8;
    if (!indexed || header.mapType != RgbMap || header.mapLength == 0) {
        if (header.depth == 1) {
            colours.fill(0);
            colours[0] = colours[1] = colours[2] = 255;
        } else {
            for (int i = 0; i < 256; ++i)
                colours[3 * i] = colours[3 * i + 1] = colours[3 * i + 2] = std::uint8_t(i);
        }
        return in.Skip(header.mapLength);
    }
    const std::uint32_t entries = header.mapLength / 3;
    if (header.mapLength % 3 != 0 || entries > 256) return false;
    std::uint8_t map[256 * 3];
    if (!in.ReadExact(map, header.mapLength)) return false;
    colours.fill(0);
    for (std::uint32_t i = 0; i < entries; ++i) {
        colours[3 * i] = map[2 * entries + i];
        colours[3 * i + 1] = map[entries + i];
        colours[3 * i + 2] = map[i];
    }
    return true;
}

bool DecodeSunRaster(ByteReader& in, std::uint64_t fileSize, TImageDef* image) {
    SunHeader header;
    if (!ReadHeader(in, header) || !CheckPictureLimits(header.width, header.height)) return false;
    std::array<std::uint8_t, 256 * 3> colours;
    if (!ReadColourMap(in, header, fileSize - HeaderSize, colours)) return false;

    const int width = int(header.width);
    const int bytesPerPixel = int(header.depth / 8);
    // Rows are padded to a multiple of 16 bits.
    const std::size_t stride = (std::size_t(width) * header.depth + 15) / 16 * 2;
    const std::uint64_t dataSize = std::uint64_t(stride) * header.height;
    const std::uint64_t remaining = fileSize - HeaderSize - header.mapLength;
    const bool encoded = header.type == ByteEncoded;
    std::vector<std::uint8_t> packed;
    if (encoded) {
        if (remaining * LongestRun < dataSize * RunCodeSize) return false;
        // Even literal escapes, the worst case, take no more than two bytes per data byte.
        packed.resize(std::min(remaining, dataSize * 2));
        if (!in.ReadExact(packed.data(), packed.size())) return false;
    } else if (remaining < dataSize) {
        return false;
    }
    RowSource source(in, encoded, std::move(packed));
    std::vector<std::uint8_t> row(stride);
    if (!image->SetSize(width, int(header.height))) return false;

    // Offsets of the three colours within a pixel: blue, green, red in standard order, red,
    // green, blue in RGB order, after the pad byte of 32-bit pixels.
    const int pad = bytesPerPixel == 4 ? 1 : 0;
    const bool rgbOrder = header.type == RgbOrder;
    const int blue = pad + (rgbOrder ? 2 : 0), green = pad + 1, red = pad + (rgbOrder ? 0 : 2);
    for (int y = 0; y < image->Height; ++y) {
        if (!source.Read(row.data(), stride)) return false;
        std::uint8_t* target = image->Row(y);
        if (header.depth == 1) {
            // Eight pixels a byte, the first in the top bit.
            for (int x = 0; x < width; ++x, target += 3) {
                const std::uint8_t* colour = colours.data() + 3 * ((row[x / 8] >> (7 - x % 8)) & 1);
                target[0] = colour[0];
                target[1] = colour[1];
                target[2] = colour[2];
            }
        } else if (bytesPerPixel == 1) {
            for (int x = 0; x < width; ++x, target += 3) {
                const std::uint8_t* colour = colours.data() + 3 * row[x];
                target[0] = colour[0];
                target[1] = colour[1];
                target[2] = colour[2];
            }
        } else {
            const std::uint8_t* pixel = row.data();
            for (int x = 0; x < width; ++x, pixel += bytesPerPixel, target += 3) {
                target[0] = pixel[blue];
                target[1] = pixel[green];
                target[2] = pixel[red];
            }
        }
    }
    return true;
}

} // namespace

ReadOutcome ReadSunRasterFile(const ByteSource& source, TImageDef& image, const ReadRequest&) {
    if (!source.Readable() || source.Size() < HeaderSize) return {};
    ByteReader in(source);
    return {DecodeSunRaster(in, source.Size(), &image)};
}

bool WriteSunRasterFile(const std::string& fileName, const TImageDef& image, const WriteSettings&) {
    if (!image.Bits) return false;
    FileHandle file = OpenFile(fileName, "wb");
    if (!file) return false;
    const std::size_t pixelBytes = std::size_t(image.Width) * 3;
    const std::size_t stride = (pixelBytes + 1) & ~std::size_t(1);
    std::uint8_t header[HeaderSize] = {};
    std::copy(std::begin(SunRasterMagic), std::end(SunRasterMagic), header + Magic);
    PutBigEndian(header + Width, std::uint32_t(image.Width));
    PutBigEndian(header + Height, std::uint32_t(image.Height));
    PutBigEndian(header + Depth, 24);
    PutBigEndian(header + Length, std::uint32_t(stride * std::size_t(image.Height)));
    PutBigEndian(header + Type, Standard);
    PutBigEndian(header + MapType, NoMap);
    bool ok = std::fwrite(header, 1, HeaderSize, file.get()) == HeaderSize;
    // The picture's rows are blue, green, red already; the pad byte stays zero.
    std::vector<std::uint8_t> line(stride, 0);
    for (int y = 0; y < image.Height && ok; ++y) {
        std::memcpy(line.data(), image.Row(y), pixelBytes);
        ok = std::fwrite(line.data(), 1, stride, file.get()) == stride;
    }
    return CloseFile(file) && ok;
}
