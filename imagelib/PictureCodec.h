// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shape every picture format's codec has, so that the format table (PictureFormats.h) names
// each format's reader and writer as they are.
//
// A reader takes the bytes and what the load asks, and fills the loader's new 1 x 1 picture.
// The loader owns that picture, so that a follower on another core (DecodedRows) may read its
// rows until the loader is done, however the reading ends. Why a reader refused its bytes and
// what was wrong with a picture it completed itself travel through ReadFailure.h.
//
// A writer takes the picture and the settings of a save, and uses of them what its format has.

#include "imagelib/ByteSource.h"
#include "imagelib/ImgOpts.h"
#include "imagelib/Imgdef.h"

#include <string>

class DecodedRows;

// What a load asks of a reader beyond the bytes.
struct ReadRequest {
    // A preview box (0, 0 for a full-size load) that only JPEG uses.
    int maxWidth = 0;
    int maxHeight = 0;
    // Told how far the reading has got, by the readers that can tell; the loader finishes it.
    DecodedRows* rows = nullptr;
};

// What a reader made of its bytes.
struct ReadOutcome {
    // The picture is whole, or completed by the reader (see TakeReadDamage).
    bool read = false;
    // The reduction (1, 2, 4 or 8) of a JPEG decoded for a preview box; 0 otherwise.
    int scaleDenom = 0;

    explicit operator bool() const { return read; }
};

// What a save gives a writer beyond the picture.
struct WriteSettings {
    TImgOpts options = DefaultImgOpts();
    // A WebP is written lossless, otherwise at options.JpegQuality.
    bool webpLossless = true;
    // A JPEG XL is written lossless, otherwise at options.JpegQuality.
    bool jxlLossless = true;
};

using ReadFunction = ReadOutcome (*)(const ByteSource& source, TImageDef& image,
                                     const ReadRequest& request);
using WriteFunction = bool (*)(const std::string& fileName, const TImageDef& image,
                               const WriteSettings& settings);
