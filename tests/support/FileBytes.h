// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole files as bytes or text, and the pieces tests build and patch files with byte by byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The file's bytes; none when it cannot be read.
Bytes ReadFileBytes(const std::string& path);
// Replaces the file; false when it cannot be written.
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
// The file's bytes as a string, to search or compare; "" when it cannot be read.
std::string FileText(const std::string& path);

// A file of size bytes that takes no room on the disk.
void MakeSparseFile(const std::string& path, std::uint64_t size);

Bytes ToBytes(const std::string& text);

// Numbers of count bytes, the most significant byte first (big-endian) or last (little-endian):
// appended, written over the bytes from at on, or read from there.
void AppendBigEndian(Bytes& bytes, std::uint64_t value, int count);
void AppendLittleEndian(Bytes& bytes, std::uint64_t value, int count);
void PutBigEndian(Bytes& bytes, std::size_t at, std::uint64_t value, int count);
void PutLittleEndian(Bytes& bytes, std::size_t at, std::uint64_t value, int count);
std::uint64_t BigEndianAt(const Bytes& bytes, std::size_t at, int count);
std::uint64_t LittleEndianAt(const Bytes& bytes, std::size_t at, int count);

// A PNG chunk: the length of data, the four letters of type, data and the checksum of both.
void AppendPngChunk(Bytes& file, const char* type, const Bytes& data);
