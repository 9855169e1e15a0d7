// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving what the screen shows: a quick save to the folder and format the last Save As chose,
// a Save As that asks for the name (proposing the opened picture's format, or the options'),
// the seal stamped in when asked, and the outcomes taken back on the session's thread.

#include "imagelib/Imgdef.h"
#include "session/PictureSaves.h"

#include <functional>
#include <memory>
#include <string>

class SessionHost;
class TImageUtils;

class ScreenSaves {
public:
    // written is handed each file written whole, on the session's thread.
    ScreenSaves(SessionHost& host, TImageUtils& utils,
                std::function<void(const std::string&)> written);

    // Writes screen under a quick save's name; false, writing nothing, until a Save As has
    // chosen the folder and format.
    bool QuickSave(const TImageDef& screen, bool withSeal);
    // Asks for a name, proposed from the opened picture's file, and writes screen there.
    void SaveAs(const TImageDef& screen, const std::string& openedFileName, bool withSeal);
    // Waits for the saves still being written and takes their outcomes.
    void Finish();

    const PictureSaves& Saves() const { return saves_; }

private:
    std::string ProposedExt(const std::string& openedFileName) const;
    bool Write(const std::string& name, const TImageDef& screen, bool withSeal);
    void TakeOutcomes();

    SessionHost& host_;
    TImageUtils& utils_;
    std::function<void(const std::string&)> written_;
    std::unique_ptr<TImageDef> seal_;
    // Last, so that it is destroyed first: its end waits for writes that announce to this.
    PictureSaves saves_;
};
