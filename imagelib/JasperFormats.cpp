// SPDX-License-Identifier: GPL-3.0-or-later
#include "JasperFormats.h"

#include "FileHandle.h"
#include "Files.h"
#include "Jpeg2000File.h"
#include "PnmFile.h"
#include "SunRasterFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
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

JasPerFormat DetectJasPerFormat(const std::string& fileName) {
    const FileHandle file = OpenFile(fileName, "rb");
    if (!file) return JasPerFormat::Unknown;
    std::uint8_t bytes[FormatHeadBytes];
    const std::span<const std::uint8_t> head(bytes, std::fread(bytes, 1, sizeof bytes, file.get()));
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

bool LoadJasPer(const std::string& fileName, TImageDef* image, int code) {
    const JasPerFormat format =
        code == Jp2FileCode ? JasPerFormat::Jp2 : DetectJasPerFormat(fileName);
    switch (format) {
    case JasPerFormat::Pnm:
        return ReadPnmFile(fileName, image);
    case JasPerFormat::SunRaster:
        return ReadSunRasterFile(fileName, image);
    case JasPerFormat::Jp2:
        return ReadJpeg2000File(fileName, image, Jpeg2000Container::Jp2File);
    case JasPerFormat::CodeStream:
        return ReadJpeg2000File(fileName, image, Jpeg2000Container::CodeStream);
    case JasPerFormat::Unknown:
        break;
    }
    return false;
}

bool SaveJasPer(const std::string& fileName, TImageDef* image, int code, const TImgOpts& options) {
    return SaveJasPer(fileName, image, code, options, fileName);
}

bool SaveJasPer(const std::string& fileName, TImageDef* image, int code, const TImgOpts& options,
                const std::string& formatName) {
    const JasPerFormat format =
        code == Jp2FileCode ? JasPerFormat::Jp2 : FormatFromExtension(formatName);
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
