// SPDX-License-Identifier: GPL-3.0-or-later
#include "ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads what fd holds to its end; false on a read error.
bool ReadToEnd(int fd, std::vector<std::uint8_t>& bytes, std::size_t expected) {
    // A regular file is read in one piece of its size; a pipe in growing steps. A file that
    // grows or shrinks meanwhile gives what it held when it was read.
    bytes.resize(std::max<std::size_t>(expected + 1, 64 * 1024));
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) break;
        filled += std::size_t(count);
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
    const std::size_t expected =
        ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? std::size_t(status.st_size) : 0;
    source.readable_ = ReadToEnd(fd, source.owned_, expected);
    ::close(fd);
    if (!source.readable_) source.owned_.clear();
    source.bytes_ = source.owned_;
    return source;
}

ByteSource ByteSource::FromBuffer(std::span<const std::uint8_t> bytes) {
    ByteSource source;
    source.bytes_ = bytes;
    source.readable_ = true;
    return source;
}
