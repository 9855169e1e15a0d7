// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session's saves: a copy of the screen picture (the seal stamped in when asked) written on
// the writing thread, so the screen goes on meanwhile; outcomes taken back in the order asked.
// Keeps the list of pictures saved in the run and the folder and format quick saves use.

#include "imagelib/Imgdef.h"
#include "platform/WriteQueue.h"

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

class TImageUtils;

using TStringList = std::vector<std::string>;

class PictureSaves {
public:
    // announce is called on the writing thread after each write; it must have the session take
    // the outcomes on its own thread.
    // Its end waits for the writes still running.
    PictureSaves(TImageUtils& utils, std::function<void()> announce);
    PictureSaves(const PictureSaves&) = delete;
    PictureSaves& operator=(const PictureSaves&) = delete;

    // Starts writing a copy of screen, with seal stamped into its corner when given. False, with
    // a message, when the write cannot start.
    bool Write(const std::string& name, const TImageDef& screen, const TImageDef* seal);
    // A name for a quick save made now: in the save folder, by the time, free of files and of
    // names still being written.
    std::string QuickSaveName() const;
    // Prepares, on another core, the memory of the first copy while the user names a file.
    void PrepareCopy(int width, int height);
    // A Save As to name: it becomes the folder and format of quick saves at once, so a quick save
    // asked for meanwhile goes there too; a failed write puts back what was there before.
    void SaveAs(const std::string& name);

    // Takes the outcomes of the writes done since last time: a whole file joins the saved list
    // and is handed to written; each failure says so once.
    void TakeOutcomes(const std::function<void(const std::string&)>& written);
    // Waits until every write asked for is done and announced.
    void WaitForAll();

    const std::string& LastSaveDir() const { return lastSaveDir_; }
    const std::string& SaveExt() const { return saveExt_; }
    const TStringList& Saved() const { return saved_; }

private:
    TImageUtils& utils_;
    std::string lastSaveDir_;
    std::string saveExt_;
    TStringList saved_;
    // What a Save As set for quick saves before its file was written.
    struct SaveAsChange {
        std::string name, dir, ext, previousDir, previousExt;
    };
    std::vector<SaveAsChange> saveAsChanges_;
    // The pictures the writes in the queue hold, oldest first, and one whose write is done, kept
    // for the next save: its memory is already there, so the copy costs no page faults.
    std::deque<std::shared_ptr<TImageDef>> copies_;
    std::shared_ptr<TImageDef> spareCopy_;
    std::future<std::shared_ptr<TImageDef>> preparedCopy_;
    // Last, so that it is destroyed first: its end waits for the writes using the copies.
    std::unique_ptr<WriteQueue> queue_;
};
