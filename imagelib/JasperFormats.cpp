#include "JasperFormats.h"

#include "Files.h"
#include "Jpeg2000File.h"
#include "PnmFile.h"
#include "SunRasterFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int Jp2FileCode = 7;

constexpr std::uint8_t SunRasterMagic[] = {0x59, 0xa6, 0x6a, 0x95};
constexpr std::uint8_t Jp2Signature[] = {0x00, 0x00, 0x00, 0x0c, 0x6a, 0x50,
                                         0x20, 0x20, 0x0d, 0x0a, 0x87, 0x0a};
// Start of code stream followed by the image and tile size marker.
constexpr std::uint8_t CodeStreamStart[] = {0xff, 0x4f, 0xff, 0x51};

template <std::size_t N>
bool StartsWith(const std::uint8_t* bytes, std::size_t count, const std::uint8_t (&magic)[N]) {
    return count >= N && std::memcmp(bytes, magic, N) == 0;
}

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
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) return JasPerFormat::Unknown;
    std::uint8_t head[sizeof(Jp2Signature)];
    const std::size_t count = std::fread(head, 1, sizeof(head), file);
    std::fclose(file);
    if (count >= 2 && head[0] == 'P' && std::isdigit(head[1])) return JasPerFormat::Pnm;
    if (StartsWith(head, count, SunRasterMagic)) return JasPerFormat::SunRaster;
    if (StartsWith(head, count, Jp2Signature)) return JasPerFormat::Jp2;
    if (StartsWith(head, count, CodeStreamStart)) return JasPerFormat::CodeStream;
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
