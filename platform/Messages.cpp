// SPDX-License-Identifier: GPL-3.0-or-later
#include "Messages.h"

#include <atomic>
#include <cstdio>

namespace {

class StderrMessages final : public MessageService {
public:
    void ShowMessage(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    void ShowError(const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
};

StderrMessages stderrMessages;

class CountingMessages final : public MessageService {
public:
    void ShowMessage(const std::string& text) override {
        ++shown;
        target->ShowMessage(text);
    }
    void ShowError(const std::string& title, const std::string& text) override {
        ++shown;
        target->ShowError(title, text);
    }

    MessageService* target = &stderrMessages;
    std::atomic<unsigned> shown{0};
};

CountingMessages counting;

} // namespace

MessageService& Messages() {
    return counting;
}

void SetMessageService(MessageService* service) {
    counting.target = service ? service : &stderrMessages;
}

unsigned MessagesShown() {
    return counting.shown;
}
