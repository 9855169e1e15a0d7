// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/MemoryBudget.h"

#include "imagelib/PictureLimits.h"
#include "platform/RowSplitter.h"

#include <algorithm>

// A job of a budget as the threads working for it see it (platform/RowSplitter.h).
struct WorkOwner {
    MemoryBudget& budget;
    std::int64_t held = 0; // the cost of its largest picture so far, under the budget's lock
};

namespace {

// The reservation of every picture sized in the process: counted for the job the thread works
// for, and nothing on a thread that works for none.
void ReserveForCurrentJob(std::int64_t bytes) {
    if (WorkOwner* owner = CurrentWorkOwner()) owner->budget.Reserve(*owner, bytes);
}

} // namespace

MemoryBudget::MemoryBudget(std::int64_t total) : total_(total) {
    SetPictureReservation(ReserveForCurrentJob);
}

MemoryBudget::~MemoryBudget() {
    SetPictureReservation(nullptr);
}

void MemoryBudget::RunJob(const std::function<void()>& job) {
    WorkOwner owner{*this};
    // Given back however the job ends.
    struct Ending {
        MemoryBudget& budget;
        WorkOwner& owner;
        ~Ending() {
            SetWorkOwner(nullptr);
            budget.Release(owner);
        }
    } const ending{*this, owner};
    SetWorkOwner(&owner);
    job();
}

std::int64_t MemoryBudget::MostHeld() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return mostHeld_;
}

void MemoryBudget::Reserve(WorkOwner& owner, std::int64_t bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (owner.held == 0)
        released_.wait(lock, [&] { return held_ == 0 || held_ + bytes <= total_; });
    if (bytes <= owner.held) return;
    held_ += bytes - owner.held;
    owner.held = bytes;
    mostHeld_ = std::max(mostHeld_, held_);
}

void MemoryBudget::Release(WorkOwner& owner) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        held_ -= owner.held;
        owner.held = 0;
    }
    released_.notify_all();
}

std::int64_t WorkersMemoryBudget() {
    return MaxPictureBytes() + MaxDecoderBytes();
}
