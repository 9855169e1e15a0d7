// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FramePipe.h"

#include <new>
#include <stdexcept>

// The slots are filled before the thread starts, because the coder may call Next() at once and the
// ring's size must not change afterwards.
FramePipe::FramePipe(int slots, std::function<void(FramePipe&)> code) {
    for (int i = 0; i < slots; ++i)
        slots_.push_back(std::make_unique<TImageDef>());
    thread_ = std::thread([this, code = std::move(code)] { Run(code); });
}

FramePipe::~FramePipe() {
    Stop(true);
}

// An exception must not leave the thread's function, as that would end the program, so it is kept
// for Add or Close to rethrow. The notification wakes a maker waiting on full slots, which no
// longer empty once the coder has returned.
void FramePipe::Run(const std::function<void(FramePipe&)>& code) {
    std::exception_ptr failure;
    try {
        code(*this);
    } catch (...) {
        failure = std::current_exception();
    }
    const std::lock_guard lock(mutex_);
    failure_ = failure;
    finished_ = true;
    changed_.notify_all();
}

void FramePipe::Add(const TImageDef& frame) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return finished_ || count_ < slots_.size(); });
    if (finished_) {
        if (failure_) std::rethrow_exception(failure_);
        throw std::logic_error("the frames' coder ended before the last frame");
    }
    // With 3 slots, first_ 2 and count_ 2, the frame goes to slot (2 + 2) % 3 = 1. The copy runs
    // unlocked so the coder is not held up. If Next() meanwhile gives a slot back, first_ rises
    // and count_ falls by one, so the sum still names this slot. Raising count_ afterwards
    // publishes the frame.
    TImageDef& slot = *slots_[(first_ + count_) % slots_.size()];
    lock.unlock();
    // The slot is free: the coder only reads the slots of frames counted.
    if (!slot.Assign(&frame)) throw std::bad_alloc();
    lock.lock();
    ++count_;
    changed_.notify_all();
}

void FramePipe::Close() {
    Stop(false);
    if (failure_) std::rethrow_exception(failure_);
}

void FramePipe::Stop(bool abandon) {
    {
        const std::lock_guard lock(mutex_);
        // After Close() the destructor comes here again, but closed_ is already set, so a pipe
        // closed normally is not marked abandoned.
        if (abandon && !closed_) abandoned_ = true;
        closed_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

const TImageDef* FramePipe::Next() {
    std::unique_lock lock(mutex_);
    // The frame handed out last is given back here and not when it was taken, which keeps its
    // pointer valid between calls and stops Add from overwriting it.
    if (holding_) {
        first_ = (first_ + 1) % slots_.size();
        --count_;
        holding_ = false;
        changed_.notify_all();
    }
    changed_.wait(lock, [this] { return abandoned_ || closed_ || count_ > 0; });
    // Closing alone does not end the frames: those still counted are handed out first, and null
    // follows when count_ reaches 0. Abandoning drops them.
    if (abandoned_ || count_ == 0) return nullptr;
    holding_ = true;
    return slots_[first_].get();
}

bool FramePipe::Abandoned() const {
    const std::lock_guard lock(mutex_);
    return abandoned_;
}
