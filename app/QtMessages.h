// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message service of the window program: modal message boxes.

#include "platform/Messages.h"

class QtMessages final : public MessageService {
public:
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& title, const std::string& text) override;
};
