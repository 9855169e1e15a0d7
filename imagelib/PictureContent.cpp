// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureContent.h"

namespace {

// Tells whether the reader picked by a file's name can take the content found in it, and turns a
// format into its name for messages.
bool ReadsByContent(TImageUtils::Format format) {
    return format == TImageUtils::Ppm || format == TImageUtils::Jpc ||
           format == TImageUtils::SunRaster;
}

} // namespace

bool ContentFitsFormat(TImageUtils::Format content, TImageUtils::Format format) {
    // The rule is one-sided: Jp2 content passes when format is Ppm, but Ppm content fails when
    // format is Jp2, which accepts only itself.
    if (ReadsByContent(format)) return ReadsByContent(content) || content == TImageUtils::Jp2;
    return content == format;
}

std::string FormatName(TImageUtils::Format format) {
    switch (format) {
    case TImageUtils::Bmp:
        return "BMP";
    case TImageUtils::Jpeg:
        return "JPEG";
    case TImageUtils::Tiff:
        return "TIFF";
    case TImageUtils::Png:
        return "PNG";
    case TImageUtils::Ppm:
        return "PNM";
    case TImageUtils::Targa:
        return "Targa";
    case TImageUtils::Jp2:
        return "JPEG 2000";
    case TImageUtils::Jpc:
        return "JPEG 2000 code stream";
    case TImageUtils::SunRaster:
        return "Sun raster";
    case TImageUtils::WebP:
        return "WebP";
    case TImageUtils::Heif:
        return "HEIF";
    // Leaves the switch for the shared empty return, which also serves values outside the
    // enumeration.
    case TImageUtils::NoFormat:
        break;
    }
    return "";
}
