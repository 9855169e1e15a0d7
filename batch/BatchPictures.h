#pragma once
// Pictures for the batch tool's commands: loading and saving with clear failures, the screen
// the window would compose from a picture, and the picture files of a folder in the window's
// order.

#include "BatchArguments.h"
#include "Geometry.h"
#include "Imgdef.h"
#include "Imgutils.h"

#include <memory>
#include <string>
#include <vector>

// Throws UsageProblem when the library knows no format for the file name's extension.
void RequireKnownFormat(const TImageUtils& utils, const std::string& fileName);
// Loads a picture at full size; throws WorkFailed when the file is missing or unreadable (the
// library has shown its own message then).
std::unique_ptr<TImageDef> LoadPicture(TImageUtils& utils, const std::string& fileName);
// Throws WorkFailed when the file cannot be written.
void SavePicture(TImageUtils& utils, const std::string& fileName, TImageDef& picture);

// The client area a command composes on: --width and --height, 1024 x 768 when not given.
struct ScreenSize {
    int width;
    int height;
};
ScreenSize ScreenSizeFrom(const Arguments& args);

// A black picture of the given size; throws WorkFailed when it cannot be made.
std::unique_ptr<TImageDef> BlackScreen(ScreenSize size);
// A black screen of the given size with picture placed on it as the window shows it; rect
// receives where the picture lies.
std::unique_ptr<TImageDef> ComposeScreen(const TImageDef& picture, ScreenSize size, TRect& rect);

// The option's folder, or fallback when it was not given; a folder named on the command line
// must exist (WorkFailed otherwise).
std::string FolderOption(const Arguments& args, const std::string& name,
                         const std::string& fallback);
