// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG 2000 reading and writing over OpenJPEG, in the JP2 file format or as a bare code stream.
// The library's messages are discarded; none of its errors ends the process.
//
// ReadJpeg2000File loads components 0, 1 and 2 as red, green and blue; a picture of one or two
// components (grey, grey with alpha) loads its first component as grey. Samples of any precision
// are scaled to 8 bits (signed ones shifted to start at 0), and components coarser than the
// first are stretched to its size. A damaged or truncated file, or one of the other container,
// gives false without a message; a size beyond the picture limits shows
// "Image creation failure!". The library holds every component as 32-bit samples, and a few
// bytes may describe a large flat picture, so the file's length bounds nothing: a picture of one
// tile is decoded in bands of rows (about 64 MiB of samples each) straight into the picture, a
// tiled one a tile at a time; one with a JP2 palette, or a damaged tiled one, is decoded whole
// within MaxDecoderBytes.
//
// WriteJpeg2000File writes three 8-bit sRGB components with the reversible wavelet. The option
// text is empty for lossless coding or "rate=R" to code to the fraction R (0 < R < 1) of the
// uncompressed size. False when the file cannot be created or the coding fails.

#include "imagelib/ByteSource.h"
#include "imagelib/FormatIdentity.h"
#include "imagelib/Imgdef.h"

#include <string>

// The JP2 file format: ".j2k" and ".jp2"; files start with the 12-byte signature box.
extern const FormatIdentity Jp2FileIdentity;
// The bare code stream: ".jpc"; it starts with the start-of-code-stream marker and the image and
// tile size marker.
extern const FormatIdentity CodeStreamIdentity;

enum class Jpeg2000Container { Jp2File, CodeStream };

bool ReadJpeg2000File(const ByteSource& source, TImageDef* image, Jpeg2000Container container);
bool WriteJpeg2000File(const std::string& fileName, const TImageDef* image,
                       Jpeg2000Container container, const std::string& optionText);
