// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ScreenSaves.h"

#include "imagelib/Imgutils.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "session/SessionHost.h"

#include <cstring>

ScreenSaves::ScreenSaves(SessionHost& host, TImageUtils& utils,
                         std::function<void(const std::string&)> written)
    : host_(host), utils_(utils), written_(std::move(written)),
      // The writing thread has the session take a save's outcome on its own thread.
      saves_(utils, [this] { host_.Post([this] { TakeOutcomes(); }); }) {}

bool ScreenSaves::QuickSave(const TImageDef& screen, bool withSeal) {
    if (saves_.LastSaveDir().empty() || saves_.SaveExt().empty()) return false;
    Write(saves_.QuickSaveName(), screen, withSeal);
    return true;
}

std::string ScreenSaves::ProposedExt(const std::string& openedFileName) const {
    const TImgOpts& options = utils_.Options();
    std::string optionsExt = ".";
    optionsExt.append(options.DefFormat, strnlen(options.DefFormat, sizeof options.DefFormat));
    std::string ext = ".jpg";
    if (options.UseDefFormat)
        ext = optionsExt;
    else
        ext = ExtractFileExt(openedFileName);
    // A picture the program reads but cannot write proposes the format the options name.
    if (!utils_.CanWrite(ext)) ext = utils_.CanWrite(optionsExt) ? optionsExt : ".jpg";
    return ext;
}

void ScreenSaves::SaveAs(const TImageDef& screen, const std::string& openedFileName,
                         bool withSeal) {
    // While the user names the file, the picture the first save copies into gets its memory.
    saves_.PrepareCopy(screen.Width, screen.Height);
    const std::string ext = ProposedExt(openedFileName);
    std::string folder = saves_.LastSaveDir();
    if (folder.empty()) folder = ExtractFileDir(openedFileName);
    // The whole extension: "jpe" or "tif" cut from ".jpeg" or ".tiff" would name another file.
    const auto chosen =
        host_.AskSaveFile(folder, "VD" + CurrentClock().LocalTimeStamp() + ext, ext.substr(1));
    if (!chosen) return;
    if (!utils_.CanWrite(*chosen)) {
        ShowMessage(
            {VD_TEXT("Messages",
                     "The picture could not be saved as %1: the program writes no \"%2\" files"),
             {*chosen, ExtractFileExt(*chosen)}});
        return;
    }
    saves_.SaveAs(*chosen);
    Write(*chosen, screen, withSeal);
}

bool ScreenSaves::Write(const std::string& name, const TImageDef& screen, bool withSeal) {
    const TImageDef* seal = nullptr;
    if (withSeal) {
        if (!seal_) seal_ = host_.LoadSeal();
        seal = seal_.get();
    }
    return saves_.Write(name, screen, seal);
}

void ScreenSaves::Finish() {
    saves_.WaitForAll();
    TakeOutcomes();
}

void ScreenSaves::TakeOutcomes() {
    saves_.TakeOutcomes(written_);
}
