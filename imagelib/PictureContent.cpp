#include "PictureContent.h"

#include "JasperFormats.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint8_t JpegStart[] = {0xff, 0xd8, 0xff};
constexpr std::uint8_t PngSignature[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
constexpr std::uint8_t TiffLittle[] = {'I', 'I', 42, 0};
constexpr std::uint8_t TiffBig[] = {'M', 'M', 0, 42};
constexpr std::uint8_t BmpStart[] = {'B', 'M'};
constexpr std::uint8_t Riff[] = {'R', 'I', 'F', 'F'};
constexpr std::uint8_t WebpForm[] = {'W', 'E', 'B', 'P'};
constexpr std::uint8_t FileType[] = {'f', 't', 'y', 'p'};
// RIFF size, then the form; ISO box size, then the box type and the major brand.
constexpr std::size_t FormAt = 8;
constexpr std::size_t BoxTypeAt = 4;
constexpr std::size_t BrandAt = 8;
constexpr std::size_t BrandSize = 4;
// Major brands of HEIF stills and sequences, HEVC- or AV1-coded; other ISO files (video) differ.
const char* const HeifBrands[] = {"heic", "heix", "hevc", "hevx", "heim",
                                  "heis", "mif1", "msf1", "avif", "avis"};

template <std::size_t N>
bool Has(const std::uint8_t* bytes, std::size_t count, std::size_t at,
         const std::uint8_t (&magic)[N]) {
    return count >= at + N && std::memcmp(bytes + at, magic, N) == 0;
}

bool HeifBrand(const std::uint8_t* bytes, std::size_t count) {
    if (count < BrandAt + BrandSize) return false;
    for (const char* brand : HeifBrands)
        if (std::memcmp(bytes + BrandAt, brand, BrandSize) == 0) return true;
    return false;
}

bool ReadsByContent(TImageUtils::Format format) {
    return format == TImageUtils::Ppm || format == TImageUtils::Jpc ||
           format == TImageUtils::SunRaster;
}

} // namespace

TImageUtils::Format ContentFormatOf(const std::string& fileName) {
    std::uint8_t head[12];
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) return TImageUtils::NoFormat;
    const std::size_t count = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (Has(head, count, 0, JpegStart)) return TImageUtils::Jpeg;
    if (Has(head, count, 0, PngSignature)) return TImageUtils::Png;
    if (Has(head, count, 0, TiffLittle) || Has(head, count, 0, TiffBig)) return TImageUtils::Tiff;
    if (Has(head, count, 0, BmpStart)) return TImageUtils::Bmp;
    if (Has(head, count, 0, Riff) && Has(head, count, FormAt, WebpForm)) return TImageUtils::WebP;
    if (Has(head, count, BoxTypeAt, FileType) && HeifBrand(head, count)) return TImageUtils::Heif;
    switch (DetectJasPerFormat(fileName)) {
    case JasPerFormat::Pnm:
        return TImageUtils::Ppm;
    case JasPerFormat::SunRaster:
        return TImageUtils::SunRaster;
    case JasPerFormat::Jp2:
        return TImageUtils::Jp2;
    case JasPerFormat::CodeStream:
        return TImageUtils::Jpc;
    case JasPerFormat::Unknown:
        break;
    }
    return TImageUtils::NoFormat;
}

bool ContentFitsFormat(TImageUtils::Format content, TImageUtils::Format format) {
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
    case TImageUtils::NoFormat:
        break;
    }
    return "";
}
