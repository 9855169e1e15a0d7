// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/BmpFile.h"

#include "imagelib/ByteReader.h"
#include "imagelib/FileHandle.h"
#include "imagelib/LittleEndian.h"
#include "imagelib/PictureLimits.h"
#include "platform/Messages.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr const char* BmpExtensions[] = {".bmp"};
constexpr std::uint8_t BmpMagic[] = {'B', 'M'};
} // namespace

const FormatIdentity BmpIdentity{BmpExtensions, BmpMagic};

namespace {

// The pixel memory and BmpInfo are written as they are in memory, which is the file's order.
static_assert(std::endian::native == std::endian::little);

// Byte offsets in the 14-byte file header.
enum FileHeader { Signature = 0, FileSize = 2, PixelOffset = 10 };
constexpr std::size_t FileHeaderSize = 14;

// Byte offsets in the information header (40 bytes) and in the old core header (12 bytes).
enum InfoHeader {
    InfoWidth = 4,
    InfoHeight = 8,
    InfoBitCount = 14,
    InfoCompression = 16,
};
enum CoreHeader { CoreWidth = 4, CoreHeight = 6, CoreBitCount = 10 };
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::size_t CoreHeaderSize = 12;

enum class PlatformResult { Loaded, Refused, NotRead };

constexpr std::uint32_t BiRgb = 0, BiBitfields = 3, BiAlphaBitfields = 6;
// Colour masks from the information header's start: right after a 40-byte header, the same
// place as inside the larger headers.
enum MaskOffset { RedMask = 40, GreenMask = 44, BlueMask = 48 };
constexpr std::size_t MasksSize = 12;

// True when the file ends before the uncompressed rows its headers declare (width x bit count,
// padded to 4 bytes): the general reader would hand such a file out as complete, missing rows
// and all. Run-length data that ends early loads as far as it goes, whatever image size the
// header states.
bool PixelDataCutShort(QIODevice& file) {
    const QByteArray head = file.peek(qint64(FileHeaderSize + InfoHeaderSize));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.constData());
    const std::uint8_t* info = bytes + FileHeaderSize;
    std::int64_t width = 0, height = 0, bitCount = 0;
    std::uint32_t compression = BiRgb;
    if (head.size() >= qint64(FileHeaderSize + CoreHeaderSize) && GetLE32(info) == CoreHeaderSize) {
        width = GetLE16(info + CoreWidth);
        height = GetLE16(info + CoreHeight);
        bitCount = GetLE16(info + CoreBitCount);
    } else if (head.size() == qint64(FileHeaderSize + InfoHeaderSize)) {
        width = std::int32_t(GetLE32(info + InfoWidth));
        height = std::abs(std::int64_t(std::int32_t(GetLE32(info + InfoHeight))));
        bitCount = GetLE16(info + InfoBitCount);
        compression = GetLE32(info + InfoCompression);
    } else {
        // Too short to hold its own header: nothing the general reader makes of it is whole.
        return true;
    }
    // Absurd sizes are left to the size check, which refuses them.
    if (width > MaxPictureSide || height > MaxPictureSide || bitCount > 32) return false;
    if (compression != BiRgb && compression != BiBitfields && compression != BiAlphaBitfields)
        return false;
    const std::int64_t declared = (width * bitCount + 31) / 32 * 4 * height;
    return GetLE32(bytes + PixelOffset) + declared > file.size();
}

// The general reader shifts the 5- and 6-bit colours of 16-bit files into the top of a byte,
// so white comes out as 248. These tables widen each colour to 0..255 (v x 255 / 31 for five
// bits, rounded, as the Targa reader gives); they map every byte to itself for other files.
struct ColourWidening {
    std::uint8_t blue[256], green[256], red[256];
    bool needed = false;
};

void FillWidening(std::uint8_t (&table)[256], std::uint32_t mask) {
    const int bits = std::popcount(mask);
    for (int v = 0; v < 256; ++v) {
        if (bits == 0 || bits >= 8) {
            table[v] = std::uint8_t(v);
            continue;
        }
        const int top = (1 << bits) - 1, value = v >> (8 - bits);
        table[v] = std::uint8_t((value * 255 + top / 2) / top);
    }
}

ColourWidening WideningFor(QIODevice& file) {
    ColourWidening widening;
    const QByteArray head = file.peek(qint64(FileHeaderSize + InfoHeaderSize + MasksSize));
    const auto* info = reinterpret_cast<const std::uint8_t*>(head.constData()) + FileHeaderSize;
    widening.needed = head.size() >= qint64(FileHeaderSize + InfoHeaderSize) &&
                      GetLE32(info) >= InfoHeaderSize && GetLE16(info + InfoBitCount) == 16;
    std::uint32_t red = 0, green = 0, blue = 0;
    if (widening.needed) {
        const std::uint32_t compression = GetLE32(info + InfoCompression);
        const bool masked = compression == BiBitfields || compression == BiAlphaBitfields;
        // Without masks, five bits each.
        red = 0x7C00, green = 0x03E0, blue = 0x001F;
        if (masked && head.size() == qint64(FileHeaderSize + InfoHeaderSize + MasksSize)) {
            red = GetLE32(info + RedMask);
            green = GetLE32(info + GreenMask);
            blue = GetLE32(info + BlueMask);
        }
    }
    FillWidening(widening.red, red);
    FillWidening(widening.green, green);
    FillWidening(widening.blue, blue);
    return widening;
}

// Room for the largest picture the library makes, as the 32-bit image Qt decodes into first.
int QtAllocationLimitMB() {
    return int(MaxPictureBytes() / 3 * 4 / (1 << 20)) + 1;
}

