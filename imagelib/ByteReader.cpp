// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/ByteReader.h"

#include <algorithm>
#include <cstring>

// Moves one offset over bytes held in memory; it may lie beyond their end, where Read gives 0 and
// leaves target untouched.
std::size_t ByteReader::Read(std::uint8_t* target, std::size_t count) {
    if (position_ >= bytes_.size()) return 0;
    const std::size_t done = std::min<std::size_t>(count, bytes_.size() - std::size_t(position_));
    std::memcpy(target, bytes_.data() + position_, done);
    position_ += done;
    return done;
}

bool ByteReader::Skip(std::uint64_t count) {
    // Stops at UINT64_MAX, as a wrapped sum would land back inside the bytes.
    position_ = count > UINT64_MAX - position_ ? UINT64_MAX : position_ + count;
    return true;
}

bool ByteReader::SeekTo(std::uint64_t offset) {
    position_ = offset;
    return true;
}
