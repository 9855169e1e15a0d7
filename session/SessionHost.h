// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a session asks of whatever shows it: the main window, or the batch tool's stand-in for
// one. The session decides everything else itself.

#include "imagelib/Imgdef.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class SessionHost {
public:
    virtual ~SessionHost() = default;

    // The client area in device pixels; 0 x 0 while there is none (minimised, not laid out).
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // Shows the screen picture now; the host's paint asks the session to rebuild it first.
    virtual void Paint() = 0;
    // The 50 ms tick: on starts it afresh, off stops it.
    virtual void SetTicking(bool on) = 0;
    virtual bool Ticking() const = 0;

    // The caption names the shown picture's file.
    virtual void ShowCaption(const std::string& path) = 0;
    virtual void SetFullScreen(bool fullScreen) = 0;
    // The notice that a 4:3 picture opens full screen, shown for a while before the picture.
    virtual void ShowFullScreenNotice() = 0;
    virtual void Minimise() = 0;
    virtual void Close() = 0;
    // A switch changed (transitions, outlines, save folder): its menu items show it.
    virtual void SwitchesChanged() = 0;

    // A file to open or to save as, chosen by the user; nothing when cancelled.
    virtual std::optional<std::string> AskOpenFile(const std::string& folder,
                                                   const std::string& fileName) = 0;
    virtual std::optional<std::string> AskSaveFile(const std::string& folder,
                                                   const std::string& fileName,
                                                   const std::string& defaultExt) = 0;
    // The seal stamped into saved pictures; null when it cannot be read.
    virtual std::unique_ptr<TImageDef> LoadSeal() = 0;
    // Runs job later on the session's thread, from any thread.
    virtual void Post(std::function<void()> job) = 0;
};
