// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a load of a picture gives its caller, who owns it from then on: the picture, or why there
// is none, and what was wrong with a picture the reader completed itself.

#include "imagelib/Imgdef.h"

#include <memory>
#include <string>

struct LoadResult {
    // Null when nothing could be read: a missing, unreadable or unknown file, or one its reader
    // refused.
    std::unique_ptr<TImageDef> picture;
    // Why there is no picture, in a few words: "no such file", "not a PNG file: it holds JPEG
    // data", a reader's own reason such as "unsupported: 16-bit float TIFF"; empty with a picture.
    std::string failure;
    // What was wrong with a picture read only in part and completed by its reader, in the
    // reader's words ("Premature end of JPEG file"); empty for a whole picture or none.
    std::string damage;
    // The reduction (1, 2, 4 or 8) of a JPEG loaded for a preview box; 0 otherwise.
    int scaleDenom = 0;

    explicit operator bool() const { return picture != nullptr; }
};
