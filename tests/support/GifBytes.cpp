// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/GifBytes.h"

#include <algorithm>

namespace {

// The size field of a colour table of that many bytes: 2 << field colours.
int TableField(const Bytes& table) {
    // 6 bytes are the smallest table, 2 colours. 12 bytes give 1, 15 bytes are rounded up to 2 (8
    // colours), and 7 (256 colours) is the limit.
    int field = 0;
    while ((std::size_t(6) << field) < table.size() && field < 7)
        ++field;
    return field;
}

} // namespace

Bytes GifCodes(int codeSize, const std::vector<int>& codes) {
    const int clear = 1 << codeSize;
    // The two codes after the colours are clear and end, so the first free entry is clear + 2.
    int width = codeSize + 1, next = clear + 2;
    bool first = true;
    Bytes coded;
    std::uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
        // Codes are packed from the lowest bit up. At most 7 bits are waiting here and a code has
        // at most 12, so 32 bits are enough.
        bits |= std::uint32_t(code & ((1 << width) - 1)) << count;
        count += width;
        for (; count >= 8; count -= 8, bits >>= 8)
            coded.push_back(std::uint8_t(bits));
        // The clear code itself is still written in the old width; the reset holds from the next
        // code on.
        if (code == clear) {
            width = codeSize + 1;
            next = clear + 2;
            first = true;
            continue;
        }
        // Widens as soon as the next entry no longer fits. With codeSize 2, next starts at 6; the
        // second code after a clear makes it 7 and the third 8, so the fourth is written in 4
        // bits.
        if (!first && next < 4096 && ++next == 1 << width && width < 12) ++width;
        first = false;
    }
    if (count > 0) coded.push_back(std::uint8_t(bits));
    Bytes data = {std::uint8_t(codeSize)};
    // A block's size is one byte, so 600 bytes become blocks of 255, 255 and 90; the block of size
    // 0 ends the data.
    for (std::size_t at = 0; at < coded.size(); at += 255) {
        const std::size_t size = std::min<std::size_t>(255, coded.size() - at);
        data.push_back(std::uint8_t(size));
        data.insert(data.end(), coded.begin() + std::ptrdiff_t(at),
                    coded.begin() + std::ptrdiff_t(at + size));
    }
    data.push_back(0);
    return data;
}

Bytes GifPixels(int codeSize, const std::vector<int>& indices) {
    // Indices must stay below 1 << codeSize to be read as colours.
    std::vector<int> codes = {1 << codeSize};
    codes.insert(codes.end(), indices.begin(), indices.end());
    codes.push_back((1 << codeSize) + 1);
    return GifCodes(codeSize, codes);
}

Bytes GifBytes(const GifScreen& screen, const std::vector<GifFrame>& frames,
               const Bytes& extensions) {
    Bytes b = ToBytes("GIF89a");
    AppendLittleEndian(b, std::uint64_t(screen.width), 2);
    AppendLittleEndian(b, std::uint64_t(screen.height), 2);
    // The top bit says that a colour table follows, and the low three give its size.
    b.push_back(std::uint8_t((screen.table.empty() ? 0 : 0x80) | 0x70 | TableField(screen.table)));
    b.push_back(std::uint8_t(screen.background));
    b.push_back(0);
    b.insert(b.end(), screen.table.begin(), screen.table.end());
    b.insert(b.end(), extensions.begin(), extensions.end());
    for (const GifFrame& frame : frames) {
        b.push_back(0x2c);
        for (int v : {frame.left, frame.top, frame.width, frame.height})
            AppendLittleEndian(b, std::uint64_t(v), 2);
        b.push_back(std::uint8_t((frame.table.empty() ? 0 : 0x80) | (frame.interlaced ? 0x40 : 0) |
                                 (frame.table.empty() ? 0 : TableField(frame.table))));
        b.insert(b.end(), frame.table.begin(), frame.table.end());
        b.insert(b.end(), frame.data.begin(), frame.data.end());
    }
    b.push_back(0x3b);
    return b;
}
