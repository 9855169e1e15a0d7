// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session without a window, driven through its commands: a host of the tests' own stands for
// the window (a client area of its size, a tick the tests turn, file dialogs that answer as told,
// a seal of the real one's size, posted jobs run when the tests say), with the fake clock,
// recorded message boxes and a temporary program folder.

#include "session/KeyTable.h"
#include "session/QuietHost.h"
#include "session/Session.h"

#include "imagelib/Imgutils.h"
#include "support/PictureTools.h"
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Records what the session asks of its window and answers its dialogs.
class TestHost final : public QuietHost {
public:
    // What a file dialog was opened with; the answer is the chosen file, or nothing for Cancel.
    struct Asked {
        std::string folder, fileName, defaultExt;
    };
    using Answerer = std::function<std::optional<std::string>(const Asked&)>;

    int ClientWidth() const override { return 640; }
    int ClientHeight() const override { return 480; }
    void Paint() override {
        if (session) session->RebuildScreen();
    }
    void SetTicking(bool on) override { ticking = on; }
    bool Ticking() const override { return ticking; }
    void ShowCaption(const std::string& path) override { caption = path; }
    void SetFullScreen(bool on) override { fullScreen = on; }
    void ShowFullScreenNotice() override { ++notices; }
    std::optional<std::string> AskOpenFile(const std::string& folder,
                                           const std::string& fileName) override {
        return Ask({folder, fileName, {}});
    }
    std::optional<std::string> AskSaveFile(const std::string& folder, const std::string& fileName,
                                           const std::string& defaultExt) override {
        return Ask({folder, fileName, defaultExt});
    }
    // A seal of the size of the program's own, in one colour that is not black.
    std::unique_ptr<TImageDef> LoadSeal() override {
        return MakePicture(31, 82, [](int, int) { return Bgr{40, 160, 220}; });
    }
    // Jobs come from the writing thread; they wait for RunPosted, as for the window's event loop.
    void Post(std::function<void()> job) override {
        const std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(job));
    }
    void RunPosted() {
        for (;;) {
            std::function<void()> job;
            {
                const std::lock_guard lock(postedMutex_);
                if (posted_.empty()) return;
                job = std::move(posted_.front());
                posted_.pop_front();
            }
            job();
        }
    }

    // The dialogs answer with path, or Cancel when it is empty.
    void Answer(const std::string& path) {
        answer = [path](const Asked&) -> std::optional<std::string> {
            if (path.empty()) return std::nullopt;
            return path;
        };
    }

    Session* session = nullptr;
    bool ticking = false, fullScreen = false;
    int notices = 0;
    std::string caption;
    Answerer answer;

private:
    std::optional<std::string> Ask(const Asked& asked) {
        if (!answer) return std::nullopt;
        return answer(asked);
    }

    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
};

class SessionRules : public ::testing::Test {
protected:
    void SetUp() override {
        clock.ticks = 5000;
        NewSession();
    }

    void NewSession() {
        session.reset();
        session = std::make_unique<Session>(host, std::make_unique<TImageUtils>(), TStringList{});
        host.session = session.get();
        host.Paint(); // a window shows its black screen before any command
    }

    // Every tick of the tests: 50 ms later, one tick of the session.
    void TickOnce() {
        clock.Advance(Session::TickMs);
        session->Tick(clock.ticks);
    }
    // Ticks n times.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            TickOnce();
    }
    // Ticks until the running animation has ended (at most limit ticks); returns the count.
    int TickUntilIdle(int limit = 10000) {
        int n = 0;
        for (; session->AnimationRunning() && n < limit; ++n)
            TickOnce();
        return n;
    }

    void Carry(Command command) { session->CarryOut(Runs(command)); }
    // The command of a key of the table, as the window carries it out.
    void Press(KeyCode code, bool autoRepeat = false) {
        session->CarryOut(CommandForKey(KeyEvent{code}), autoRepeat);
    }

    // A picture file of coloured stripes in the test's folder.
    std::string WritePicture(const std::string& name, int width, int height) {
        auto picture = MakePicture(width, height, [](int x, int y) {
            return Bgr{std::uint8_t(x * 5), std::uint8_t(y * 7), std::uint8_t((x + y) * 3)};
        });
        const std::string path = env.Folder().File(name);
        EXPECT_TRUE(session->Utils().SaveImageFile(path, picture.get()));
        return path;
    }
    // Opens a picture of the given size through the open dialog.
    void OpenPicture(int width, int height, const std::string& name = "picture.png") {
        host.Answer(WritePicture(name, width, height));
        Carry(Command::OpenImage);
        host.answer = {};
    }
    // Saves as Save As does and waits for the file; true when it joined the saved list. A name
    // whose format is written becomes the quick saves' folder and format.
    bool WriteImage(const std::string& name) {
        const std::size_t before = session->Saves().Saved().size();
        host.Answer(name);
        Carry(Command::ImageSaveAs);
        host.answer = {};
        session->FinishSaves();
        return session->Saves().Saved().size() > before;
    }
    void SetUseTrans(bool on) {
        if (session->UseTrans() != on) session->SwitchTransitions();
    }
    const TImageDef& Screen() const { return *session->Screen(); }

    TempEnvironment env;
    FakeClock clock;
    RecordingMessages messages;
    TestHost host;
    std::unique_ptr<Session> session;
};

inline bool SameBytes(const TImageDef& a, const TImageDef& b) {
    return FirstDifference(a, b).empty();
}
