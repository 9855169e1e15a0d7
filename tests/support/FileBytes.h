// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole files as bytes or text, and the small pieces tests build files from byte by byte.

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

Bytes ToBytes(const std::string& text);
void AppendBigEndian32(Bytes& bytes, std::uint32_t value);
