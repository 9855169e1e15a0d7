// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of one picture, as every reader takes them: a file read once, or bytes already in
// memory. A load reads its file into one of these once; telling the format by content, reading
// and explaining a failure all look at the same bytes.
//
// A file is read into memory rather than mapped: a mapped file that another process cuts short
// while it is being decoded kills the reader with SIGBUS, and a picture file is small beside the
// picture it decodes to.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The largest file a picture within the limits needs: a plain-text pixmap spends four bytes on
// a sample. A larger one is refused by its size, before a byte of it is read.
std::uint64_t MaxPictureFileBytes();
// "the N MiB a picture file may have", for messages about what is larger.
std::string PictureFileLimitText();

class ByteSource {
public:
    // The whole of a regular file, read with read(2). Only a regular file is read: a pipe may
    // never end or never start (opening one waits for its writer), a device may never end
    // (/dev/zero), and opening some devices does something. Readable() is false, the source
    // empty and Failure() the reason ("permission denied", "not a regular file (a pipe)") when
    // the file cannot be opened or read, is no regular file, or is larger than any picture file.
    static ByteSource FromFile(const std::string& fileName);
    // Bytes the caller keeps alive for as long as the source is read.
    static ByteSource FromBuffer(std::span<const std::uint8_t> bytes);

    ByteSource(ByteSource&&) noexcept = default;
    ByteSource& operator=(ByteSource&&) noexcept = default;

    bool Readable() const { return readable_; }
    // Why the file was not read; empty when it was.
    const std::string& Failure() const { return failure_; }
    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    const std::uint8_t* Data() const { return bytes_.data(); }
    std::size_t Size() const { return bytes_.size(); }

private:
    ByteSource() = default;

    std::vector<std::uint8_t> owned_; // a moved vector keeps its storage, so bytes_ stays valid
    std::span<const std::uint8_t> bytes_;
    bool readable_ = false;
    std::string failure_;
};
