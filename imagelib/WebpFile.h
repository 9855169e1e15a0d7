#pragma once
// WebP reading over libwebp.

#include "FormatIdentity.h"
#include "Imgdef.h"

#include <string>

// ".webp"; files are RIFF files of the form "WEBP".
extern const FormatIdentity WebpIdentity;

// Reads a WebP file, lossy or lossless, into image (the loader's new 1 x 1 picture): the colours
// as stored, alpha dropped; an animated file gives its first frame as shown on its canvas. A
// damaged or truncated file gives false without a message; a size beyond the picture limits
// shows "Image creation failure!".
bool ReadWebpFile(const std::string& fileName, TImageDef* image);
