// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ImageLibraryOptions: what a host tells TImageUtils when it makes one. The library reads no
// settings of its own; the window keeps these in its settings store (ImageOptionsSettings), the
// batch tool takes them from its command line.

#include "imagelib/ImgOpts.h"

#include <string>

struct ImageLibraryOptions {
    // The save options the save dialog edits, and the open dialog's preview box.
    TImgOpts imgOpts = DefaultImgOpts();
    // Kept for the settings store and written back unchanged.
    std::string saveDir{};
    std::string savePrfx{};
    // WebP written beside the formats every host writes.
    bool writeWebp = false;
    // WebP written lossless, otherwise at imgOpts.JpegQuality.
    bool webpLossless = true;
    // JPEG XL written beside them too, lossless or at imgOpts.JpegQuality.
    bool writeJxl = false;
    bool jxlLossless = true;
    // A load takes the reader the file's first bytes show, the extension's only when they show
    // none (Targa files have no signature); otherwise the one the extension names (the window's
    // way).
    bool readByContent = false;
};
