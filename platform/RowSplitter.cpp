// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RowSplitter.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

thread_local WorkOwner* workOwner = nullptr;

class HelperThreads {
public:
    HelperThreads() : process_(getpid()) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        // A system that cannot start another thread (a tight limit on the address space, each
        // thread's stack taking some) leaves fewer helpers; the calling thread always works.
        try {
            for (unsigned i = 1; i < cores; ++i)
                helpers_.emplace_back([this, i] { Serve(int(i)); });
        } catch (const std::system_error&) {
        }
    }

    int Parts() const { return int(helpers_.size()) + 1; }

    void Run(int begin, int end, const std::function<void(int, int)>& work) {
        // A child made by fork has none of the helpers: it works alone.
        if (getpid() != process_) return work(begin, end);
        std::unique_lock owner(owner_, std::try_to_lock);
        if (!owner || helpers_.empty() || end - begin < 2) return work(begin, end);
        {
            std::lock_guard lock(mutex_);
            work_ = &work;
            workOwner_ = workOwner;
            begin_ = begin;
            end_ = end;
            pending_ = int(helpers_.size());
            failure_ = nullptr;
            ++generation_;
        }
        wake_.notify_all();
        std::exception_ptr failure;
        try {
            RunPart(0);
        } catch (...) {
            failure = std::current_exception();
        }
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        work_ = nullptr;
        if (!failure) failure = failure_;
        lock.unlock();
        if (failure) std::rethrow_exception(failure);
    }

private:
    void RunPart(int part) {
        const std::int64_t rows = end_ - begin_;
        const int from = begin_ + int(rows * part / Parts());
        const int to = begin_ + int(rows * (part + 1) / Parts());
        if (from < to) (*work_)(from, to);
    }

    void Serve(int part) {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            workOwner = workOwner_;
            lock.unlock();
            std::exception_ptr failure;
            try {
                RunPart(part);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            workOwner = nullptr;
            if (failure && !failure_) failure_ = failure;
            if (--pending_ == 0) done_.notify_one();
        }
    }

    const pid_t process_; // the process that made the helpers
    std::mutex owner_;    // held by the one call that has the helpers
    std::mutex mutex_;    // guards everything below
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int, int)>* work_ = nullptr;
    WorkOwner* workOwner_ = nullptr; // the calling thread's, for the helpers
    int begin_ = 0;
    int end_ = 0;
    int pending_ = 0;
    std::uint64_t generation_ = 0;
    std::exception_ptr failure_;
    std::vector<std::thread> helpers_;
};

constexpr std::size_t SplitMinimumBytes = std::size_t(1) << 20;

std::atomic<bool> splitting{true};

// Made once and never destroyed: a helper that ran Qt's picture reader keeps Qt's data for its
// thread, and joining the helpers among the statics destroyed at exit would end them after
// Qt's own statics, in whose freed memory their thread-exit clean-up then writes. The end of
// the process stops them instead.
HelperThreads& Helpers() {
    static HelperThreads* const helpers = new HelperThreads;
    return *helpers;
}

} // namespace

void SplitRows(int begin, int end, std::size_t bytes, const std::function<void(int, int)>& work) {
    if (begin >= end) return;
    if (!splitting || bytes < SplitMinimumBytes) return work(begin, end);
    Helpers().Run(begin, end, work);
}

void RunBeside(const std::function<void()>& own, const std::function<void()>& beside) {
    // Two rows: the first part (the calling thread's on two cores, else a helper's) runs own,
    // the last part beside; a call that works alone runs them in that order.
    const auto both = [&](int from, int to) {
        for (int part = from; part < to; ++part)
            part == 0 ? own() : beside();
    };
    if (!splitting) return both(0, 2);
    Helpers().Run(0, 2, both);
}

void SetWorkOwner(WorkOwner* owner) {
    workOwner = owner;
}

WorkOwner* CurrentWorkOwner() {
    return workOwner;
}

int RowSplitterThreads() {
    return Helpers().Parts();
}

void SetRowSplitting(bool on) {
    splitting = on;
}
