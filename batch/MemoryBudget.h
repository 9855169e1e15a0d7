// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory the batch tool's workers share. Every picture a job reads reserves its load cost
// (PictureLoadBytes) as its reader sizes it, and the job holds the cost of its largest picture
// until it ends (a reader that checks a size twice, or a stencil beside the picture, adds nothing
// beyond it). A job that holds nothing yet waits there while its picture would take the others
// past the budget. So -j never multiplies the peak of a load: at most the budget is held at once,
// plus what jobs already holding go on to read beyond their first picture.
//
// No deadlock: only a job holding nothing waits, and only while some other job holds something;
// such a job never waits, so it ends and lets the waiters go. A single picture larger than the
// budget runs when nothing else is held.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

struct WorkOwner;

class MemoryBudget {
public:
    // total bytes; while the budget lives, the pictures of its jobs reserve from it.
    explicit MemoryBudget(std::int64_t total);
    ~MemoryBudget();
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Runs job on the calling thread as one job of the budget (the helper threads it hands work
    // to count for it too); what it reserved is given back when it returns or throws.
    void RunJob(const std::function<void()>& job);

    std::int64_t Total() const { return total_; }
    // The most the jobs held at once so far.
    std::int64_t MostHeld() const;

    // Reserves bytes for the job owner stands for, which then holds at least that much; waits
    // while the budget lacks room and owner holds nothing.
    void Reserve(WorkOwner& owner, std::int64_t bytes);

private:
    void Release(WorkOwner& owner);

    const std::int64_t total_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::int64_t held_ = 0;     // by every job, under mutex_
    std::int64_t mostHeld_ = 0; // under mutex_
};

// The budget the workers of one run share: room for the largest picture the pixel budget
// allows and its decoder's working memory, so that such a picture always runs and smaller ones
// run together while they fit.
std::int64_t WorkersMemoryBudget();
