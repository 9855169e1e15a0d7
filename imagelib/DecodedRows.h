// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a picture being read on one thread has got, for another thread that works on its rows
// as they arrive: the reader says when the picture has its size and how many rows from the top
// are final, and that it is done; the follower waits for what it needs. A reader that says
// nothing before it is done cannot be followed: the follower learns so once it is done.

#include <condition_variable>
#include <mutex>

class TImageDef;

class DecodedRows {
public:
    // Readers tell this many rows final at once: few wake-ups, little lag.
    static constexpr int Band = 32;

    // Reader: the picture has its size and its pixel memory; its rows follow from the top.
    void Sized(const TImageDef& picture);
    // Reader: the first `rows` rows are final.
    void Done(int rows);
    // Whoever reads: the reading is over, and no row changes any more. Called once, also after a
    // failure, or the follower waits forever.
    void Finish();

    // Follower: the picture once the reader told its size, or null when the reading ended
    // without telling it (it failed before, or its reader does not tell).
    const TImageDef* WaitForSize();
    // Follower: returns once the first `rows` rows are final or the reading is over.
    void WaitForRows(int rows);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const TImageDef* picture_ = nullptr;
    int rows_ = 0;
    int wanted_ = 0; // what the follower waits for; the reader wakes it only then
    bool finished_ = false;
};
