// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/PictureSaves.h"

#include "imagelib/Imgutils.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/SafeWrite.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
constexpr int SealMargin = 30;

// The message for a picture not saved, with the reason where the save was refused.
UserText CannotSave(const std::string& name) {
    const std::string refusal = RefusalOf(name);
    if (refusal.empty())
        return {VD_TEXT("Messages", "The picture could not be saved as %1"), {name}};
    return {VD_TEXT("Messages", "The picture could not be saved as %1: %2"), {name, refusal}};
}
} // namespace

PictureSaves::PictureSaves(TImageUtils& utils, std::function<void()> announce)
    : utils_(utils), queue_(std::make_unique<WriteQueue>(std::move(announce))) {}

std::string PictureSaves::QuickSaveName() const {
    // Two saves within one second get the same time stamp; the later one takes a free name so
    // the earlier result is never replaced, also while it is still being written.
    const std::string stem = lastSaveDir_ + PathDelim + "VD" + CurrentClock().LocalTimeStamp();
    return FreeFileName(stem, saveExt_,
                        [this](const std::string& name) { return queue_->Pending(name); });
}

void PictureSaves::PrepareCopy(int width, int height) {
    if (spareCopy_ || preparedCopy_.valid()) return;
    preparedCopy_ = std::async(std::launch::async, [width, height] {
        auto picture = std::make_shared<TImageDef>();
        if (picture->SetSize(width, height))
            std::memset(picture->Bits, 0, std::size_t(picture->RowBytes) * std::size_t(height));
        return picture;
    });
}

void PictureSaves::SaveAs(const std::string& name) {
    // Only an extension that was really written stays the one quick saves use.
    saveAsChanges_.push_back(
        {name, ExtractFileDir(name), ExtractFileExt(name), lastSaveDir_, saveExt_});
    lastSaveDir_ = saveAsChanges_.back().dir;
    saveExt_ = saveAsChanges_.back().ext;
}

bool PictureSaves::Write(const std::string& name, const TImageDef& screen, const TImageDef* seal) {
    // The write takes a copy, so the screen can go on changing while it runs.
    if (!spareCopy_ && preparedCopy_.valid()) spareCopy_ = preparedCopy_.get();
    std::shared_ptr<TImageDef> picture = std::exchange(spareCopy_, nullptr);
    if (!picture) picture = std::make_shared<TImageDef>();
    picture->Assign(&screen);
    if (seal)
        BitBlt(picture->MemDC, picture->Width - seal->Width - SealMargin,
               picture->Height - seal->Height - SealMargin, seal->Width, seal->Height, seal->MemDC,
               0, 0, SRCCOPY);
    WriteQueue::Write write = utils_.PrepareSave(name, picture);
    if (!write) {
        ShowMessage(CannotSave(name));
        // A Save As that could not start puts back the folder and format of quick saves.
        if (!saveAsChanges_.empty() && saveAsChanges_.back().name == name) {
            lastSaveDir_ = saveAsChanges_.back().previousDir;
            saveExt_ = saveAsChanges_.back().previousExt;
            saveAsChanges_.pop_back();
        }
        spareCopy_ = std::move(picture);
        return false;
    }
    copies_.push_back(std::move(picture));
    queue_->Add(name, std::move(write));
    return true;
}

void PictureSaves::WaitForAll() {
    queue_->WaitForAll();
}

void PictureSaves::TakeOutcomes(const std::function<void(const std::string&)>& written) {
    // Every outcome is taken in before a message is shown: a message box runs the event loop,
    // which may bring the next outcomes.
    std::vector<CapturedMessage> toShow;
    for (WriteQueue::Outcome& outcome : queue_->TakeOutcomes()) {
        // The writing thread let go of the picture before it handed over the outcome.
        spareCopy_ = std::move(copies_.front());
        copies_.pop_front();
        const std::string& name = outcome.name;
        const auto change = std::find_if(saveAsChanges_.begin(), saveAsChanges_.end(),
                                         [&](const SaveAsChange& c) { return c.name == name; });
        if (outcome.written) {
            lastSaveDir_ = ExtractFileDir(name);
            saved_.push_back(name);
            written(name);
        } else if (change != saveAsChanges_.end() && lastSaveDir_ == change->dir &&
                   saveExt_ == change->ext) {
            lastSaveDir_ = change->previousDir;
            saveExt_ = change->previousExt;
        }
        if (change != saveAsChanges_.end()) saveAsChanges_.erase(change);
        // One message for a failure: the codec's own when it gave one.
        if (!outcome.messages.empty())
            toShow.push_back(std::move(outcome.messages.front()));
        else if (!outcome.written)
            toShow.push_back({{}, CannotSave(name)});
    }
    for (const CapturedMessage& message : toShow)
        ShowCaptured(message);
}
