// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reader and writer behind format codes 5 (".ppm"), 7 (".j2k", ".jp2"), 8 (".jpc") and
// 9 (".ras"): they pick the format and hand over to the codec of that format.
//
// Reading: code 7 always reads the JP2 file format. Codes 5, 8 and 9 read whatever the file's
// first bytes show among portable anymap, Sun raster, JP2 and JPEG 2000 code stream, in that
// order, whatever the extension (ReadJasPerFamily); a file of none of them gives false. Every
// failure gives false without a message, except a size beyond the picture limits
// ("Image creation failure!").
//
// Writing: code 7 always writes the JP2 file format (".j2k" too). Codes 5, 8 and 9 write the
// format the file name's extension names, without regard to case: "pnm", "pgm" or "ppm" a raw
// pixmap, "ras" a 24-bit Sun raster, "jp2" the JP2 file format, "jpc" a code stream; any other
// extension gives false without creating a file. The JPEG 2000 formats are coded by
// JasPerOptionText(options) (Jpeg2000File.h). False when the file cannot be created or written.

#include "imagelib/ImgOpts.h"
#include "imagelib/PictureCodec.h"

#include <cstdint>
#include <span>
#include <string>

enum class JasPerFormat { Unknown, Pnm, SunRaster, Jp2, CodeStream };

bool LoadJasPer(const ByteSource& source, TImageDef* image, int code);
bool SaveJasPer(const std::string& fileName, TImageDef* image, int code, const TImgOpts& options);
// Reads whichever of the four the bytes show: the reader of the format table's rows 5, 8 and 9.
ReadOutcome ReadJasPerFamily(const ByteSource& source, TImageDef& image,
                             const ReadRequest& request);

// The format a file's first bytes show; Unknown when empty or none of the four.
JasPerFormat DetectJasPerFormat(std::span<const std::uint8_t> bytes);
