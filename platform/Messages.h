// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message service: what the program has to tell its user at once. The window shows a modal
// box, the batch tool prints to stderr, tests record.

#include "platform/UserText.h"

#include <string>
#include <vector>

class MessageService {
public:
    virtual ~MessageService() = default;
    // A plain message box with the application's title and an OK button.
    virtual void ShowMessage(const UserText& text) = 0;
    // An error box with its own title (for example "JPEG Library Error").
    virtual void ShowError(const UserText& title, const UserText& text) = 0;
};

// The installed service, reached through a counter of what it was asked to show.
MessageService& Messages();
// Installs a service (not owned); null brings the stderr printer back.
void SetMessageService(MessageService* service);
// How many messages and errors have been shown so far; a caller compares two readings to learn
// whether the code it called has already told the user.
unsigned MessagesShown();

// A message asked for while a MessageCapture stood; title is empty for a plain message.
struct CapturedMessage {
    UserText title;
    UserText text;
};

// While it stands, what the thread that made it asks to show is kept instead of shown (and not
// counted): only the user interface's thread may show a box, so work on another thread hands
// its messages back. Captures nest; the innermost keeps.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    // What the message service hands over while this capture is the thread's innermost.
    void Keep(CapturedMessage message);
    std::vector<CapturedMessage> Take();

private:
    std::vector<CapturedMessage> kept;
    MessageCapture* outer;
};

// Shows a kept message as it was asked for: a plain message or an error box with its title.
void ShowCaptured(const CapturedMessage& message);

inline void ShowMessage(const UserText& text) {
    Messages().ShowMessage(text);
}
