#include "BatchPictures.h"

#include "Files.h"
#include "PictureFit.h"
#include "PictureLimits.h"

namespace {
constexpr ScreenSize DefaultScreen{1024, 768};
} // namespace

void RequireKnownFormat(const TImageUtils& utils, const std::string& fileName) {
    if (utils.FormatOf(fileName) == TImageUtils::NoFormat)
        throw UsageProblem("unknown picture format: " + fileName + " (known: " +
                           utils.FileFilter.substr(utils.FileFilter.find('|') + 1) + ")");
}

std::unique_ptr<TImageDef> LoadPicture(TImageUtils& utils, const std::string& fileName) {
    TImageDef* picture = nullptr;
    int scaleDenom = 0;
    const bool loaded = utils.LoadImageFile(fileName, picture, scaleDenom, 0, 0);
    std::unique_ptr<TImageDef> owned(picture);
    if (!owned) throw WorkFailed("no such file: " + fileName);
    if (!loaded) throw WorkFailed("cannot read " + fileName);
    return owned;
}

void SavePicture(TImageUtils& utils, const std::string& fileName, TImageDef& picture) {
    if (!utils.SaveImageFile(fileName, &picture)) throw WorkFailed("cannot write " + fileName);
}

ScreenSize ScreenSizeFrom(const Arguments& args) {
    const ScreenSize size{IntegerOption(args, "--width", DefaultScreen.width),
                          IntegerOption(args, "--height", DefaultScreen.height)};
    if (!PictureFitsLimits(size.width, size.height))
        throw UsageProblem("--width and --height must give a picture from 1 x 1 up to " +
                           std::to_string(MaxPictureSide) + " pixels a side");
    return size;
}

std::unique_ptr<TImageDef> BlackScreen(ScreenSize size) {
    auto screen = std::make_unique<TImageDef>();
    if (!screen->SetSize(size.width, size.height))
        throw WorkFailed("cannot make a picture of " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
    screen->SetBrush(0);
    return screen;
}

std::unique_ptr<TImageDef> ComposeScreen(const TImageDef& picture, ScreenSize size, TRect& rect) {
    std::unique_ptr<TImageDef> screen = BlackScreen(size);
    rect = DrawPlacedPicture(picture, *screen);
    return screen;
}

std::string FolderOption(const Arguments& args, const std::string& name,
                         const std::string& fallback) {
    const auto found = args.values.find(name);
    if (found == args.values.end()) return fallback;
    if (!DirectoryExists(found->second)) throw WorkFailed("no such folder: " + found->second);
    return found->second;
}
