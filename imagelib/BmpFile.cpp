#include "BmpFile.h"

#include "Imgutils.h"
#include "LittleEndian.h"
#include "Messages.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The pixel memory and BmpInfo are written as they are in memory, which is the file's order.
static_assert(std::endian::native == std::endian::little);

// Byte offsets in the 14-byte file header.
enum FileHeader { Signature = 0, FileSize = 2, PixelOffset = 10 };
constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint16_t BmSignature = 0x4D42; // "BM"

// Byte offsets in the information header (40 bytes) and in the old core header (12 bytes).
enum InfoHeader { InfoWidth = 4, InfoHeight = 8, InfoBitCount = 14 };
enum CoreHeader { CoreWidth = 4, CoreHeight = 6, CoreBitCount = 10 };
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::size_t CoreHeaderSize = 12;

enum class PlatformResult { Loaded, Refused, NotRead };

// Room for the largest picture the library makes, as the 32-bit image Qt decodes into first.
constexpr int QtAllocationLimitMB = int(MaxImageBytes / 3 * 4 / (1 << 20)) + 1;

PlatformResult ReadWithGeneralReader(const std::string& fileName, TImageDef* image) {
    QImageReader reader(QString::fromStdString(fileName), "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(QtAllocationLimitMB);
    const QSize size = reader.size();
    if (size.isValid() && !CheckImageSize(size.width(), size.height()))
        return PlatformResult::Refused;
    const QImage decoded = reader.read();
    if (decoded.isNull()) return PlatformResult::NotRead;
    // Through RGB32 so that any alpha is dropped rather than blended onto black.
    const QImage bgr =
        decoded.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_BGR888);
    if (bgr.isNull()) return PlatformResult::NotRead;
    if (!SizeNewImage(image, bgr.width(), bgr.height())) return PlatformResult::Refused;
    const std::size_t rowBytes = std::size_t(image->Width) * 3;
    for (int y = 0; y < image->Height; ++y)
        std::memcpy(image->Row(y), bgr.constScanLine(y), rowBytes);
    return PlatformResult::Loaded;
}

// Uncompressed 24-bit files only; the compression field is not examined.
bool ReadWithOwnReader(const std::string& fileName, TImageDef* image) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) return false;
    std::uint8_t fileHeader[FileHeaderSize];
    if (std::fread(fileHeader, 1, FileHeaderSize, file) != FileHeaderSize ||
        GetLE16(fileHeader + Signature) != BmSignature) {
        ShowMessage("Not a Bitmap File!");
        std::fclose(file);
        return false;
    }

    std::uint8_t info[InfoHeaderSize] = {};
    std::int64_t width = 0, height = 0;
    int bitCount = 0;
    if (std::fread(info, 1, 4, file) == 4) {
        const std::uint32_t infoSize = GetLE32(info);
        std::fseek(file, FileHeaderSize, SEEK_SET);
        if (infoSize == InfoHeaderSize &&
            std::fread(info, 1, InfoHeaderSize, file) == InfoHeaderSize) {
            width = std::int32_t(GetLE32(info + InfoWidth));
            height = std::int32_t(GetLE32(info + InfoHeight));
            bitCount = GetLE16(info + InfoBitCount);
        } else if (infoSize == CoreHeaderSize &&
                   std::fread(info, 1, CoreHeaderSize, file) == CoreHeaderSize) {
            width = GetLE16(info + CoreWidth);
            height = GetLE16(info + CoreHeight);
            bitCount = GetLE16(info + CoreBitCount);
        }
    }
    if (width == 0 || bitCount != 24) {
        ShowMessage("Unsupported Bitmap File!");
        std::fclose(file);
        return false;
    }

    // A negative height marks a file that stores its top row first.
    const bool topRowFirst = height < 0;
    height = std::abs(height);
    if (std::fseek(file, long(GetLE32(fileHeader + PixelOffset)), SEEK_SET) != 0 ||
        !SizeNewImage(image, width, height)) {
        std::fclose(file);
        return false;
    }
    // File rows are padded to 4 bytes exactly like the picture's.
    const std::size_t rowBytes = std::size_t(image->RowBytes);
    for (int i = 0; i < image->Height; ++i) {
        const int memoryRow = topRowFirst ? image->Height - 1 - i : i;
        if (std::fread(image->Bits + rowBytes * std::size_t(memoryRow), 1, rowBytes, file) !=
            rowBytes) {
            std::fclose(file);
            return false;
        }
    }
    std::fclose(file);
    return true;
}

} // namespace

bool ReadBmpFile(const std::string& fileName, TImageDef* image) {
    switch (ReadWithGeneralReader(fileName, image)) {
    case PlatformResult::Loaded:
        return true;
    case PlatformResult::Refused:
        return false;
    case PlatformResult::NotRead:
        break;
    }
    return ReadWithOwnReader(fileName, image);
}

bool WriteBmpFile(const std::string& fileName, TImageDef* image) {
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) return false;
    const std::size_t pixelBytes = std::size_t(image->RowBytes) * std::size_t(image->Height);
    std::uint8_t fileHeader[FileHeaderSize] = {};
    PutLE16(fileHeader + Signature, BmSignature);
    PutLE32(fileHeader + FileSize, std::uint32_t(FileHeaderSize + InfoHeaderSize + pixelBytes));
    PutLE32(fileHeader + PixelOffset, std::uint32_t(FileHeaderSize + InfoHeaderSize));
    const bool written =
        std::fwrite(fileHeader, 1, FileHeaderSize, file) == FileHeaderSize &&
        std::fwrite(&image->BmpInfo.header, 1, InfoHeaderSize, file) == InfoHeaderSize &&
        std::fwrite(image->Bits, 1, pixelBytes, file) == pixelBytes;
    // A full disk shows itself in the writes or on closing; either way the save failed.
    return std::fclose(file) == 0 && written;
}
