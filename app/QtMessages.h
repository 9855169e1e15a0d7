// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message service of the window program: modal message boxes, in the user's language.

#include "platform/Messages.h"

#include <QString>

// A message's pattern in the user's language (the source text when it has no translation), its
// parts put in.
QString Translated(const UserText& text);

class QtMessages final : public MessageService {
public:
    void ShowMessage(const UserText& text) override;
    void ShowError(const UserText& title, const UserText& text) override;
};
