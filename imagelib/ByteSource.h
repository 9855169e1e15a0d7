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

class ByteSource {
public:
    // The whole file, read with read(2), so pipes work too. Readable() is false, and the source
    // empty, when it cannot be opened or read, is a device, or is larger than any picture file.
    static ByteSource FromFile(const std::string& fileName);
    // Bytes the caller keeps alive for as long as the source is read.
    static ByteSource FromBuffer(std::span<const std::uint8_t> bytes);

    ByteSource(ByteSource&&) noexcept = default;
    ByteSource& operator=(ByteSource&&) noexcept = default;

    bool Readable() const { return readable_; }
    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    const std::uint8_t* Data() const { return bytes_.data(); }
    std::size_t Size() const { return bytes_.size(); }

private:
    ByteSource() = default;

    std::vector<std::uint8_t> owned_; // a moved vector keeps its storage, so bytes_ stays valid
    std::span<const std::uint8_t> bytes_;
    bool readable_ = false;
};
