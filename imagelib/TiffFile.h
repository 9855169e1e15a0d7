// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TIFF reading and writing over libtiff.
//
// ReadTiffFile loads the first image of the file through the library's RGBA reader, so every
// photometric interpretation and layout it understands loads; alpha is ignored and the colours
// stay as stored, associated (premultiplied) or not. The picture arrives upright: all eight
// values of the orientation tag are applied. An unreadable file gives false without a message;
// a size beyond the picture limits shows "Image creation failure!".
//
// WriteTiffFile writes one 8-bit RGB image, contiguous, top row first, eight rows per strip,
// compressed with options.TiffCompression, one of the codes of TiffCompressions (JPEG at
// options.JpegQuality). False when the file cannot be created or written.

#include "imagelib/FormatIdentity.h"
#include "imagelib/PictureCodec.h"
#include "platform/UserText.h"

#include <string>

// ".tif" and ".tiff"; files start "II*\0" (little-endian) or "MM\0*" (big-endian).
extern const FormatIdentity TiffIdentity;

// The compressions the writer offers: the name the save dialog shows and the TIFF code, in the
// dialog's order.
struct TiffCompression {
    const char* name;
    int code;
};
inline constexpr TiffCompression TiffCompressions[] = {{VD_TEXT("Formats", "None"), 1},
                                                       {"Deflate", 32946},
                                                       {"JPEG", 7},
                                                       {"Packbits", 32773},
                                                       {"PixarLog", 32909}};

// Discards libtiff's warnings and errors for the whole process.
void SilenceTiffLibrary();

ReadOutcome ReadTiffFile(const ByteSource& source, TImageDef& image, const ReadRequest& request);
// Written with settings.options.TiffCompression, JPEG compression at its JpegQuality.
bool WriteTiffFile(const std::string& fileName, const TImageDef& image,
                   const WriteSettings& settings);
