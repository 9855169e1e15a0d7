// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes files one after another on a thread of its own, so that the thread that asks for a
// write never waits for a codec or a disk. Writes run in the order they were asked for and
// their outcomes are taken back in that order by the asking thread, which the callback given at
// construction tells (from the writing thread) that one is ready. What a write asks to show is
// kept with its outcome for the asking thread to show.

#include "platform/Messages.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class WriteQueue {
public:
    struct Outcome {
        std::string name;
        bool written = false;
        std::vector<CapturedMessage> messages;
    };
    // Writes the file and says whether it is whole; runs on the writing thread.
    using Write = std::function<bool()>;

    explicit WriteQueue(std::function<void()> outcomeReady);
    // Carries out every write asked for, then ends the writing thread.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    void Add(const std::string& name, Write write);
    // True from Add until the outcome of that name's write has been taken: a name a new file
    // must not take.
    bool Pending(const std::string& name) const;
    // Waits until every write asked for so far has been carried out and announced.
    void WaitForAll();
    // The outcomes ready, oldest first.
    std::vector<Outcome> TakeOutcomes();

private:
    struct Job {
        std::string name;
        Write write;
    };
    void Run();

    const std::function<void()> outcomeReady;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> waiting;
    std::string writing; // the name being written, while busy
    bool busy = false;
    bool stopping = false;
    std::vector<Outcome> ready;
    std::thread worker; // last: it starts once everything above is there
};
