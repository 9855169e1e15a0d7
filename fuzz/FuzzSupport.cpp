#include "FuzzSupport.h"

#include "Imgutils.h"
#include "Messages.h"
#include "PictureLimits.h"
#include "SettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

class SwallowMessages final : public MessageService {
public:
    void ShowMessage(const std::string&) override {}
    void ShowError(const std::string&, const std::string&) override {}
};

std::string ScratchFolder() {
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

TImageUtils& Front() {
    static const bool prepared = [] {
        static SwallowMessages swallow;
        SetMessageService(&swallow);
        // Never read or write the user's settings.
        SettingsStore::SetFilePath(ScratchFolder() + "/veldra-fuzz-" + std::to_string(getpid()) +
                                   ".ini");
        return true;
    }();
    (void)prepared;
    static TImageUtils front("VELDRA");
    return front;
}

} // namespace

std::string WriteScratchFile(const std::uint8_t* data, std::size_t size,
                             const std::string& extension) {
    Front();
    const std::string name =
        ScratchFolder() + "/veldra-fuzz-" + std::to_string(getpid()) + extension;
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return name;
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
    const std::string name = WriteScratchFile(data, size, extension);
    TImageDef* image = nullptr;
    int scaleDenom = 0;
    const bool loaded = Front().LoadImageFile(name, image, scaleDenom, maxWidth, maxHeight);
    std::unique_ptr<TImageDef> owned(image);
    if (loaded && (!image || !image->Bits)) std::abort();
    if (image) CheckPicture(*image);
}
