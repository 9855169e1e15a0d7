// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frames handed from the thread that makes them to a thread of their own that codes them. At
// most a few frames wait between the two, so memory stays flat however long the animation, and
// the maker waits only when the coder is that far behind.

#include "imagelib/Imgdef.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FramePipe {
public:
    // code runs on the pipe's thread; it takes the frames with Next() until that gives null and
    // may throw, which the maker's next call rethrows.
    FramePipe(int slots, std::function<void(FramePipe&)> code);
    // Without Close, the coder's Next() gives null at once and Abandoned() is true.
    ~FramePipe();
    FramePipe(const FramePipe&) = delete;
    FramePipe& operator=(const FramePipe&) = delete;

    // On the maker's thread: a copy of frame for the coder; waits while every slot is taken.
    // Rethrows the coder's failure; throws std::bad_alloc when the copy cannot be made.
    void Add(const TImageDef& frame);
    // No more frames: waits until the coder has returned and rethrows its failure.
    void Close();

    // On the coder's thread: the next frame, which stays valid until the next call; null once
    // the maker has closed the pipe and every frame was taken, or has abandoned it.
    const TImageDef* Next();
    bool Abandoned() const;

private:
    void Run(const std::function<void(FramePipe&)>& code);
    void Stop(bool abandon);

    std::vector<std::unique_ptr<TImageDef>> slots_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t first_ = 0; // the slot of the oldest frame waiting
    std::size_t count_ = 0; // frames waiting, the one the coder holds among them
    bool holding_ = false;  // the coder holds the oldest frame
    bool closed_ = false;
    bool abandoned_ = false;
    bool finished_ = false; // the coder has returned
    std::exception_ptr failure_;
    std::thread thread_;
};
