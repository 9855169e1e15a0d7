// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/JxlLibrary.h"

#include <jxl/version.h>

#include <dlfcn.h>

namespace {

// The interface of the headers built against: libjxl 0.7, whose soname carries the minor version.
static_assert(JPEGXL_MAJOR_VERSION == 0 && JPEGXL_MINOR_VERSION == 7);
// The minor version in this name has to move together with the assertion above: the casts in Find
// rest on the library having the signatures of the headers compiled in.
constexpr const char* LibraryName = "libjxl.so.0.7";

// The field passed in decides the function type, so the compiler cannot notice a name paired with
// the wrong field; each pair in Load has to be matched by eye. A missing symbol leaves the field
// null.
template <typename Function> bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Fills the table field by field and stops at the first name not found, leaving later fields null;
// Jxl then withholds the whole table, so callers need not test single functions. A field added to
// JxlLibrary needs its Find here, or it stays null unnoticed.
bool Load(JxlLibrary& jxl) {
    // Loaded for good, as libheif is: loading is done once, and unloading saves nothing.
    void* library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    // The library is tested first because dlsym with a null handle may search the program's own
    // symbols instead of failing.
    return library && Find(library, "JxlDecoderCreate", jxl.DecoderCreate) &&
           Find(library, "JxlDecoderDestroy", jxl.DecoderDestroy) &&
           Find(library, "JxlDecoderSubscribeEvents", jxl.DecoderSubscribeEvents) &&
           Find(library, "JxlDecoderSetParallelRunner", jxl.DecoderSetParallelRunner) &&
           Find(library, "JxlDecoderSetUnpremultiplyAlpha", jxl.DecoderSetUnpremultiplyAlpha) &&
           Find(library, "JxlDecoderSetInput", jxl.DecoderSetInput) &&
           Find(library, "JxlDecoderCloseInput", jxl.DecoderCloseInput) &&
           Find(library, "JxlDecoderProcessInput", jxl.DecoderProcessInput) &&
           Find(library, "JxlDecoderGetBasicInfo", jxl.DecoderGetBasicInfo) &&
           Find(library, "JxlDecoderGetColorAsEncodedProfile",
                jxl.DecoderGetColorAsEncodedProfile) &&
           Find(library, "JxlDecoderGetICCProfileSize", jxl.DecoderGetICCProfileSize) &&
           Find(library, "JxlDecoderGetColorAsICCProfile", jxl.DecoderGetColorAsICCProfile) &&
           Find(library, "JxlDecoderSetImageOutCallback", jxl.DecoderSetImageOutCallback) &&
           Find(library, "JxlDecoderFlushImage", jxl.DecoderFlushImage) &&
           Find(library, "JxlEncoderCreate", jxl.EncoderCreate) &&
           Find(library, "JxlEncoderDestroy", jxl.EncoderDestroy) &&
           Find(library, "JxlEncoderSetParallelRunner", jxl.EncoderSetParallelRunner) &&
           Find(library, "JxlEncoderInitBasicInfo", jxl.EncoderInitBasicInfo) &&
           Find(library, "JxlEncoderSetBasicInfo", jxl.EncoderSetBasicInfo) &&
           Find(library, "JxlColorEncodingSetToSRGB", jxl.ColorEncodingSetToSRGB) &&
           Find(library, "JxlEncoderSetColorEncoding", jxl.EncoderSetColorEncoding) &&
           Find(library, "JxlEncoderFrameSettingsCreate", jxl.EncoderFrameSettingsCreate) &&
           Find(library, "JxlEncoderSetFrameLossless", jxl.EncoderSetFrameLossless) &&
           Find(library, "JxlEncoderSetFrameDistance", jxl.EncoderSetFrameDistance) &&
           Find(library, "JxlEncoderFrameSettingsSetOption", jxl.EncoderFrameSettingsSetOption) &&
           Find(library, "JxlEncoderAddImageFrame", jxl.EncoderAddImageFrame) &&
           Find(library, "JxlEncoderCloseInput", jxl.EncoderCloseInput) &&
           Find(library, "JxlEncoderProcessOutput", jxl.EncoderProcessOutput);
}

} // namespace

// Both statics are initialised once, in this order, and threads arriving meanwhile wait for it.
// Failure is remembered too: a libjxl installed while the program runs is not found until the next
// start.
const JxlLibrary* Jxl() {
    static JxlLibrary jxl{};
    static const bool loaded = Load(jxl);
    return loaded ? &jxl : nullptr;
}
