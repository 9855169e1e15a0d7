// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RowSplitter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Enough bytes that the rows are shared.
constexpr std::size_t Large = std::size_t(64) << 20;

// Counts how often each row of [begin, end) was handed out.
std::vector<int> VisitCounts(int begin, int end) {
    // Indexed by the row number itself, so the entries below begin stay unused. The size is fixed
    // here because atomics cannot be moved when a vector grows.
    std::vector<std::atomic<int>> seen(std::size_t(std::max(end, 1)));
    // The parts write to a local vector by reference, so SplitRows may return only when the last
    // one has finished.
    SplitRows(begin, end, Large, [&](int from, int to) {
        EXPECT_LE(begin, from);
        EXPECT_LT(from, to);
        EXPECT_LE(to, end);
        for (int row = from; row < to; ++row)
            ++seen[std::size_t(row)];
    });
    std::vector<int> counts;
    for (int row = begin; row < end; ++row)
        counts.push_back(seen[std::size_t(row)]);
    return counts;
}

TEST(RowSplitter, HandsOutEveryRowExactlyOnce) {
    // The empty range expects an empty list, so the callback must not run for it; 5 to 12 checks a
    // start other than zero.
    for (auto [begin, end] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{0, 2}, std::pair{5, 12},
                              std::pair{3, 1001}}) {
        EXPECT_EQ(VisitCounts(begin, end), std::vector<int>(std::size_t(end - begin), 1))
            << begin << ".." << end;
    }
}

TEST(RowSplitter, SmallWorkStaysOnTheCallingThread) {
    std::vector<std::pair<int, int>> parts;
    std::thread::id where;
    // The third argument is the amount of work in bytes; 1000 is far below Large. The callback
    // appends to a plain vector, which is sound only on one thread.
    SplitRows(0, 1000, 1000, [&](int from, int to) {
        parts.emplace_back(from, to);
        where = std::this_thread::get_id();
    });
    EXPECT_EQ(parts, (std::vector<std::pair<int, int>>{{0, 1000}}));
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST(RowSplitter, CallersOnSeveralThreadsAllFinishTheirRows) {
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&] {
            for (int round = 0; round < 50; ++round)
                if (VisitCounts(0, 97) != std::vector<int>(97, 1)) ++wrong;
        });
    // Each thread must be joined before the vector goes, as destroying a running std::thread ends
    // the program.
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(wrong, 0);
}

TEST(RowSplitter, AFailingPartIsReportedToTheCallerAndTheHelpersStayUsable) {
    EXPECT_THROW(SplitRows(0, 100, Large,
                           [](int from, int) {
                               // With helpers, the part starting at row 0 succeeds and a later one
                               // throws. With one thread there is no later part, so the first has
                               // to throw.
                               if (from > 0 || RowSplitterThreads() == 1)
                                   throw std::runtime_error("part failed");
                           }),
                 std::runtime_error);
    EXPECT_EQ(VisitCounts(0, 10), std::vector<int>(10, 1));
}

TEST(RowSplitter, AForkedChildWorksAlone) {
    ASSERT_EQ(VisitCounts(0, 10), std::vector<int>(10, 1)); // the helpers exist
    const pid_t child = fork();
    // A fork copies only the calling thread, so the child has no helpers to wait for. It leaves
    // through _exit to avoid running the remaining tests, and its exit code carries the result.
    if (child == 0) _exit(VisitCounts(0, 100) == std::vector<int>(100, 1) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Beside may wait for what own does, never the other way round: on two cores they meet; alone,
// own runs first. Either way both run once and a failure reaches the caller.
TEST(RowSplitter, RunBesideRunsBothAndBesideMayWaitForOwn) {
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "alone");
        SetRowSplitting(shared);
        std::atomic<bool> ownDone{false};
        int ownRuns = 0, besideRuns = 0;
        std::thread::id besideThread;
        RunBeside(
            [&] {
                ++ownRuns;
                ownDone = true;
                ownDone.notify_all();
            },
            [&] {
                // Returns at once if own has already set the flag, and otherwise sleeps until
                // notify_all. Running beside first on a single thread would hang here.
                ownDone.wait(false);
                ++besideRuns;
                besideThread = std::this_thread::get_id();
            });
        EXPECT_EQ(ownRuns, 1);
        EXPECT_EQ(besideRuns, 1);
        const bool alone = !shared || RowSplitterThreads() == 1;
        EXPECT_EQ(besideThread == std::this_thread::get_id(), alone);
        EXPECT_THROW(RunBeside([] {}, [] { throw std::runtime_error("beside failed"); }),
                     std::runtime_error);
    }
    // The last round switched sharing off for the whole process.
    SetRowSplitting(true);
    EXPECT_EQ(VisitCounts(0, 10), std::vector<int>(10, 1));
}

} // namespace
