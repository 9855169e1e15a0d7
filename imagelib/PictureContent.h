// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a picture file's content means for the reader its name picks, and the name of each
// format for messages ("not a PNG file: it holds JPEG data").

#include "Imgutils.h"

#include <string>

// True when the reader of the extension's format reads a file that holds content: the formats
// read by content take any of the four they tell apart.
bool ContentFitsFormat(TImageUtils::Format content, TImageUtils::Format format);

// "JPEG", "PNG", "JPEG 2000 code stream", ...; "" for NoFormat.
std::string FormatName(TImageUtils::Format format);
