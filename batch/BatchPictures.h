// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures for the batch tool's commands: loading and saving with clear failures, the screen
// the window would compose from a picture, and the picture files of a folder in the window's
// order.

#include "batch/BatchArguments.h"
#include "imagelib/ImgOpts.h"
#include "imagelib/Imgdef.h"
#include "imagelib/Imgutils.h"
#include "platform/Geometry.h"

#include <memory>
#include <string>
#include <vector>

// The image library as the batch tool uses it: the save options the command line gives (the
// defaults otherwise), WebP and JPEG XL written beside the window's formats, lossless or at
// options.JpegQuality, and each input read by the reader its content shows, whatever its name.
class BatchLibrary : public TImageUtils {
public:
    explicit BatchLibrary(const TImgOpts& options = DefaultImgOpts(), bool lossless = true);
};

// Throws UsageProblem when the library writes no format of the file name's extension.
void RequireWritableFormat(const TImageUtils& utils, const std::string& fileName);
// The extension --format names, with its dot; throws UsageProblem when it is missing (needer
// says who needs it) or names no format written.
std::string FormatExtension(const Arguments& args, const TImageUtils& utils,
                            const std::string& needer);
// The file to write for a picture's output word: the word itself, or for "-" a temporary file
// with the extension of --format, which utils must write (UsageProblem otherwise).
std::string PictureOutputFile(const std::string& word, const Arguments& args,
                              const TImageUtils& utils);
// The extensions the library reads, or writes, as ".jpg .jpeg ...".
std::string ReadExtensions(const TImageUtils& utils);
std::string WrittenExtensions(const TImageUtils& utils);
// Sets the process's pixel budget from --max-pixels, when given; throws UsageProblem unless it
// is a whole number from 1 to LargestPicturePixelBudget.
void SetPixelBudgetOption(const Arguments& args);
// Throws WorkFailed for a failed load (one that gives a reason), with the reason and, for the
// pixel budget, how to raise it; after a load of a picture read only in part, warns or, with
// --strict, throws.
void CheckLoad(const LoadResult& load, const std::string& fileName);
// Loads a picture at full size; throws WorkFailed naming the file and the library's reason. A
// picture the reader could read only in part gives a warning, or with --strict WorkFailed.
std::unique_ptr<TImageDef> LoadPicture(TImageUtils& utils, const std::string& fileName);
// Throws WorkFailed when the file cannot be written; with --verbose names the file written.
void SavePicture(TImageUtils& utils, const std::string& fileName, TImageDef& picture);
// Throws WorkFailed naming the file, and where it can tell, why it cannot be written.
[[noreturn]] void CannotWrite(const std::string& fileName);

// The client area a command composes on: --width and --height, 1024 x 768 when not given;
// one of them alone is a usage problem.
struct ScreenSize {
    int width;
    int height;
};
ScreenSize ScreenSizeFrom(const Arguments& args);

// A black picture of the given size; throws WorkFailed when it cannot be made.
std::unique_ptr<TImageDef> BlackScreen(ScreenSize size);
// A picture loaded at full size and the screen of the given size it is placed on as the window
// shows it; rect is where it lies on the screen.
struct ComposedPicture {
    std::unique_ptr<TImageDef> picture;
    std::unique_ptr<TImageDef> screen;
    TRect rect;
};
// Loads and places at once (a JPEG is placed while it decodes); throws WorkFailed and warns as
// LoadPicture does, or throws when the screen cannot be made.
ComposedPicture LoadComposed(TImageUtils& utils, const std::string& fileName, ScreenSize size);

// The option's folder, or fallback when it was not given; a folder named on the command line
// must exist (WorkFailed otherwise).
std::string FolderOption(const Arguments& args, const std::string& name,
                         const std::string& fallback);
