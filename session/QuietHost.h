// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A host that does nothing a window would do: no client area, no tick, no dialogs, no seal, and
// jobs posted to it are dropped (FinishSaves takes the outcomes of saves without them). Whoever
// needs a screen of its own, a tick it turns or a record of what the session asked overrides
// just that.

#include "session/SessionHost.h"

class QuietHost : public SessionHost {
public:
    int ClientWidth() const override { return 0; }
    int ClientHeight() const override { return 0; }
    void Paint() override {}
    void SetTicking(bool) override {}
    bool Ticking() const override { return false; }
    void ShowCaption(const std::string&) override {}
    void SetFullScreen(bool) override {}
    void ShowFullScreenNotice() override {}
    void Minimise() override {}
    void Close() override {}
    void SwitchesChanged() override {}
    std::optional<std::string> AskOpenFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> AskSaveFile(const std::string&, const std::string&,
                                           const std::string&) override {
        return std::nullopt;
    }
    std::unique_ptr<TImageDef> LoadSeal() override { return nullptr; }
    void Post(std::function<void()>) override {}
};
