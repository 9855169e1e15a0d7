// SPDX-License-Identifier: GPL-3.0-or-later
// Every hostile file of the table ends as its row says, refused with its reason or read, and
// none makes its reader's library take memory its pixels do not need.

#include "support/HostileFiles.h"
#include "imagelib/Imgutils.h"
#include "support/PeakMemory.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Memory a load may take beyond the pixels of the picture it makes: what the readers promise
// for any file under 1 MB.
constexpr long MarginMiB = 64;

TEST(HostileFiles, EachEndsAsItsRowSaysWithinTheMargin) {
    RecordingMessages messages;
    TempEnvironment env;
    TImageUtils utils;
    // All made first (one is made with an encoder that takes memory of its own). The peak only
    // grows, so the files refused come first, then those that load, each allowed the largest
    // picture loaded so far beside the margin.
    std::vector<const HostileFile*> files;
    for (const HostileFile& file : HostileFiles())
        if (file.reason) files.push_back(&file);
    for (const HostileFile& file : HostileFiles())
        if (!file.reason) files.push_back(&file);
    for (const HostileFile* file : files) {
        const Bytes bytes = file->make();
        ASSERT_FALSE(bytes.empty()) << file->name;
        EXPECT_LT(bytes.size(), 1u << 20) << file->name;
        ASSERT_TRUE(WriteFileBytes(env.Folder().File(file->name), bytes));
    }
    const long before = PeakMemoryMiB();
    long pictureMiB = 0;
    for (const HostileFile* file : files) {
        SCOPED_TRACE(file->name);
        LoadResult load = utils.LoadImageFile(env.Folder().File(file->name));
        const bool loaded = bool(load);
        if (loaded)
            pictureMiB =
                std::max(pictureMiB, long(load.picture->RowBytes) * load.picture->Height >> 20);
        load.picture.reset();
        if (file->reason) {
            EXPECT_FALSE(loaded);
            EXPECT_NE(load.failure.find(file->reason), std::string::npos) << load.failure;
        } else {
            EXPECT_TRUE(loaded) << load.failure;
        }
        EXPECT_LT(PeakMemoryMiB() - before, pictureMiB + MarginMiB);
    }
}

} // namespace
