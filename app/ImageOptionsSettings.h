// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The image library's options as the window keeps them: the values "ImgOpts" (TImgOpts, 36
// bytes binary), "SaveDir" and "SavePrfx" under the settings key "software/" + the application
// name. Read once at start; written when a dialog closes with an option changed.

#include "imagelib/ImageLibraryOptions.h"

#include <string>

class ImageOptionsSettings {
public:
    // An empty appName becomes "Morvane\Quillet"; a backslash in the name separates nested keys,
    // as in the registry.
    explicit ImageOptionsSettings(const std::string& appName);

    const std::string& AppName() const { return appName_; }

    // The stored options, the rest of ImageLibraryOptions at its defaults. Nothing stored gives
    // DefaultImgOpts, the program folder's "Images" (or the program folder when there is none)
    // and the prefix "Vyl". A settings error is shown with ShowMessage and ends the reading; a
    // key that cannot be opened gives the defaults silently.
    ImageLibraryOptions Read() const;
    // Writes the three values; errors are shown, an unopenable key does nothing.
    void Write(const ImageLibraryOptions& options) const;

private:
    std::string Key() const;

    std::string appName_;
};
