// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WriteQueue.h"

#include <algorithm>
#include <utility>

// Carries jobs from the asking threads to one worker and their outcomes back. A job passes from
// waiting through busy to ready, each move made under the one mutex, so Pending never finds a gap
// between them. The single condition variable wakes both the worker and WaitForAll, hence
// notify_all everywhere.
WriteQueue::WriteQueue(std::function<void()> outcomeReady)
    : outcomeReady(std::move(outcomeReady)), worker([this] { Run(); }) {}

WriteQueue::~WriteQueue() {
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    changed.notify_all();
    // Run returns only on an empty queue, so this lasts as long as the remaining writes and their
    // callbacks.
    worker.join();
}

void WriteQueue::Add(const std::string& name, Write write) {
    {
        std::lock_guard<std::mutex> hold(lock);
        waiting.push_back({name, std::move(write)});
    }
    changed.notify_all();
}

bool WriteQueue::Pending(const std::string& name) const {
    std::lock_guard<std::mutex> hold(lock);
    return (busy && writing == name) ||
           std::any_of(waiting.begin(), waiting.end(),
                       [&](const Job& job) { return job.name == name; }) ||
           std::any_of(ready.begin(), ready.end(),
                       [&](const Outcome& outcome) { return outcome.name == name; });
}

void WriteQueue::WaitForAll() {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this] { return waiting.empty() && !busy; });
}

std::vector<WriteQueue::Outcome> WriteQueue::TakeOutcomes() {
    std::lock_guard<std::mutex> hold(lock);
    return std::exchange(ready, {});
}

void WriteQueue::Run() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        changed.wait(hold, [this] { return stopping || !waiting.empty(); });
        if (waiting.empty()) return; // stopping, and every write done
        Job job = std::move(waiting.front());
        waiting.pop_front();
        writing = job.name;
        busy = true;
        // Add and Pending must not have to wait for a slow write.
        hold.unlock();

        Outcome outcome{job.name, false, {}};
        {
            MessageCapture messages;
            outcome.written = job.write();
            outcome.messages = messages.Take();
        }
        job = {}; // the picture the write held goes now, not when the next one comes

        hold.lock();
        ready.push_back(std::move(outcome));
        // The mutex is not recursive: a callback that calls TakeOutcomes would deadlock if it were
        // still held. WaitForAll must not be called from the callback, since busy is still set.
        hold.unlock();
        outcomeReady();
        hold.lock();
        // Done once announced: whoever waits for all writes may count on the announcements.
        busy = false;
        changed.notify_all();
    }
}
