// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Display P3 as phones describe it (P3 primaries, D65 white, sRGB's curve), made with lcms2:
// Debian ships no such profile. The colour tests and the reading bench embed it.

#include <cstddef>
#include <cstdint>
#include <vector>

// The profile's bytes. Padding, a private tag of that many bytes, makes the profile span several
// JPEG markers.
std::vector<std::uint8_t> DisplayP3Profile(std::size_t padding = 0);
