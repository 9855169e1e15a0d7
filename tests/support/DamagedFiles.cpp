// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DamagedFiles.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Makes damaged copies of intact picture files, leaving the input as it was. The PNG functions
// find their place by walking the chunks from the end of the signature, and the TIFF one walks the
// entries of the first directory. A file without the part to be damaged throws, so that no test
// runs on an undamaged file by mistake.
constexpr std::size_t PngSignatureSize = 8;

// Where the chunk of that type starts (its length field).
std::size_t FindChunk(const Bytes& png, const std::string& type) {
    // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. An IHDR at 8
    // with 13 bytes of data puts the next chunk at 33.
    for (std::size_t at = PngSignatureSize; at + 8 <= png.size();
         at += 12 + BigEndianAt(png, at, 4))
        if (std::equal(type.begin(), type.end(), png.begin() + std::ptrdiff_t(at + 4))) return at;
    throw std::runtime_error("no " + type + " chunk");
}

} // namespace

// A keep beyond the end gives the whole file.
Bytes CutShort(const Bytes& file, std::size_t keep) {
    return Bytes(file.begin(), file.begin() + std::ptrdiff_t(std::min(keep, file.size())));
}

Bytes WithBadTextChecksum(const Bytes& png) {
    Bytes chunk;
    // The zero byte between keyword and text is added as a char, since inside a literal it would
    // end the string.
    AppendPngChunk(chunk, "tEXt", ToBytes(std::string("Comment") + '\0' + "damaged on its way"));
    chunk.back() ^= 1;
    Bytes damaged = png;
    // IHDR is the first chunk, so its length is read right after the signature.
    const std::size_t afterHeader =
        FindChunk(png, "IHDR") + 12 + BigEndianAt(png, PngSignatureSize, 4);
    damaged.insert(damaged.begin() + std::ptrdiff_t(afterHeader), chunk.begin(), chunk.end());
    return damaged;
}

Bytes WithBadImageDataChecksum(const Bytes& png) {
    Bytes damaged = png;
    const std::size_t data = FindChunk(png, "IDAT");
    // Skips length, type and data to reach the first byte of the checksum; flipping all its bits
    // is sure to change it.
    damaged[data + 8 + BigEndianAt(png, data, 4)] ^= 0xFF;
    return damaged;
}

Bytes WithoutEnd(const Bytes& png) {
    return CutShort(png, FindChunk(png, "IEND"));
}

Bytes WithStripsPastTheEnd(const Bytes& tiff) {
    constexpr std::uint32_t StripOffsets = 273, Short = 3, Past = 0x7FFFFFF0;
    if (tiff.size() < 8 || tiff[0] != 'I') throw std::runtime_error("not a little-endian TIFF");
    Bytes damaged = tiff;
    const std::size_t directory = LittleEndianAt(tiff, 4, 4);
    const std::uint32_t entries = LittleEndianAt(tiff, directory, 2);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * std::size_t(i);
        if (LittleEndianAt(tiff, entry, 2) != StripOffsets) continue;
        const int size = LittleEndianAt(tiff, entry + 2, 2) == Short ? 2 : 4;
        const std::uint32_t count = LittleEndianAt(tiff, entry + 4, 4);
        // With one strip, the second half would be the whole picture.
        if (count < 2) throw std::runtime_error("one strip only");
        const std::size_t offsets = LittleEndianAt(tiff, entry + 8, 4);
        // Of 5 strips, 2 to 4 are changed and 0 and 1 stay readable.
        for (std::uint32_t strip = count / 2; strip < count; ++strip)
            PutLittleEndian(damaged, offsets + std::size_t(strip) * std::size_t(size), Past, size);
        return damaged;
    }
    throw std::runtime_error("no strip offsets");
}
