// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Portable anymap reading and writing.
//
// ReadPnmFile reads bitmaps (P1 plain, P4 raw; a set bit is black), grey maps (P2 plain, P5 raw),
// pixmaps (P3 plain, P6 raw) and arbitrary maps (P7) of the tuple types BLACKANDWHITE,
// GRAYSCALE, RGB and their _ALPHA forms, with any maximum value from 1 to 65535; samples are
// scaled to 0..255, grey is spread to all three channels and alpha is dropped.
// A damaged, truncated or unsupported file gives false without a message, before the picture
// is sized whenever the header alone shows it; a size beyond the picture limits shows
// "Image creation failure!".
//
// WritePnmFile writes a raw pixmap (P6, maximum 255). False when the file cannot be written.

#include "imagelib/FormatIdentity.h"
#include "imagelib/PictureCodec.h"

#include <string>

// ".ppm"; files start "P" and the digit of their kind.
extern const FormatIdentity PnmIdentity;

ReadOutcome ReadPnmFile(const ByteSource& source, TImageDef& image, const ReadRequest& request);
bool WritePnmFile(const std::string& fileName, const TImageDef& image,
                  const WriteSettings& settings);
