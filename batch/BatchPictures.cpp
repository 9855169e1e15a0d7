// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchPictures.h"

#include "batch/BatchConsole.h"
#include "batch/BatchStreams.h"

#include "imagelib/PictureFit.h"
#include "imagelib/PictureLimits.h"
#include "imagelib/WriteFailure.h"
#include "platform/Files.h"
#include "platform/SafeWrite.h"

#include <filesystem>
#include <unistd.h>

namespace {

// Turns the command line's words into checked formats, sizes and budgets, and loads, places and
// saves pictures through a TImageUtils. Misuse of the command line is thrown as UsageProblem, a
// failure of the work itself as WorkFailed. Both ways of loading pass their LoadResult through
// CheckLoad before the picture is taken out of it, and a failed save ends in CannotWrite. The
// pixel budget belongs to the whole process, so SetPixelBudgetOption has to run before the loads
// it should govern and before ScreenSizeFrom, whose refusal quotes the budget.
constexpr ScreenSize DefaultScreen{1024, 768};

std::string ExtensionList(const TImageUtils& utils, bool written) {
    std::string list;
    for (const std::string& extension : utils.Extensions()) {
        if (written && !utils.CanWrite(extension)) continue;
        list += (list.empty() ? "" : " ") + extension;
    }
    return list;
}

} // namespace

// One flag sets both WebP and JPEG XL, so a command cannot have one lossless and the other lossy.
BatchLibrary::BatchLibrary(const TImgOpts& options, bool lossless)
    : TImageUtils({.imgOpts = options,
                   .writeWebp = true,
                   .webpLossless = lossless,
                   .writeJxl = true,
                   .jxlLossless = lossless,
                   .readByContent = true}) {}

// Callers may pass a phrase such as "--format .png" in place of a file name; it then appears whole
// in the refusal. The unknown format is ruled out first, so the second refusal can say that the
// format is at least read.
void RequireWritableFormat(const TImageUtils& utils, const std::string& fileName) {
    if (utils.FormatOf(fileName) == TImageUtils::NoFormat)
        throw UsageProblem("unknown picture format: " + fileName +
                           " (written: " + WrittenExtensions(utils) + ")");
    if (!utils.CanWrite(fileName))
        throw UsageProblem(ExtractFileExt(fileName) + " pictures are read, never written: " +
                           fileName + " (written: " + WrittenExtensions(utils) + ")");
}

std::string FormatExtension(const Arguments& args, const TImageUtils& utils,
                            const std::string& needer) {
    const auto format = args.values.find("--format");
    if (format == args.values.end()) throw UsageProblem(needer + " needs --format EXT");
    // Looks for a dot at position 0 only, so "png" and ".png" both become ".png".
    const std::string extension = (format->second.rfind('.', 0) == 0 ? "" : ".") + format->second;
    RequireWritableFormat(utils, "--format " + extension);
    return extension;
}

std::string PictureOutputFile(const std::string& word, const Arguments& args,
                              const TImageUtils& utils) {
    // The lambda delays the demand for --format until OutputFile meets "-"; a named output comes
    // back unchanged, without its format being checked here.
    return OutputFile(word, [&] { return FormatExtension(args, utils, "an output of -"); });
}

std::string ReadExtensions(const TImageUtils& utils) {
    return ExtensionList(utils, false);
}

std::string WrittenExtensions(const TImageUtils& utils) {
    return ExtensionList(utils, true);
}

void SetPixelBudgetOption(const Arguments& args) {
    const auto found = args.values.find("--max-pixels");
    if (found == args.values.end()) return;
    const std::string& text = found->second;
    // Its length bounds the text, leading zeros included: "007" is taken as 7, but a small number
    // padded beyond this length is refused. The empty and digit tests must stay ahead of stoll,
    // which throws its own exception on text without a number.
    const std::string largest = std::to_string(LargestPicturePixelBudget);
    // Digits only, and no more of them than the largest budget has, so stoll cannot overflow.
    if (text.empty() || text.size() > largest.size() ||
        text.find_first_not_of("0123456789") != std::string::npos || std::stoll(text) < 1 ||
        std::stoll(text) > LargestPicturePixelBudget)
        throw UsageProblem("--max-pixels takes a whole number from 1 to " + largest + ", not '" +
                           text + "'");
    SetPicturePixelBudget(std::stoll(text));
}

namespace {

// A refusal for the pixel budget, which the batch user may raise.
std::string WithBudgetHint(const std::string& reason) {
    // Recognised by the wording of the library's reason, so a change to those phrases there
    // silently loses the hint.
    const bool budget = reason.find("over the budget") != std::string::npos ||
                        reason.find("MiB to decode") != std::string::npos;
    return budget ? reason + "; --max-pixels raises the budget" : reason;
}

} // namespace

