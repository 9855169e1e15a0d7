// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchStreams.h"

#include "imagelib/ByteSource.h"
#include "imagelib/PictureLimits.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Standard input is copied no further than a picture file may go: a stream one byte longer is
// refused with the limit, without filling the temporary folder's disk; one at the limit is
// copied whole.
TEST(BatchStreams, StandardInputStopsAtTheSizeOfAPictureFile) {
    TempFolder folder;
    const char* tmp = std::getenv("TMPDIR");
    const std::string oldTmp = tmp ? tmp : "";
    ::setenv("TMPDIR", folder.Path().c_str(), 1); // the copy goes into the test's folder
    SetPicturePixelBudget(1);
    const std::uint64_t limit = MaxPictureFileBytes();
    const std::string over = folder.File("over"), at = folder.File("at");
    std::ofstream(over, std::ios::binary) << std::string(limit + 1, 'x');
    std::ofstream(at, std::ios::binary) << std::string(limit, 'x');

    ASSERT_TRUE(std::freopen(over.c_str(), "rb", stdin));
    try {
        InputFile("-");
        ADD_FAILURE() << "standard input over the limit was taken";
    } catch (const WorkFailed& failure) {
        EXPECT_EQ(std::string(failure.what()), "standard input is larger than the " +
                                                   std::to_string(limit) +
                                                   " bytes a picture file may have");
    }
    ASSERT_TRUE(std::freopen(at.c_str(), "rb", stdin));
    const std::string copy = InputFile("-");
    EXPECT_EQ(std::filesystem::file_size(copy), limit);
    EXPECT_EQ(ShownName(copy), "standard input");

    EXPECT_TRUE(std::freopen("/dev/null", "rb", stdin));
    SetPicturePixelBudget(DefaultPicturePixelBudget);
    if (tmp)
        ::setenv("TMPDIR", oldTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

} // namespace
