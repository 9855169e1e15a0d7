// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the manual-page writers share: text set for roff.

#include <string>

// Text for roff: backslashes and hyphens as typed, a leading dot or quote not a request.
std::string Roff(const std::string& text);
