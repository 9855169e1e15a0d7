// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HEIC/HEIF and AVIF reading over libheif.

#include "imagelib/FormatIdentity.h"
#include "imagelib/PictureCodec.h"

#include <string>

// ".heic", ".heif" and ".avif"; files start with a file-type box of a brand libheif reads.
extern const FormatIdentity HeifIdentity;

// Reads the primary image of a HEIF file (HEVC-coded HEIC or AV1-coded AVIF) into image (the
// loader's new 1 x 1 picture) as it is meant to be shown: the file's rotation, mirroring and
// cropping applied, alpha dropped, deeper samples reduced to 8 bits. A damaged or unsupported
// file gives false without a message; a size beyond the picture limits, or a stream declaring a
// picture larger than its item states (HeifCodedSizes.h), shows "Image creation failure!" before
// anything is decoded.
ReadOutcome ReadHeifFile(const ByteSource& source, TImageDef& image, const ReadRequest& request);
