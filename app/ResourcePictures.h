// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures compiled into the program (the title, the seal), read as picture files are.

#include "imagelib/Imgdef.h"

#include <memory>

class TImageUtils;

// The picture of the resource, read through a short-lived file named after stem in the user's
// temporary folder; null when it cannot be.
std::unique_ptr<TImageDef> ReadResourcePicture(TImageUtils& utils, const char* resource,
                                               const char* stem);
