// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Little-endian integers in file headers.

#include <cstdint>

// Reads and writes integers byte by byte, lowest first, so neither the machine's byte order nor
// the alignment of p matters.
inline std::uint16_t GetLE16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}
inline std::uint32_t GetLE32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
// Drops the bits above 16, which PutLE32 relies on.
inline void PutLE16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
inline void PutLE32(std::uint8_t* p, std::uint32_t v) {
    PutLE16(p, v);
    PutLE16(p + 2, v >> 16);
}
