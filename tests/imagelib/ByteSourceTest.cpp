// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/ByteSource.h"

#include "imagelib/PictureLimits.h"
#include "support/FileBytes.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// A file comes whole; bytes in memory are read where they lie.
TEST(ByteSource, FilesAndBuffersGiveTheirBytes) {
    TempFolder folder;
    const std::vector<std::uint8_t> bytes = Pattern(200000);
    const std::string path = folder.File("bytes");
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    const ByteSource file = ByteSource::FromFile(path);
    EXPECT_TRUE(Holds(file, bytes));
    EXPECT_EQ(file.Failure(), "");

    const ByteSource buffer = ByteSource::FromBuffer(bytes);
    EXPECT_TRUE(Holds(buffer, bytes));
    EXPECT_EQ(buffer.Data(), bytes.data());
}

// What is no regular file is refused at once, with its reason, and nothing is read: a named
// pipe nobody writes (opening it used to wait for a writer for ever), a pipe whose writer never
// ends, a device that never ends, a socket, a folder, a link that leads round in a circle.
TEST(ByteSource, WhatIsNoRegularFileIsRefusedAtOnceWithItsReason) {
    TempFolder folder;
    const std::string fifo = folder.File("fifo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "\x89PNG", 4), 4); // the writer stays open

    const std::string socketPath = folder.File("socket.png");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    std::filesystem::create_symlink("loop-b", folder.File("loop-a"));
    std::filesystem::create_symlink("loop-a", folder.File("loop-b"));
    const std::string locked = folder.File("locked.png");
    std::ofstream(locked) << "a picture nobody may read";
    std::filesystem::permissions(locked, std::filesystem::perms::none);

    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases = {
        {folder.File("missing.png"), "no such file"},
        {folder.File("missing/in.png"), "no such file"},
        {folder.Path(), "is a folder"},
        {"/dev/zero", "not a regular file (a character device)"},
        {fifo, "not a regular file (a pipe)"},
        {"/dev/fd/" + std::to_string(ends[0]), "not a regular file (a pipe)"},
        {socketPath, "not a regular file (a socket)"},
        {folder.File("loop-a"), "too many levels of symbolic links"},
    };
    // Root reads every file whatever its permissions.
    if (geteuid() != 0) cases.push_back({locked, "permission denied"});
    for (const Case& c : cases) {
        const ByteSource source = ByteSource::FromFile(c.path);
        EXPECT_FALSE(source.Readable()) << c.path;
        EXPECT_EQ(source.Size(), 0u) << c.path;
        EXPECT_EQ(source.Failure(), c.reason) << c.path;
    }
    ::close(ends[0]);
    ::close(ends[1]);
    ::close(listening);
}

// A file larger than any picture within the budget needs is refused by its size before a byte
// is read, so a huge sparse file costs neither memory nor time; one at the limit is read.
TEST(ByteSource, AFileLargerThanAnyPictureNeedsIsRefusedByItsSize) {
    TempFolder folder;
    struct Case {
        std::int64_t budget;
        std::string reason; // for a file one byte over the limit
    };
    SetPicturePixelBudget(1);
    const std::uint64_t tinyLimit = MaxPictureFileBytes();
    const Case cases[] = {
        {1, "a file of " + std::to_string(tinyLimit + 1) + " bytes, larger than the " +
                std::to_string(tinyLimit) + " bytes a picture file may have"},
        {std::int64_t(1) << 20, "a file of 13 MiB, larger than the 12 MiB a picture file may have"},
    };
    for (const Case& c : cases) {
        SetPicturePixelBudget(c.budget);
        const std::string path = folder.File("sparse.ppm");
        MakeSparseFile(path, MaxPictureFileBytes() + 1);
        const ByteSource over = ByteSource::FromFile(path);
        EXPECT_FALSE(over.Readable()) << c.budget;
        EXPECT_EQ(over.Failure(), c.reason);
        MakeSparseFile(path, MaxPictureFileBytes());
        const ByteSource at = ByteSource::FromFile(path);
        EXPECT_TRUE(at.Readable()) << c.budget;
        EXPECT_EQ(at.Size(), MaxPictureFileBytes());
    }
    SetPicturePixelBudget(DefaultPicturePixelBudget);
    // Far beyond the default limit, as a sparse file of a few GiB is.
    MakeSparseFile(folder.File("huge.ppm"), std::uint64_t(1) << 40);
    EXPECT_EQ(
        ByteSource::FromFile(folder.File("huge.ppm")).Failure().rfind("a file of 1048576 MiB", 0),
        0u);
}

} // namespace
