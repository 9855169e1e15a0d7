// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FileBytes.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Reads and writes whole files and puts numbers into byte vectors. The Append functions grow the
// vector and leave the writing to the Put functions, and AppendPngChunk builds on them. Positions
// are not checked, so at + count must lie within the vector, and count goes up to 8.
Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Flushing before the test brings out errors of bytes still buffered; a file that did not open
    // gives false as well.
    return bool(out.flush());
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void MakeSparseFile(const std::string& path, std::uint64_t size) {
    // resize_file needs an existing file, so an empty one is made first.
    std::ofstream{path};
    std::filesystem::resize_file(path, size);
}

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

void AppendBigEndian(Bytes& bytes, std::uint64_t value, int count) {
    bytes.resize(bytes.size() + std::size_t(count));
    PutBigEndian(bytes, bytes.size() - std::size_t(count), value, count);
}

void AppendLittleEndian(Bytes& bytes, std::uint64_t value, int count) {
    bytes.resize(bytes.size() + std::size_t(count));
    PutLittleEndian(bytes, bytes.size() - std::size_t(count), value, count);
}

void PutBigEndian(Bytes& bytes, std::size_t at, std::uint64_t value, int count) {
    // The first byte takes the highest bits: 0x0102 in 2 bytes is shifted by 8 for 01, then by 0
    // for 02.
    for (int i = 0; i < count; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * (count - 1 - i)));
}

void PutLittleEndian(Bytes& bytes, std::size_t at, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

std::uint64_t BigEndianAt(const Bytes& bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[at + std::size_t(i)];
    return value;
}

std::uint64_t LittleEndianAt(const Bytes& bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    // Starts at the last byte, the most significant one: 02 01 reads as 0x0102.
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[at + std::size_t(i)];
    return value;
}

void AppendPngChunk(Bytes& file, const char* type, const Bytes& data) {
    AppendBigEndian(file, data.size(), 4);
    // The checksum covers type and data but not the length, so it starts here.
    const std::size_t start = file.size();
    file.insert(file.end(), type, type + std::strlen(type));
    file.insert(file.end(), data.begin(), data.end());
    AppendBigEndian(file, crc32(0, file.data() + start, uInt(file.size() - start)), 4);
}
