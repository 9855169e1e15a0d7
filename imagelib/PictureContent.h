#pragma once
// What a picture file holds by its first bytes, whatever its name says, and the name of each
// format for messages ("not a PNG file: it holds JPEG data").

#include "Imgutils.h"

#include <string>

// The format the file's signature shows; NoFormat when unreadable or unknown (Targa has none).
// The JPEG 2000, PNM and Sun raster formats come from DetectJasPerFormat.
TImageUtils::Format ContentFormatOf(const std::string& fileName);

// True when the reader of the extension's format reads a file that holds content: the formats
// read by content take any of the four they tell apart.
bool ContentFitsFormat(TImageUtils::Format content, TImageUtils::Format format);

// "JPEG", "PNG", "JPEG 2000 code stream", ...; "" for NoFormat.
std::string FormatName(TImageUtils::Format format);