// A failure outranks damage. A damaged load without --strict returns normally, and the caller goes
// on with the partial picture.
void CheckLoad(const LoadResult& load, const std::string& fileName) {
    if (!load.failure.empty())
        throw WorkFailed("cannot read " + ShownName(fileName) + ": " +
                         WithBudgetHint(load.failure));
    if (load.damage.empty()) return;
    const std::string damage = ShownName(fileName) + " is damaged: " + load.damage;
    if (CurrentReporting().strict) throw WorkFailed(damage + " (--strict)");
    PrintWarning("veldra-batch: warning: " + damage + "; the rest is what the reader made of it");
}

std::unique_ptr<TImageDef> LoadPicture(TImageUtils& utils, const std::string& fileName) {
    LoadResult load = utils.LoadImageFile(fileName);
    CheckLoad(load, fileName);
    return std::move(load.picture);
}

void SavePicture(TImageUtils& utils, const std::string& fileName, TImageDef& picture) {
    // CannotWrite does not return, so the verbose line appears only after a successful save.
    if (!utils.SaveImageFile(fileName, &picture)) CannotWrite(fileName);
    PrintVerbose("wrote " + ShownName(fileName));
}

void CannotWrite(const std::string& fileName) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Empty for a bare name such as "a.png", which the tests below treat as the current folder.
    const fs::path folder = fs::path(fileName).parent_path();
    // The error_code overloads keep a failing file system query from throwing in place of the
    // WorkFailed below.
    const bool exists = fs::exists(fileName, error);
    // The writer's own reason (a full disk, a file it may not make) where the file and folder
    // show none. Only a new file is refused by its read-only folder: a writable one there has
    // its own refusal.
    const std::string written = TakeWriteFailure();
    std::string reason;
    // The first cause that applies is the one named, so the order matters: a missing folder must
    // be found before the access test, which would fail on it too and call it read-only. When
    // nothing applies, the message ends after the file name.
    if (const std::string refusal = RefusalOf(fileName); !refusal.empty())
        reason = ": " + refusal;
    else if (!folder.empty() && !fs::is_directory(folder, error))
        reason = ": no such folder";
    else if (exists && access(fileName.c_str(), W_OK) != 0)
        reason = ": the file is read-only";
    else if (!exists && access(folder.empty() ? "." : folder.c_str(), W_OK) != 0)
        reason = ": the folder is read-only";
    else if (!written.empty())
        reason = ": " + written;
    throw WorkFailed("cannot write " + ShownName(fileName) + reason);
}

ScreenSize ScreenSizeFrom(const Arguments& args) {
    // The counts differ when just one of the two is given; otherwise --width 800 alone would
    // quietly give 800 x 768.
    if (args.values.count("--width") != args.values.count("--height"))
        throw UsageProblem("--width and --height go together");
    const ScreenSize size{IntegerOption(args, "--width", DefaultScreen.width),
                          IntegerOption(args, "--height", DefaultScreen.height)};
    if (!PictureFitsLimits(size.width, size.height))
        throw UsageProblem("--width and --height must give a picture from 1 x 1 up to " +
                           std::to_string(MaxPictureSide) + " pixels a side and " +
                           std::to_string(PicturePixelBudget()) + " pixels in all (--max-pixels)");
    return size;
}

std::unique_ptr<TImageDef> BlackScreen(ScreenSize size) {
    auto screen = std::make_unique<TImageDef>();
    // SetSize reports failure by its result; throwing here means callers always get a usable
    // picture.
    if (!screen->SetSize(size.width, size.height))
        throw WorkFailed("cannot make a picture of " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
    screen->SetBrush(0);
    return screen;
}

ComposedPicture LoadComposed(TImageUtils& utils, const std::string& fileName, ScreenSize size) {
    ComposedPicture composed;
    // The screen must exist before the load, which places the picture on it and fills in rect.
    composed.screen = BlackScreen(size);
    LoadResult load = utils.LoadPlacedImageFile(fileName, *composed.screen, composed.rect);
    CheckLoad(load, fileName);
    composed.picture = std::move(load.picture);
    return composed;
}

std::string FolderOption(const Arguments& args, const std::string& name,
                         const std::string& fallback) {
    const auto found = args.values.find(name);
    if (found == args.values.end()) return fallback;
    // Only a folder from the command line is checked; fallback is returned as it is, even if no
    // such folder exists.
    if (!DirectoryExists(found->second)) throw WorkFailed("no such folder: " + found->second);
    return found->second;
}
