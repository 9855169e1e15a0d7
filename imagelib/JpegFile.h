// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG reading and writing over the libjpeg62 interface.

#include "imagelib/FormatIdentity.h"
#include "imagelib/PictureCodec.h"

#include <string>

// Reads a JPEG file into image (the loader's new 1 x 1 picture), silently: any library error
// gives false. With a preview box (request.maxWidth and maxHeight both non-zero) the file is
// decoded at 1/2, 1/4 or 1/8 of its size, as small as possible while the limiting side stays at
// least as large as the box, and the outcome's scaleDenom is the reduction (1, 2, 4 or 8).
// Greyscale arrives as equal blue, green and red; CMYK and YCCK files, also the inverted CMYK that
// Adobe writes, are converted to RGB. The picture arrives upright: the orientation in the file's
// EXIF block is applied, sides swapped where it says so, and the preview box is taken as the box
// of the upright picture. With request.rows, an upright picture tells when it has its size and,
// band by band, how many rows are final, so that another thread can work on them while the rest
// decodes; the caller finishes rows.
ReadOutcome ReadJpegFile(const ByteSource& source, TImageDef& image, const ReadRequest& request);

// ".jpg" and ".jpeg"; files start with the start-of-image marker and the next marker's FF.
extern const FormatIdentity JpegIdentity;

// Writes a baseline JPEG with the library's defaults at settings.options.JpegQuality (1..100). A
// fatal library error is shown in an error box titled "JPEG Library Error" before false is
// returned.
bool WriteJpegFile(const std::string& fileName, const TImageDef& image,
                   const WriteSettings& settings);
