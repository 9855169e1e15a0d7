// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file read through a buffer of its own, for the codecs that take files apart themselves:
// single bytes and short runs come from the buffer without a library call, long runs go
// straight into their target.

#include "FileHandle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteReader {
public:
    // Opens the file for reading; IsOpen tells whether that worked.
    explicit ByteReader(const std::string& fileName);

    bool IsOpen() const { return file_ != nullptr; }
    // Offset of the next byte from the start of the file.
    std::uint64_t Position() const { return position_; }

    // The next byte without taking it, or -1 at the end of the file. Inline, with Get, because
    // run-length and text decoders ask for every byte.
    int Peek() {
        if (next_ == end_ && !Refill()) return -1;
        return buffer_[next_];
    }
    // The next byte, taken, or -1 at the end of the file.
    int Get() {
        if (next_ == end_ && !Refill()) return -1;
        ++position_;
        return buffer_[next_++];
    }
    // Fills target with up to count bytes; returns how many came before the end of the file.
    std::size_t Read(std::uint8_t* target, std::size_t count);
    // False when the file ends before count bytes came.
    bool ReadExact(std::uint8_t* target, std::size_t count) { return Read(target, count) == count; }
    // Passes over count bytes; going beyond the end is not an error here, the next read finds it.
    bool Skip(std::uint64_t count);
    // Continues reading at offset from the start of the file.
    bool SeekTo(std::uint64_t offset);

private:
    bool Refill();

    FileHandle file_;
    std::uint64_t position_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::size_t next_ = 0; // first unread byte of buffer_
    std::size_t end_ = 0;  // end of the bytes in buffer_
};
