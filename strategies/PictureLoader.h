// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imagelib/Imgdef.h"

#include <functional>
#include <memory>
#include <string>

// Loads a picture file at full size into a new picture the caller owns; null, like the image
// library's load, when the file does not exist or cannot be decoded.
using PictureLoader = std::function<std::unique_ptr<TImageDef>(const std::string& fileName)>;
