// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/ByteSource.h"

#include "imagelib/PictureLimits.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No picture within the limits needs a larger file (a plain-text pixmap spends four bytes on a
// sample); a larger one is not read.
std::uint64_t MaxFileBytes() {
    return 4 * std::uint64_t(MaxPictureBytes());
}
// A pipe must be held whole before its size is known, so it gets less: as much as the largest
// picture.
std::uint64_t MaxStreamBytes() {
    return std::uint64_t(MaxPictureBytes());
}

// Reads until count bytes came or fd ends; how many came, or -1 on a read error.
ssize_t Fill(int fd, std::uint8_t* target, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::read(fd, target + filled, count - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        filled += std::size_t(got);
    }
    return ssize_t(filled);
}

// A regular file as long as it was when opened: one that grows meanwhile gives what it held
// then, one cut short what is left.
bool ReadFile(int fd, std::uint64_t size, std::vector<std::uint8_t>& bytes) {
    if (size > MaxFileBytes()) return false;
    bytes.resize(std::size_t(size));
    const ssize_t filled = Fill(fd, bytes.data(), bytes.size());
    if (filled < 0) return false;
    bytes.resize(std::size_t(filled));
    return true;
}

// A pipe, to its end; false when it brings more than MaxStreamBytes.
bool ReadStream(int fd, std::vector<std::uint8_t>& bytes) {
    std::size_t filled = 0;
    for (;;) {
        bytes.resize(std::size_t(std::min<std::uint64_t>(
            std::max<std::size_t>(2 * filled, 64 * 1024), MaxStreamBytes() + 1)));
        const ssize_t got = Fill(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) return false;
        filled += std::size_t(got);
        if (filled < bytes.size()) break;
        if (filled > MaxStreamBytes()) return false;
    }
    bytes.resize(filled);
    return true;
}

} // namespace

ByteSource ByteSource::FromFile(const std::string& fileName) {
    ByteSource source;
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return source;
    struct stat status {};
    const bool known = ::fstat(fd, &status) == 0;
    try {
        // Devices are no picture files, and some never end (/dev/zero).
        if (known && S_ISREG(status.st_mode))
            source.readable_ = ReadFile(fd, std::uint64_t(status.st_size), source.owned_);
        else if (known && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)))
            source.readable_ = ReadStream(fd, source.owned_);
    } catch (const std::bad_alloc&) {
        source.readable_ = false;
    } catch (const std::length_error&) {
        source.readable_ = false;
    }
    ::close(fd);
    if (!source.readable_) source.owned_ = {};
    source.bytes_ = source.owned_;
    return source;
}

ByteSource ByteSource::FromBuffer(std::span<const std::uint8_t> bytes) {
    ByteSource source;
    source.bytes_ = bytes;
    source.readable_ = true;
    return source;
}
