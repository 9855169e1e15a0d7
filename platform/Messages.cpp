// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Messages.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace {

class StderrMessages final : public MessageService {
public:
    void ShowMessage(const UserText& text) override {
        std::fprintf(stderr, "%s\n", text.English().c_str());
    }
    void ShowError(const UserText& title, const UserText& text) override {
        std::fprintf(stderr, "%s: %s\n", title.English().c_str(), text.English().c_str());
    }
};

StderrMessages stderrMessages;

// The head of this thread's chain of captures, linked through outer; null when messages go
// straight to the target.
thread_local MessageCapture* capture = nullptr;

class CountingMessages final : public MessageService {
public:
    void ShowMessage(const UserText& text) override {
        // Returns before the count, so MessagesShown moves only once ShowCaptured passes the
        // message on outside a capture.
        if (capture) {
            capture->Keep({{}, text});
            return;
        }
        ++shown;
        target->ShowMessage(text);
    }
    void ShowError(const UserText& title, const UserText& text) override {
        if (capture) {
            capture->Keep({title, text});
            return;
        }
        ++shown;
        target->ShowError(title, text);
    }

    // A plain pointer, unlike the atomic count beside it: change it only while no other thread is
    // showing a message.
    MessageService* target = &stderrMessages;
    std::atomic<unsigned> shown{0};
};

CountingMessages counting;

} // namespace

MessageCapture::MessageCapture() : outer(capture) {
    capture = this;
}

// Puts back the capture that stood before, so captures must end in reverse order, on the thread
// that made them.
MessageCapture::~MessageCapture() {
    capture = outer;
}

void MessageCapture::Keep(CapturedMessage message) {
    kept.push_back(std::move(message));
}

// Leaves the list empty, so the capture can go on keeping messages and a second call returns only
// newer ones.
std::vector<CapturedMessage> MessageCapture::Take() {
    return std::exchange(kept, {});
}

void ShowCaptured(const CapturedMessage& message) {
    // An error kept with an empty title comes out as a plain message.
    if (message.title.empty())
        counting.ShowMessage(message.text);
    else
        counting.ShowError(message.title, message.text);
}

MessageService& Messages() {
    return counting;
}

void SetMessageService(MessageService* service) {
    counting.target = service ? service : &stderrMessages;
}

unsigned MessagesShown() {
    return counting.shown;
}
