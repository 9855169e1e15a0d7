// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test doubles for the services a test may replace: the clock, the message boxes, the settings
// location and the program folder. Each installs itself on construction and restores the real
// service on destruction.

#include "platform/Clock.h"
#include "platform/Messages.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class FakeClock final : public Clock {
public:
    FakeClock() { SetClock(this); }
    ~FakeClock() override { SetClock(nullptr); }
    std::uint32_t TickCount() override { return ticks; }
    std::string LocalTimeStamp() override { return stamp; }
    std::int64_t SecondsSince1970() override { return seconds; }
    // A sleep passes instantly and moves the fake time on.
    void Sleep(std::uint32_t ms) override {
        ticks += ms;
        slept += ms;
    }
    void Advance(std::uint32_t ms) { ticks += ms; }

    std::uint32_t ticks = 1000;
    std::string stamp = "20261215093000";
    std::int64_t seconds = 1'800'000'000;
    std::uint32_t slept = 0;
};

class RecordingMessages final : public MessageService {
public:
    RecordingMessages() { SetMessageService(this); }
    ~RecordingMessages() override { SetMessageService(nullptr); }
    void ShowMessage(const UserText& text) override { shown.push_back(text.English()); }
    void ShowError(const UserText& title, const UserText& text) override {
        errors.emplace_back(title.English(), text.English());
    }
    void Clear() {
        shown.clear();
        errors.clear();
    }

    std::vector<std::string> shown;
    std::vector<std::pair<std::string, std::string>> errors;
};

// A fresh temporary folder, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // The folder, without trailing separator.
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Points the settings store, the program folder, the temporary folder and the user's data
// folder ($XDG_DATA_HOME) into a temporary folder for one test.
class TempEnvironment {
public:
    TempEnvironment();
    ~TempEnvironment();
    const TempFolder& Folder() const { return folder_; }
    std::string SettingsFile() const { return folder_.File("config/veldra.ini"); }
    // The program folder, with its trailing separator.
    std::string ProgramDir() const { return folder_.Path() + "/program/"; }
    // The temporary folder, with its trailing separator; made by the program when it needs it.
    std::string TemporaryDir() const { return folder_.Path() + "/runtime/"; }
    // $XDG_DATA_HOME for the test.
    std::string DataHome() const { return folder_.File("data"); }

private:
    TempFolder folder_;
    std::string savedDataHome_;
    bool hadDataHome_ = false;
};
