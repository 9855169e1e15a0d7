// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GIF reading over giflib; GIF is read, never written.
//
// ReadGifFile reads the first frame as a viewer shows it before anything moves: the logical
// screen, black where the frame does not cover it, the frame at its place on it in its own colour
// table or else the global one, interlaced rows in their places. Transparency is dropped as it is
// for PNG: a transparent pixel shows the colour its index names. An animation gives its first
// frame, as an animated WebP does. A size beyond the picture limits shows "Image creation
// failure!"; a frame cut short or damaged after some of its rows gives the picture with the rows
// read and a damage note; other damage gives false without a message.

#include "imagelib/FormatIdentity.h"
#include "imagelib/PictureCodec.h"

// ".gif"; files start with "GIF87a" or "GIF89a".
extern const FormatIdentity GifIdentity;

// request.rows, when given, hears of the rows as they are decoded (of a frame not interlaced; an
// interlaced one is heard of once it is done, through whoever finishes rows).
ReadOutcome ReadGifFile(const ByteSource& source, TImageDef& image, const ReadRequest& request);
