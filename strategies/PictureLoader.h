// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imagelib/Imgdef.h"

#include <functional>
#include <string>

// Loads a picture file at full size into a new picture handed back through image, which the
// caller owns afterwards. Like the image library's loader: a file that does not exist leaves
// image null; a file that cannot be decoded still hands back a picture (the result is then
// false). Callers judge by image, not by the result.
using PictureLoader = std::function<bool(const std::string& fileName, TImageDef*& image)>;
