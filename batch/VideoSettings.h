// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How each codec's stream is coded: its encoders and their options, with --quality on the
// codec's own scale.

#include "batch/VideoFormats.h"
#include "batch/VideoStream.h"

// The settings of a codec at a quality of 1 to 100 (the codec's default when 0).
VideoStreamSettings VideoSettingsFor(VideoCodec codec, int quality);

// The palette's colours of a GIF at a quality of 1 to 100: 256 at 100, at least 4.
int GifColours(int quality);
