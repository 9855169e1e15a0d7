// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/OpeningLoad.h"

#include "imagelib/Imgutils.h"
#include "platform/Messages.h"

// Loads the file during construction, placing it as well when the client area is positive and
// SetSize succeeds.
OpeningLoad::OpeningLoad(const TImageUtils& utils, const std::string& fileName, int clientWidth,
                         int clientHeight) {
    const unsigned messagesBefore = MessagesShown();
    placing_ = clientWidth > 0 && clientHeight > 0 && placed_.SetSize(clientWidth, clientHeight);
    loaded_ = placing_ ? utils.LoadPlacedImageFile(fileName, placed_, placedRect_)
                       : utils.LoadImageFile(fileName);
    // An unchanged count means the load showed no message itself, so a failure is not told twice.
    if (!loaded_ && MessagesShown() == messagesBefore)
        ShowMessage({VD_TEXT("Messages", "The picture could not be opened: %1 (%2)"),
                     {fileName, loaded_.failure}});
}

// placing_ does not say that the load succeeded; Result tells that.
const TImageDef* OpeningLoad::PlacedFor(int width, int height) const {
    return placing_ && placed_.Width == width && placed_.Height == height ? &placed_ : nullptr;
}
