// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/ByteReader.h"

#include "support/FileBytes.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Every way of reading, over a file of many bytes: single bytes, runs, skips and seeks.
TEST(ByteReader, EveryWayOfReadingGivesTheFilesBytesInOrder) {
    TempFolder folder;
    const std::string path = folder.File("bytes");
    std::vector<std::uint8_t> bytes(200000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 7 + i / 251);
    ASSERT_TRUE(WriteFileBytes(path, bytes));

    const ByteSource source = ByteSource::FromFile(path);
    ByteReader in(source);
    ASSERT_TRUE(in.IsOpen());
    EXPECT_EQ(in.Peek(), bytes[0]);
    EXPECT_EQ(in.Get(), bytes[0]);
    // A run that starts in the buffer and ends beyond it.
    std::vector<std::uint8_t> run(70000);
    ASSERT_TRUE(in.ReadExact(run.data(), run.size()));
    EXPECT_TRUE(std::equal(run.begin(), run.end(), bytes.begin() + 1));
    EXPECT_EQ(in.Position(), 70001u);
    EXPECT_EQ(in.Get(), bytes[70001]);
    // A skip within the buffer, then one far beyond it.
    ASSERT_TRUE(in.Skip(10));
    EXPECT_EQ(in.Get(), bytes[70012]);
    ASSERT_TRUE(in.Skip(100000));
    EXPECT_EQ(in.Position(), 170013u);
    EXPECT_EQ(in.Get(), bytes[170013]);
    // Back to an earlier place.
    ASSERT_TRUE(in.SeekTo(5));
    EXPECT_EQ(in.Get(), bytes[5]);
    // The end: a short read says how many bytes came, then nothing more comes.
    ASSERT_TRUE(in.SeekTo(bytes.size() - 3));
    std::uint8_t tail[8] = {};
    EXPECT_EQ(in.Read(tail, sizeof tail), 3u);
    EXPECT_EQ(tail[2], bytes.back());
    EXPECT_EQ(in.Peek(), -1);
    EXPECT_EQ(in.Get(), -1);
    EXPECT_FALSE(in.ReadExact(tail, 1));
}

TEST(ByteReader, AMissingFileIsNotOpen) {
    TempFolder folder;
    const ByteSource source = ByteSource::FromFile(folder.File("missing"));
    ByteReader in(source);
    EXPECT_FALSE(in.IsOpen());
    EXPECT_EQ(in.Get(), -1);
}

} // namespace
