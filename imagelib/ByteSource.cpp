// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/ByteSource.h"

#include "imagelib/PictureLimits.h"
#include "imagelib/WriteFailure.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t MiB = std::uint64_t(1) << 20;
// Files up to this size are read without reserving memory for them first.
constexpr std::uint64_t UnreservedFileBytes = 64 * MiB;

// What the system says, with the message the program has always given for a missing file.
std::string ReasonOf(int error) {
    return error == ENOENT || error == ENOTDIR ? "no such file" : ErrorText(error);
}

// Why a file of this kind is not read; empty for a regular file.
std::string RefusalOf(const struct stat& status) {
    const mode_t mode = status.st_mode;
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "is a folder";
    const char* kind = S_ISFIFO(mode)   ? "a pipe"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                                        : "of an unknown kind";
    return std::string("not a regular file (") + kind + ")";
}

// In MiB, rounded up for a size and down for a limit, so that a size over its limit always
// shows larger; in bytes where the limit is under a MiB (a tiny pixel budget).
std::string SizeText(std::uint64_t bytes, bool roundUp) {
    if (MaxPictureFileBytes() < MiB) return std::to_string(bytes) + " bytes";
    return std::to_string((bytes + (roundUp ? MiB - 1 : 0)) / MiB) + " MiB";
}

std::string TooLarge(std::uint64_t bytes) {
    return "a file of " + SizeText(bytes, true) + ", larger than " + PictureFileLimitText();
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
// then, one cut short what is left. The reason when it cannot be read, else empty.
std::string ReadFile(int fd, std::uint64_t size, std::vector<std::uint8_t>& bytes) {
    // Its size alone refuses a huge or sparse file, which would otherwise be read whole.
    if (size > MaxPictureFileBytes()) return TooLarge(size);
    // Workers sharing a memory budget wait here until a large file fits beside theirs. A file of
    // a size pictures commonly have is left to the reservation of its picture, which follows
    // and is mostly larger: reserved first, it would let the job go past the waiting.
    if (size > UnreservedFileBytes) ReservePictureMemory(std::int64_t(size));
    try {
        bytes.resize(std::size_t(size));
    } catch (const std::bad_alloc&) {
        return "not enough memory to read its " + SizeText(size, true);
    } catch (const std::length_error&) {
        return TooLarge(size);
    }
    const ssize_t filled = Fill(fd, bytes.data(), bytes.size());
    if (filled < 0) return ReasonOf(errno);
    bytes.resize(std::size_t(filled));
    return {};
}

// Opens a regular file for reading; -1 with the reason otherwise. The kind is looked at before
// opening, so no device is ever opened; and, since the name may be given another file between
// the look and the open, again on what was opened. The open does not wait for a pipe's writer,
// and no terminal becomes the program's.
int OpenRegularFile(const std::string& fileName, std::string& failure, std::uint64_t& size) {
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0) {
        failure = ReasonOf(errno);
        return -1;
    }
    failure = RefusalOf(status);
    if (!failure.empty()) return -1;
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        failure = ReasonOf(errno);
        return -1;
    }
    if (::fstat(fd, &status) != 0)
        failure = ReasonOf(errno);
    else
        failure = RefusalOf(status);
    // Reading a regular file never waits anyway; the flag goes so that it reads as any file.
    const int flags = ::fcntl(fd, F_GETFL);
    if (failure.empty() && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        failure = ReasonOf(errno);
    if (!failure.empty()) {
        ::close(fd);
        return -1;
    }
    size = std::uint64_t(status.st_size);
    return fd;
}

} // namespace

std::uint64_t MaxPictureFileBytes() {
    return 4 * std::uint64_t(MaxPictureBytes());
}

std::string PictureFileLimitText() {
    return "the " + SizeText(MaxPictureFileBytes(), false) + " a picture file may have";
}

ByteSource ByteSource::FromFile(const std::string& fileName) {
    ByteSource source;
    std::uint64_t size = 0;
    const int fd = OpenRegularFile(fileName, source.failure_, size);
    if (fd >= 0) {
        source.failure_ = ReadFile(fd, size, source.owned_);
        ::close(fd);
    }
    source.readable_ = source.failure_.empty();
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
