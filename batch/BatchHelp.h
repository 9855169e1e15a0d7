// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sections every help page of the batch tool shares.

#include <string>

// The extensions read and the extensions written.
std::string FormatsSection();
// The TIFF compression codes --tiff-compression takes: "1 None, 32946 Deflate, ...".
std::string TiffCodes();
std::string TiffCodesSection();
std::string ExitCodesSection();
// The numbered strategies with their names: the still ones (apply) or the animated ones
// (animate), from the strategy table.
std::string StrategiesSection(bool animated);
