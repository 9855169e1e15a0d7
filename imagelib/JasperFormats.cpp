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

JasPerFormat FormatFromExtension(const std::string& fileName) {
    std::string extension = ExtractFileExt(fileName);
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
    const std::span<const std::uint8_t> head = bytes.first(std::min(bytes.size(), FormatHeadBytes));
    if (ShowsFormat(PnmIdentity, head)) return JasPerFormat::Pnm;
    if (ShowsFormat(SunRasterIdentity, head)) return JasPerFormat::SunRaster;
    if (ShowsFormat(Jp2FileIdentity, head)) return JasPerFormat::Jp2;
    if (ShowsFormat(CodeStreamIdentity, head)) return JasPerFormat::CodeStream;
    return JasPerFormat::Unknown;
}

std::string JasPerOptionText(const TImgOpts& options) {
    if (options.J2kLossless || options.JpegQuality >= 100) return "";
    const int quality = std::max(1, int(options.JpegQuality));
    return (quality >= 10 ? "rate=0." : "rate=0.0") + std::to_string(quality);
}

bool ReadJasPerFamily(const ByteSource& source, TImageDef* image) {
    switch (DetectJasPerFormat(source.Bytes())) {
    case JasPerFormat::Pnm:
        return ReadPnmFile(source, image);
    case JasPerFormat::SunRaster:
        return ReadSunRasterFile(source, image);
    case JasPerFormat::Jp2:
        return ReadJpeg2000File(source, image, Jpeg2000Container::Jp2File);
    case JasPerFormat::CodeStream:
        return ReadJpeg2000File(source, image, Jpeg2000Container::CodeStream);
    case JasPerFormat::Unknown:
        break;
    }
    return false;
}

bool LoadJasPer(const ByteSource& source, TImageDef* image, int code) {
    return code == Jp2FileCode ? ReadJpeg2000File(source, image, Jpeg2000Container::Jp2File)
                               : ReadJasPerFamily(source, image);
}

bool SaveJasPer(const std::string& fileName, TImageDef* image, int code, const TImgOpts& options) {
    const JasPerFormat format =
        code == Jp2FileCode ? JasPerFormat::Jp2 : FormatFromExtension(fileName);
    switch (format) {
    case JasPerFormat::Pnm:
        return WritePnmFile(fileName, image);
    case JasPerFormat::SunRaster:
        return WriteSunRasterFile(fileName, image);
    case JasPerFormat::Jp2:
        return WriteJpeg2000File(fileName, image, Jpeg2000Container::Jp2File,
                                 JasPerOptionText(options));
    case JasPerFormat::CodeStream:
        return WriteJpeg2000File(fileName, image, Jpeg2000Container::CodeStream,
                                 JasPerOptionText(options));
    case JasPerFormat::Unknown:
        break;
    }
    return false;
}
