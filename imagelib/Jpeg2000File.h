// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG 2000 reading and writing over OpenJPEG, in the JP2 file format or as a bare code stream.
// The library's messages are discarded; none of its errors ends the process.
//
// ReadJp2File and ReadCodeStreamFile load components 0, 1 and 2 as red, green and blue; a picture
// of one or two components (grey, grey with alpha) loads its first component as grey. Samples of
// any precision are scaled to 8 bits (signed ones shifted to start at 0), and components coarser
// than the first are stretched to its size. A damaged or truncated file, or one of the other
// container, gives false without a message; a size beyond the picture limits shows "Image creation
// failure!". The library holds every component as 32-bit samples, and a few bytes may describe a
// large flat picture, so the file's length bounds nothing: a picture of one tile is decoded in
// bands of rows (about 64 MiB of samples each) straight into the picture, a tiled one a tile at a
// time; one with a JP2 palette, or a damaged tiled one, is decoded whole within MaxDecoderBytes.
//
// WriteJp2File and WriteCodeStreamFile write three 8-bit sRGB components with the reversible
// wavelet, coded as JasPerOptionText(settings.options) says: losslessly for an empty text, or to
// the fraction R (0 < R < 1) of the uncompressed size for "rate=R". False when the file cannot
// be created or the coding fails.

#include "imagelib/FormatIdentity.h"
#include "imagelib/PictureCodec.h"

#include <string>

// The JP2 file format: ".j2k" and ".jp2"; files start with the 12-byte signature box.
extern const FormatIdentity Jp2FileIdentity;
// The bare code stream: ".jpc"; it starts with the start-of-code-stream marker and the image and
// tile size marker.
extern const FormatIdentity CodeStreamIdentity;

// The encoder option text: "" when options.J2kLossless is set or the quality is 100 or more,
// otherwise the rate quality / 100 with two decimals ("rate=0.92" for 92, "rate=0.05" for 5).
// A quality below 1 counts as 1.
std::string JasPerOptionText(const TImgOpts& options);

ReadOutcome ReadJp2File(const ByteSource& source, TImageDef& image, const ReadRequest& request);
ReadOutcome ReadCodeStreamFile(const ByteSource& source, TImageDef& image,
                               const ReadRequest& request);
bool WriteJp2File(const std::string& fileName, const TImageDef& image,
                  const WriteSettings& settings);
bool WriteCodeStreamFile(const std::string& fileName, const TImageDef& image,
                         const WriteSettings& settings);
