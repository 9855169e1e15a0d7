// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteReader.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
constexpr std::size_t BufferBytes = 64 * 1024;
} // namespace

ByteReader::ByteReader(const std::string& fileName) : file_(OpenFile(fileName, "rb")) {
    if (file_) buffer_.resize(BufferBytes);
}

bool ByteReader::Refill() {
    next_ = 0;
    end_ = file_ ? std::fread(buffer_.data(), 1, buffer_.size(), file_.get()) : 0;
    return end_ > 0;
}

std::size_t ByteReader::Read(std::uint8_t* target, std::size_t count) {
    const std::size_t buffered = std::min(count, end_ - next_);
    std::memcpy(target, buffer_.data() + next_, buffered);
    next_ += buffered;
    std::size_t done = buffered;
    // What the buffer lacks comes straight from the file.
    if (done < count && file_) done += std::fread(target + done, 1, count - done, file_.get());
    position_ += done;
    return done;
}

bool ByteReader::Skip(std::uint64_t count) {
    const std::size_t buffered = std::size_t(std::min<std::uint64_t>(count, end_ - next_));
    next_ += buffered;
    position_ += buffered;
    if (buffered == count) return true;
    return SeekTo(position_ + (count - buffered));
}

bool ByteReader::SeekTo(std::uint64_t offset) {
    next_ = end_ = 0;
    position_ = offset;
    return file_ && offset <= std::uint64_t(LONG_MAX) &&
           std::fseek(file_.get(), long(offset), SEEK_SET) == 0;
}
