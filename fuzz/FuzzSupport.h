// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the fuzz targets: every input goes to a file, as a picture the program opens would,
// and through the same reader a load of that file uses. Messages are swallowed.

#include "Imgdef.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the bytes to this process's scratch file with the given extension (in /dev/shm when
// there is one) and returns its name.
std::string WriteScratchFile(const std::uint8_t* data, std::size_t size,
                             const std::string& extension);

// Loads the bytes as TImageUtils::LoadImageFile does for a file of that extension; the picture
// is checked for consistency and released.
void LoadThroughFront(const std::uint8_t* data, std::size_t size, const std::string& extension,
                      int maxWidth = 0, int maxHeight = 0);

// Checks that a picture a reader returned is whole: size within limits, pixels present.
void CheckPicture(const TImageDef& image);
