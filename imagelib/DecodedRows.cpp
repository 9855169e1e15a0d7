// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/DecodedRows.h"

#include <climits>

// Reader and follower share the picture, the row count and the finished flag under one mutex;
// wanted_ holds a single number, so one follower at a time waits for rows.
void DecodedRows::Sized(const TImageDef& picture) {
    {
        std::lock_guard lock(mutex_);
        picture_ = &picture;
    }
    changed_.notify_all();
}

void DecodedRows::Done(int rows) {
    std::unique_lock lock(mutex_);
    rows_ = rows;
    // A follower asleep is woken only when what it waits for is there, not on every band.
    const bool wake = wanted_ != 0 && rows_ >= wanted_;
    lock.unlock();
    if (wake) changed_.notify_all();
}

void DecodedRows::Finish() {
    {
        std::lock_guard lock(mutex_);
        // Meets whatever count WaitForRows was given, so its wait needs no look at finished_.
        rows_ = INT_MAX;
        finished_ = true;
    }
    changed_.notify_all();
}

const TImageDef* DecodedRows::WaitForSize() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return picture_ || finished_; });
    return picture_;
}

void DecodedRows::WaitForRows(int rows) {
    std::unique_lock lock(mutex_);
    if (rows_ >= rows) return;
    // Set before the wait releases the mutex, so the next Done sees it.
    wanted_ = rows;
    changed_.wait(lock, [&] { return rows_ >= rows; });
    wanted_ = 0;
}
