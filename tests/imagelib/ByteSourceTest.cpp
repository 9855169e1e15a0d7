// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/ByteSource.h"

#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <thread>
#include <vector>

namespace {

std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(i * 7 + i / 251);
    return bytes;
}

bool Holds(const ByteSource& source, const std::vector<std::uint8_t>& bytes) {
    return source.Readable() && std::ranges::equal(source.Bytes(), bytes);
}

// A file and a pipe, each larger than one read of a pipe, come whole; bytes in memory are read
// where they lie.
TEST(ByteSource, FilesPipesAndBuffersGiveTheirBytes) {
    TempFolder folder;
    const std::vector<std::uint8_t> bytes = Pattern(200000);
    const std::string path = folder.File("bytes");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_TRUE(Holds(ByteSource::FromFile(path), bytes));

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(ends[1]);
    });
    const ByteSource piped = ByteSource::FromFile("/dev/fd/" + std::to_string(ends[0]));
    writer.join();
    ::close(ends[0]);
    EXPECT_TRUE(Holds(piped, bytes));

    const ByteSource buffer = ByteSource::FromBuffer(bytes);
    EXPECT_TRUE(Holds(buffer, bytes));
    EXPECT_EQ(buffer.Data(), bytes.data());
}

// What is no picture file is not read: a missing file, a folder, a device that never ends.
TEST(ByteSource, WhatCannotBeReadIsEmpty) {
    TempFolder folder;
    for (const std::string& path :
         {folder.File("missing"), folder.Path(), std::string("/dev/zero")}) {
        const ByteSource source = ByteSource::FromFile(path);
        EXPECT_FALSE(source.Readable()) << path;
        EXPECT_EQ(source.Size(), 0u) << path;
    }
}

} // namespace
