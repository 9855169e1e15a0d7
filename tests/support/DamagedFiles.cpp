// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DamagedFiles.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t PngSignatureSize = 8;

std::uint32_t BigEndian32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

void StoreBigEndian32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(value >> (24 - 8 * i));
}

std::uint32_t LittleEndian(const Bytes& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + std::size_t(i)];
    return value;
}

// Where the chunk of that type starts (its length field).
std::size_t FindChunk(const Bytes& png, const std::string& type) {
    for (std::size_t at = PngSignatureSize; at + 8 <= png.size(); at += 12 + BigEndian32(png, at))
        if (std::equal(type.begin(), type.end(), png.begin() + std::ptrdiff_t(at + 4))) return at;
    throw std::runtime_error("no " + type + " chunk");
}

} // namespace

Bytes CutShort(const Bytes& file, std::size_t keep) {
    return Bytes(file.begin(), file.begin() + std::ptrdiff_t(std::min(keep, file.size())));
}

Bytes WithBadTextChecksum(const Bytes& png) {
    const std::string text = std::string("tEXtComment") + '\0' + "damaged on its way";
    // Length, type and text, checksum.
    Bytes chunk(4 + text.size() + 4);
    StoreBigEndian32(chunk.data(), std::uint32_t(text.size() - 4));
    std::copy(text.begin(), text.end(), chunk.begin() + 4);
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size()));
    StoreBigEndian32(chunk.data() + 4 + text.size(), std::uint32_t(crc) ^ 1);
    Bytes damaged = png;
    const std::size_t afterHeader =
        FindChunk(png, "IHDR") + 12 + BigEndian32(png, PngSignatureSize);
    damaged.insert(damaged.begin() + std::ptrdiff_t(afterHeader), chunk.begin(), chunk.end());
    return damaged;
}

Bytes WithBadImageDataChecksum(const Bytes& png) {
    Bytes damaged = png;
    const std::size_t data = FindChunk(png, "IDAT");
    damaged[data + 8 + BigEndian32(png, data)] ^= 0xFF;
    return damaged;
}

Bytes WithoutEnd(const Bytes& png) {
    return CutShort(png, FindChunk(png, "IEND"));
}

Bytes WithStripsPastTheEnd(const Bytes& tiff) {
    constexpr std::uint32_t StripOffsets = 273, Short = 3, Past = 0x7FFFFFF0;
    if (tiff.size() < 8 || tiff[0] != 'I') throw std::runtime_error("not a little-endian TIFF");
    Bytes damaged = tiff;
    const std::size_t directory = LittleEndian(tiff, 4, 4);
    const std::uint32_t entries = LittleEndian(tiff, directory, 2);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * std::size_t(i);
        if (LittleEndian(tiff, entry, 2) != StripOffsets) continue;
        const int size = LittleEndian(tiff, entry + 2, 2) == Short ? 2 : 4;
        const std::uint32_t count = LittleEndian(tiff, entry + 4, 4);
        if (count < 2) throw std::runtime_error("one strip only");
        const std::size_t offsets = LittleEndian(tiff, entry + 8, 4);
        for (std::uint32_t strip = count / 2; strip < count; ++strip)
            for (int b = 0; b < size; ++b)
                damaged[offsets + std::size_t(strip) * std::size_t(size) + std::size_t(b)] =
                    std::uint8_t(Past >> (8 * b));
        return damaged;
    }
    throw std::runtime_error("no strip offsets");
}
