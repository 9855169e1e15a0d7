#include "Messages.h"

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
MessageService* current = &stderrMessages;

} // namespace

MessageService& Messages() {
    return *current;
}

void SetMessageService(MessageService* service) {
    current = service ? service : &stderrMessages;
}
