// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The save settings of a JPEG written at one quality, as the tests write their fixtures.

#include "imagelib/PictureCodec.h"

inline WriteSettings JpegAt(int quality) {
    WriteSettings settings;
    settings.options.JpegQuality = quality;
    return settings;
}
