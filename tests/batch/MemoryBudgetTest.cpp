// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/MemoryBudget.h"
#include "batch/BatchPictures.h"
#include "batch/BatchWork.h"
#include "imagelib/PictureLimits.h"
#include "support/PictureTools.h"
#include "support/ReferencePictures.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace {

const std::int64_t Megapixel = PictureLoadBytes(1000, 1000);

// Sets the pixel budget for a test and puts the default back after it.
class PixelBudget {
public:
    explicit PixelBudget(std::int64_t pixels) { SetPicturePixelBudget(pixels); }
    ~PixelBudget() { SetPicturePixelBudget(DefaultPicturePixelBudget); }
};

} // namespace

// A job holding something never waits, even past the budget, so it cannot deadlock; a picture
// larger than the whole budget runs alone; a picture sized outside a job reserves nothing; and a
// job holds the cost of its largest picture, however often a reader checks it.
TEST(MemoryBudget, OnlyAJobHoldingNothingWaits) {
    MemoryBudget budget(Megapixel * 2);
    EXPECT_TRUE(CheckPictureLimits(1000, 1000)); // outside a job
    EXPECT_EQ(budget.MostHeld(), 0);
    budget.RunJob([] {
        EXPECT_TRUE(CheckPictureLimits(1000, 1000));
        EXPECT_TRUE(CheckPictureLimits(1000, 1000));
        EXPECT_TRUE(CheckPictureLimits(100, 100));
    });
    EXPECT_EQ(budget.MostHeld(), Megapixel);
    budget.RunJob([] { EXPECT_TRUE(CheckPictureLimits(3000, 2000)); });
    EXPECT_EQ(budget.MostHeld(), PictureLoadBytes(3000, 2000));
    // Given back at the end: another job of the largest size runs at once.
    budget.RunJob([] { EXPECT_TRUE(CheckPictureLimits(3000, 2000)); });
    // A failed job gives back what it held too.
    EXPECT_THROW(budget.RunJob([] {
        CheckPictureLimits(3000, 2000);
        throw std::runtime_error("failed");
    }),
                 std::runtime_error);
    budget.RunJob([] { EXPECT_TRUE(CheckPictureLimits(3000, 2000)); });
}

// A second job waits until the first has given back what the two would not fit in together.
TEST(MemoryBudget, AJobWaitsUntilItsPictureFits) {
    MemoryBudget budget(Megapixel * 3 / 2);
    std::atomic<bool> firstHolds{false}, secondAsks{false}, firstEnded{false};
    bool firstEndedBeforeSecondRead = false;
    std::thread first([&] {
        budget.RunJob([&] {
            CheckPictureLimits(1000, 1000);
            firstHolds = true;
            while (!secondAsks)
                std::this_thread::yield();
            firstEnded = true;
        });
    });
    std::thread second([&] {
        while (!firstHolds)
            std::this_thread::yield();
        budget.RunJob([&] {
            secondAsks = true;
            CheckPictureLimits(1000, 1000);
            firstEndedBeforeSecondRead = firstEnded;
        });
    });
    first.join();
    second.join();
    EXPECT_TRUE(firstEndedBeforeSecondRead);
    EXPECT_EQ(budget.MostHeld(), Megapixel);
}

// Many jobs of many sizes on many threads: all of them end, and never held more than the budget
// at once.
TEST(MemoryBudget, ManyThreadsStayWithinTheBudget) {
    MemoryBudget budget(Megapixel * 2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&budget, t] {
            std::mt19937 random{std::uint32_t(t)};
            for (int job = 0; job < 50; ++job) {
                const int side = 100 + int(random() % 1300);
                budget.RunJob([side] {
                    CheckPictureLimits(side, side);
                    std::this_thread::yield();
                });
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_LE(budget.MostHeld(), budget.Total());
    EXPECT_GE(budget.MostHeld(), PictureLoadBytes(1000, 1000));
}

// The batch tool's run of several pictures reads them through the budget: at a pixel budget of
// one picture, the workers read one at a time however many they are, and the pictures they
// give are those of a run on one thread.
TEST(MemoryBudget, TheWorkersOfARunShareIt) {
    const PixelBudget pixels(600 * 600);
    TempFolder folder;
    std::vector<PictureJob> jobs;
    for (int i = 0; i < 6; ++i) {
        const auto picture = MakePicture(600, 600, [i](int x, int y) {
            return Bgr{std::uint8_t(x + i), std::uint8_t(y * 3), std::uint8_t(x ^ y)};
        });
        std::string name = "p"; // built in steps: one expression trips GCC 12's -Wrestrict
        name += std::to_string(i) + ".bmp";
        name = folder.File(name);
        ASSERT_TRUE(WriteBmpFile(name, *picture));
        jobs.push_back({name, ""});
    }
    // Read alone, and placed on a screen while it loads, which reads it on a helper thread.
    const std::function<int(const std::string&)> readers[] = {
        [](const std::string& in) {
            BatchLibrary utils;
            return LoadPicture(utils, in)->Width;
        },
        [](const std::string& in) {
            BatchLibrary utils;
            return LoadComposed(utils, in, {64, 48}).picture->Width;
        },
    };
    // On one worker the helper threads are always free, so the placed picture is always read
    // on one of them.
    for (const auto& reader : readers)
        for (const int threads : {1, 6}) {
            std::atomic<int> read{0};
            const int status = RunPictureJobs("convert", jobs, threads, [&](const PictureJob& job) {
                if (reader(job.in) == 600) ++read;
            });
            EXPECT_EQ(status, 0);
            EXPECT_EQ(read, 6);
            const SharedMemory memory = LastRunMemory();
            EXPECT_EQ(memory.budget, MaxPictureBytes() + MaxDecoderBytes());
            EXPECT_EQ(memory.mostHeld, PictureLoadBytes(600, 600)) << threads << " threads";
        }
}

// A large file read whole reserves its size before its reader knows the picture: a sparse file
// of a few pixels and many bytes holds its bytes, not the little its picture costs.
TEST(MemoryBudget, AFileCountsWithItsSizeBeforeItsPictureIsKnown) {
    TempFolder folder;
    const std::string name = folder.File("padded.bmp");
    ASSERT_TRUE(WriteBmpFile(name, *MakePicture(10, 10, [](int x, int y) {
                                 return Bgr{std::uint8_t(x), std::uint8_t(y), 0};
                             })));
    const std::int64_t fileBytes = std::int64_t(80) << 20;
    std::filesystem::resize_file(name, std::uintmax_t(fileBytes));
    MemoryBudget budget(Megapixel * 10);
    budget.RunJob([&] {
        BatchLibrary utils;
        utils.LoadImageFile(name);
    });
    EXPECT_EQ(budget.MostHeld(), fileBytes);
}
