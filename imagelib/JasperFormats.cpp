// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/JasperFormats.h"

#include "imagelib/Jpeg2000File.h"
#include "imagelib/PnmFile.h"
#include "imagelib/SunRasterFile.h"
#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>

namespace {

constexpr int Jp2FileCode = 7;

// The extension is compared with its dot, as ExtractFileExt returns it. ".j2k" is not in the list
// and gives Unknown, which does no harm in SaveJasPer because code 7 never asks here.
JasPerFormat FormatFromExtension(const std::string& fileName) {
    std::string extension = ExtractFileExt(fileName);
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char holds for bytes above 127 where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".pnm" || extension == ".pgm" || extension == ".ppm") return JasPerFormat::Pnm;
    if (extension == ".ras") return JasPerFormat::SunRaster;
    if (extension == ".jp2") return JasPerFormat::Jp2;
    if (extension == ".jpc") return JasPerFormat::CodeStream;
    return JasPerFormat::Unknown;
}

} // namespace

JasPerFormat DetectJasPerFormat(std::span<const std::uint8_t> bytes) {
    // Asking a span for more bytes than it has is undefined, so a file shorter than
    // FormatHeadBytes is shown whole: 3 bytes give a head of 3.
    const std::span<const std::uint8_t> head = bytes.first(std::min(bytes.size(), FormatHeadBytes));
    if (ShowsFormat(PnmIdentity, head)) return JasPerFormat::Pnm;
    if (ShowsFormat(SunRasterIdentity, head)) return JasPerFormat::SunRaster;
    if (ShowsFormat(Jp2FileIdentity, head)) return JasPerFormat::Jp2;
    if (ShowsFormat(CodeStreamIdentity, head)) return JasPerFormat::CodeStream;
    return JasPerFormat::Unknown;
}

// The bytes alone choose the reader, and each reader gets the whole source again, not just the
// head. Unknown leaves the switch and returns the default outcome, with image untouched.
ReadOutcome ReadJasPerFamily(const ByteSource& source, TImageDef& image,
                             const ReadRequest& request) {
    switch (DetectJasPerFormat(source.Bytes())) {
    case JasPerFormat::Pnm:
        return ReadPnmFile(source, image, request);
    case JasPerFormat::SunRaster:
        return ReadSunRasterFile(source, image, request);
    case JasPerFormat::Jp2:
        return ReadJp2File(source, image, request);
    case JasPerFormat::CodeStream:
        return ReadCodeStreamFile(source, image, request);
    case JasPerFormat::Unknown:
        break;
    }
    return {};
}

// image is dereferenced unchecked, so it must not be null. The ReadOutcome is reduced to its truth
// value.
bool LoadJasPer(const ByteSource& source, TImageDef* image, int code) {
    return bool(code == Jp2FileCode ? ReadJp2File(source, *image, {})
                                    : ReadJasPerFamily(source, *image, {}));
}

// image must not be null. The extension counts only when code is not 7: code 5 with "a.RAS" writes
// a Sun raster, while code 7 with "a.ras" writes a JP2 file.
bool SaveJasPer(const std::string& fileName, TImageDef* image, int code, const TImgOpts& options) {
    const JasPerFormat format =
        code == Jp2FileCode ? JasPerFormat::Jp2 : FormatFromExtension(fileName);
    const WriteSettings settings{options};
    switch (format) {
    case JasPerFormat::Pnm:
        return WritePnmFile(fileName, *image, settings);
    case JasPerFormat::SunRaster:
        return WriteSunRasterFile(fileName, *image, settings);
    case JasPerFormat::Jp2:
        return WriteJp2File(fileName, *image, settings);
    case JasPerFormat::CodeStream:
        return WriteCodeStreamFile(fileName, *image, settings);
    case JasPerFormat::Unknown:
        break;
    }
    return false;
}