PlatformResult ReadWithGeneralReader(const ByteSource& source, TImageDef* image) {
    // An unreadable file goes quietly to the fallback's own check.
    if (!source.Readable()) return PlatformResult::NotRead;
    // Qt reads the bytes where they lie.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(source.Data()),
                                                     qsizetype(source.Size()));
    QBuffer file;
    file.setData(bytes);
    if (!file.open(QIODevice::ReadOnly)) return PlatformResult::NotRead;
    if (PixelDataCutShort(file)) return PlatformResult::NotRead;
    const ColourWidening widening = WideningFor(file);
    QImageReader reader(&file, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(QtAllocationLimitMB());
    const QSize size = reader.size();
    if (size.isValid() && !CheckPictureLimits(size.width(), size.height()))
        return PlatformResult::Refused;
    const QImage decoded = reader.read();
    if (decoded.isNull()) return PlatformResult::NotRead;
    // Converted a band at a time, so that only Qt's picture and ours are ever whole: a few
    // bytes of run-length data can describe a picture of a gigabyte.
    constexpr int BandRows = 64;
    const int width = decoded.width(), height = decoded.height();
    if (!SizeNewImage(image, width, height)) return PlatformResult::Refused;
    const std::size_t rowBytes = std::size_t(width) * 3;
    for (int top = 0; top < height; top += BandRows) {
        const int rows = std::min(BandRows, height - top);
        const QImage band =
            decoded.copy(0, top, width, rows).convertToFormat(QImage::Format_BGR888);
        if (band.isNull()) return PlatformResult::NotRead;
        for (int y = 0; y < rows; ++y) {
            std::uint8_t* row = image->Row(top + y);
            std::memcpy(row, band.constScanLine(y), rowBytes);
            if (!widening.needed) continue;
            for (std::uint8_t* p = row; p < row + rowBytes; p += 3) {
                p[0] = widening.blue[p[0]];
                p[1] = widening.green[p[1]];
                p[2] = widening.red[p[2]];
            }
        }
    }
    return PlatformResult::Loaded;
}

// Uncompressed 24-bit files only; the compression field is not examined.
bool ReadWithOwnReader(const ByteSource& source, TImageDef* image) {
    ByteReader in(source);
    if (!in.IsOpen()) return false;
    std::uint8_t fileHeader[FileHeaderSize];
    if (!in.ReadExact(fileHeader, FileHeaderSize) || !ShowsFormat(BmpIdentity, fileHeader)) {
        ShowMessage("Not a Bitmap File!");
        return false;
    }

    std::uint8_t info[InfoHeaderSize] = {};
    std::int64_t width = 0, height = 0;
    int bitCount = 0;
    if (in.ReadExact(info, 4)) {
        const std::uint32_t infoSize = GetLE32(info);
        in.SeekTo(FileHeaderSize);
        if (infoSize == InfoHeaderSize && in.ReadExact(info, InfoHeaderSize)) {
            width = std::int32_t(GetLE32(info + InfoWidth));
            height = std::int32_t(GetLE32(info + InfoHeight));
            bitCount = GetLE16(info + InfoBitCount);
        } else if (infoSize == CoreHeaderSize && in.ReadExact(info, CoreHeaderSize)) {
            width = GetLE16(info + CoreWidth);
            height = GetLE16(info + CoreHeight);
            bitCount = GetLE16(info + CoreBitCount);
        }
    }
    if (width == 0 || bitCount != 24) {
        ShowMessage("Unsupported Bitmap File!");
        return false;
    }

    // A negative height marks a file that stores its top row first.
    const bool topRowFirst = height < 0;
    height = std::abs(height);
    if (!in.SeekTo(GetLE32(fileHeader + PixelOffset)) || !SizeNewImage(image, width, height))
        return false;
    // File rows are padded to 4 bytes exactly like the picture's.
    const std::size_t rowBytes = std::size_t(image->RowBytes);
    for (int i = 0; i < image->Height; ++i) {
        const int memoryRow = topRowFirst ? image->Height - 1 - i : i;
        if (!in.ReadExact(image->Bits + rowBytes * std::size_t(memoryRow), rowBytes)) return false;
    }
    return true;
}

} // namespace

ReadOutcome ReadBmpFile(const ByteSource& source, TImageDef& image, const ReadRequest&) {
    switch (ReadWithGeneralReader(source, &image)) {
    case PlatformResult::Loaded:
        return {true};
    case PlatformResult::Refused:
        return {};
    case PlatformResult::NotRead:
        break;
    }
    return {ReadWithOwnReader(source, &image)};
}

bool WriteBmpFile(const std::string& fileName, const TImageDef& image, const WriteSettings&) {
    FileHandle file = OpenFile(fileName, "wb");
    if (!file) return false;
    const std::size_t pixelBytes = std::size_t(image.RowBytes) * std::size_t(image.Height);
    std::uint8_t fileHeader[FileHeaderSize] = {};
    std::copy(std::begin(BmpMagic), std::end(BmpMagic), fileHeader + Signature);
    PutLE32(fileHeader + FileSize, std::uint32_t(FileHeaderSize + InfoHeaderSize + pixelBytes));
    PutLE32(fileHeader + PixelOffset, std::uint32_t(FileHeaderSize + InfoHeaderSize));
    const bool written =
        std::fwrite(fileHeader, 1, FileHeaderSize, file.get()) == FileHeaderSize &&
        std::fwrite(&image.BmpInfo.header, 1, InfoHeaderSize, file.get()) == InfoHeaderSize &&
        std::fwrite(image.Bits, 1, pixelBytes, file.get()) == pixelBytes;
    // A full disk shows itself in the writes or on closing; either way the save failed.
    return CloseFile(file) && written;
}
