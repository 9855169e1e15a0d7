// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A byte source read from the front, for the codecs that take files apart themselves: single
// bytes, runs, skips and seeks, each telling where the bytes end.

#include "imagelib/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <span>

class ByteReader {
public:
    // Reads source, which must outlive the reader.
    explicit ByteReader(const ByteSource& source)
        : bytes_(source.Bytes()), readable_(source.Readable()) {}
    ByteReader(ByteSource&&) = delete;

    // False when the source's file could not be read.
    bool IsOpen() const { return readable_; }
    // Offset of the next byte from the start of the file.
    std::uint64_t Position() const { return position_; }

    // The next byte without taking it, or -1 at the end of the file.
    int Peek() const { return position_ < bytes_.size() ? bytes_[std::size_t(position_)] : -1; }
    // The next byte, taken, or -1 at the end of the file.
    int Get() {
        if (position_ >= bytes_.size()) return -1;
        return bytes_[std::size_t(position_++)];
    }
    // Fills target with up to count bytes; returns how many came before the end of the file.
    std::size_t Read(std::uint8_t* target, std::size_t count);
    // False when the file ends before count bytes came.
    bool ReadExact(std::uint8_t* target, std::size_t count) { return Read(target, count) == count; }
    // Passes over count bytes; going beyond the end is not an error here, the next read finds
    // it, so this is always true.
    bool Skip(std::uint64_t count);
    // Continues reading at offset from the start of the file; as Skip, always true.
    bool SeekTo(std::uint64_t offset);

private:
    std::span<const std::uint8_t> bytes_;
    bool readable_;
    std::uint64_t position_ = 0;
};
