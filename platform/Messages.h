// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message service: what the program has to tell its user at once. The window shows a modal
// box, the batch tool prints to stderr, tests record.

#include <string>

class MessageService {
public:
    virtual ~MessageService() = default;
    // A plain message box with the application's title and an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // An error box with its own title (for example "JPEG Library Error").
    virtual void ShowError(const std::string& title, const std::string& text) = 0;
};

// The installed service, reached through a counter of what it was asked to show.
MessageService& Messages();
// Installs a service (not owned); null brings the stderr printer back.
void SetMessageService(MessageService* service);
// How many messages and errors have been shown so far; a caller compares two readings to learn
// whether the code it called has already told the user.
unsigned MessagesShown();

inline void ShowMessage(const std::string& text) {
    Messages().ShowMessage(text);
}
