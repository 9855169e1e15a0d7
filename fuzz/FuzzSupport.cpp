// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include "imagelib/Imgutils.h"
#include "imagelib/PictureLimits.h"
#include "platform/Messages.h"

#include <cstdlib>
#include <memory>

namespace {

// Feeds fuzz input from memory to the picture readers and aborts, which the fuzzer sees as a
// crash, when a result contradicts itself. InputBytes installs the silent message service before
// it wraps the bytes. LoadThroughFront builds on it, loads through one TImageUtils shared by all
// calls, and hands a loaded picture to CheckPicture.
class SwallowMessages final : public MessageService {
public:
    void ShowMessage(const UserText&) override {}
    void ShowError(const UserText&, const UserText&) override {}
};

void SwallowAllMessages() {
    static SwallowMessages swallow;
    // The static initialiser runs once, however many inputs follow; swallow is static too, so the
    // registered pointer stays valid between inputs.
    static const bool swallowing = (SetMessageService(&swallow), true);
    (void)swallowing;
}

TImageUtils& Front() {
    static TImageUtils front;
    return front;
}

} // namespace

ByteSource InputBytes(const std::uint8_t* data, std::size_t size) {
    SwallowAllMessages();
    return ByteSource::FromBuffer({data, size});
}

void CheckPicture(const TImageDef& image) {
    if (!image.Bits) return;
    if (!PictureFitsLimits(image.Width, image.Height)) std::abort();
    // Touch the first and last byte so a short buffer shows up.
    volatile std::uint8_t sink = image.Row(0)[0];
    sink = image.Row(image.Height - 1)[image.Width * 3 - 1];
    (void)sink;
}

void LoadThroughFront(const std::uint8_t* data, std::size_t size, const std::string& extension,
                      int maxWidth, int maxHeight) {
    const ByteSource input = InputBytes(data, size);
    const LoadResult load = Front().LoadImage(input, "input" + extension, {maxWidth, maxHeight});
    if (load && !load.picture->Bits) std::abort();
    // A load gives either a picture or a failure text: both together, or neither, aborts.
    if (load.failure.empty() != bool(load)) std::abort();
    if (load) CheckPicture(*load.picture);
}
