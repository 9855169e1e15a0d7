// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ImageOptionsSettings.h"

#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"

#include <algorithm>

namespace {

// Loads and stores the library options through SettingsStore, both ways under the path Key builds.
// Read sets default folders and prefix first and lets stored values replace them one by one, so a
// missing value keeps its default. Write puts all three values back, and a RegistryError ends
// either one with a message instead of reaching the caller.
const char* const ImgOptsName = "ImgOpts";
const char* const SaveDirName = "SaveDir";
const char* const SavePrfxName = "SavePrfx";

} // namespace

ImageOptionsSettings::ImageOptionsSettings(const std::string& appName)
    : appName_(appName.empty() ? "Morvane\\Quillet" : appName) {}

std::string ImageOptionsSettings::Key() const {
    std::string key = "software/" + appName_;
    // The name A\B gives the key software/A/B, one level for each part.
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

ImageLibraryOptions ImageOptionsSettings::Read() const {
    ImageLibraryOptions options;
    const std::string images = ProgramFolder() + "Images";
    options.saveDir = DirectoryExists(images) ? images : ExtractFileDir(ProgramFolder());
    options.savePrfx = "Vyl";
    bool optionsRead = false;
    SettingsStore store;
    try {
        if (store.OpenKey(Key(), true)) {
            if (store.ValueExists(ImgOptsName)) {
                // Read into a local first: if fewer bytes come back than the struct holds, say 32
                // of 36, the partial block never reaches options.
                TImgOpts stored{};
                optionsRead =
                    store.ReadBinaryData(ImgOptsName, &stored, sizeof stored) == sizeof stored;
                if (optionsRead) options.imgOpts = stored;
            }
            if (store.ValueExists(SaveDirName)) options.saveDir = store.ReadString(SaveDirName);
            if (store.ValueExists(SavePrfxName)) options.savePrfx = store.ReadString(SavePrfxName);
            store.CloseKey();
        }
    } catch (const RegistryError& e) {
        ShowMessage(e.what());
    }
    // Also covers an error thrown before the block was read; one thrown later, at the strings,
    // keeps the stored block.
    if (!optionsRead) options.imgOpts = DefaultImgOpts();
    // Whoever reads DefFormat as text must find its terminator inside the field.
    TImgOpts& o = options.imgOpts;
    o.DefFormat[sizeof o.DefFormat - 1] = '\0';
    return options;
}

void ImageOptionsSettings::Write(const ImageLibraryOptions& options) const {
    SettingsStore store;
    try {
        if (!store.OpenKey(Key(), true)) return;
        store.WriteBinaryData(ImgOptsName, &options.imgOpts, sizeof options.imgOpts);
        store.WriteString(SaveDirName, options.saveDir);
        store.WriteString(SavePrfxName, options.savePrfx);
        store.CloseKey();
    } catch (const RegistryError& e) {
        ShowMessage(e.what());
    }
}
