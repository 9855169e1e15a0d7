// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frames of an animated WebP file as libwebp's own animation decoder shows them, to check
// what the image library and the batch tool write against a reader that is not ours.

#include "imagelib/Imgdef.h"

#include <memory>
#include <string>
#include <vector>

struct WebpFrame {
    int timestamp; // ms at which the frame ends
    std::unique_ptr<TImageDef> picture;
    bool opaque; // every pixel fully opaque
};

// Every frame shown, in order; none when the file cannot be decoded.
std::vector<WebpFrame> WebpFrames(const std::string& fileName);
