// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include "Imgutils.h"
#include "Messages.h"
#include "PictureLimits.h"
#include "SettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

class SwallowMessages final : public MessageService {
public:
    void ShowMessage(const std::string&) override {}
    void ShowError(const std::string&, const std::string&) override {}
};

// The inputs go to files in a folder of this process's own (in /dev/shm when there is one), so
// no other run's files can stand in the way; the folder goes when the fuzzer exits.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                              "/veldra-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("scratch folder");
            std::abort();
        }
        folder_ = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(folder_); }

    std::string File(const std::string& extension) const { return folder_ + "/input" + extension; }

private:
    std::string folder_;
};

const ScratchFolder& Scratch() {
    static const ScratchFolder folder;
    return folder;
}

TImageUtils& Front() {
    static const bool prepared = [] {
        static SwallowMessages swallow;
        SetMessageService(&swallow);
        // Never read or write the user's settings.
        SettingsStore::SetFilePath(Scratch().File(".ini"));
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
    const std::string name = Scratch().File(extension);
    // A scratch file that cannot be written is the machine's fault, not the input's: say so
    // before the fuzzer reports it as a crash.
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file || (size && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(name.c_str());
        std::abort();
    }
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
