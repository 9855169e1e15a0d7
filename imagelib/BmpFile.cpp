// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/BmpFile.h"

#include "imagelib/ByteReader.h"
#include "imagelib/FileHandle.h"
#include "imagelib/LittleEndian.h"
#include "imagelib/PictureLimits.h"
#include "platform/Messages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {
constexpr const char* BmpExtensions[] = {".bmp"};
constexpr const char* BmpMimeTypes[] = {"image/bmp"};
constexpr std::uint8_t BmpMagic[] = {'B', 'M'};
} // namespace

const FormatIdentity BmpIdentity{
    .extensions = BmpExtensions, .magic = BmpMagic, .mimeTypes = BmpMimeTypes};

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
    InfoPlanes = 12,
    InfoBitCount = 14,
    InfoCompression = 16,
    InfoColoursUsed = 32,
};
enum CoreHeader { CoreWidth = 4, CoreHeight = 6, CorePlanes = 8, CoreBitCount = 10 };
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::size_t CoreHeaderSize = 12;

enum class ReadResult { Loaded, Refused, NotRead };

constexpr std::uint32_t BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiAlphaBitfields = 6;
// Colour masks from the information header's start: right after a 40-byte header, the same
// place as inside the larger headers.
enum MaskOffset { RedMask = 40, GreenMask = 44, BlueMask = 48 };
constexpr std::size_t MasksSize = 12;
// Information headers laid out as the 40-byte one; every other size is read as the old core
// header. Version 4 and 5 headers hold the colour masks themselves.
constexpr std::uint32_t Os2InfoHeaderSize = 64, V4HeaderSize = 108, V5HeaderSize = 124;
// The largest picture the complete reader takes in pixels, whatever the limits allow.
constexpr std::uint64_t MaxBitmapPixels = std::uint64_t(16384) * 16384;

// True when the file ends before the uncompressed rows its headers declare (width x bit count,
// padded to 4 bytes): such a file goes to the fallback, which reads what is there of 24-bit
// rows. Run-length data that ends early loads as far as it goes, whatever image size the
// header states.
bool PixelDataCutShort(std::span<const std::uint8_t> file) {
    const std::uint8_t* info = file.data() + FileHeaderSize;
    std::int64_t width = 0, height = 0, bitCount = 0;
    std::uint32_t compression = BiRgb;
    if (file.size() >= FileHeaderSize + CoreHeaderSize && GetLE32(info) == CoreHeaderSize) {
        width = GetLE16(info + CoreWidth);
        height = GetLE16(info + CoreHeight);
        bitCount = GetLE16(info + CoreBitCount);
    } else if (file.size() >= FileHeaderSize + InfoHeaderSize) {
        width = std::int32_t(GetLE32(info + InfoWidth));
        height = std::abs(std::int64_t(std::int32_t(GetLE32(info + InfoHeight))));
        bitCount = GetLE16(info + InfoBitCount);
        compression = GetLE32(info + InfoCompression);
    } else {
        // Too short to hold its own header: nothing made of it is whole.
        return true;
    }
    // Absurd sizes are left to the size check, which refuses them.
    if (width > MaxPictureSide || height > MaxPictureSide || bitCount > 32) return false;
    if (compression != BiRgb && compression != BiBitfields && compression != BiAlphaBitfields)
        return false;
    const std::int64_t declared = (width * bitCount + 31) / 32 * 4 * height;
    return GetLE32(file.data() + PixelOffset) + declared > std::int64_t(file.size());
}

// 16-bit files have their 5- and 6-bit colours widened to 0..255 (v x 255 / 31 for five bits,
// rounded, as the Targa reader gives) from the top of the byte the colour first lands in. The
// tables map every byte to itself for other files.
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

// Files with the larger information headers only; an old core header keeps the first bytes.
ColourWidening WideningFor(std::span<const std::uint8_t> file) {
    ColourWidening widening;
    const std::uint8_t* info = file.data() + FileHeaderSize;
    widening.needed = file.size() >= FileHeaderSize + InfoHeaderSize &&
                      GetLE32(info) >= InfoHeaderSize && GetLE16(info + InfoBitCount) == 16;
    std::uint32_t red = 0, green = 0, blue = 0;
    if (widening.needed) {
        const std::uint32_t compression = GetLE32(info + InfoCompression);
        const bool masked = compression == BiBitfields || compression == BiAlphaBitfields;
        // Without masks, five bits each.
        red = 0x7C00, green = 0x03E0, blue = 0x001F;
        if (masked && file.size() >= FileHeaderSize + InfoHeaderSize + MasksSize) {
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

// A palette entry, in the picture's order.
struct Colour {
    std::uint8_t b, g, r;
};

// What the headers say about the pixels.
struct BitmapHeader {
    std::uint32_t infoSize = 0;
    std::int64_t width = 0, height = 0; // height negative: top row first
    int bitCount = 0;
    std::uint32_t compression = BiRgb;
    std::uint32_t coloursUsed = 0;
    std::uint32_t masks[4] = {}; // red, green, blue, alpha; in version 4 and 5 headers only
    std::int32_t pixelOffset = 0;
    std::size_t headerEnd = 0; // where reading goes on after the headers
};

// The headers of a file the complete reader takes; false for what it leaves to the fallback.
bool ReadHeader(std::span<const std::uint8_t> file, BitmapHeader& header) {
    if (file.size() < FileHeaderSize + 4 || !ShowsFormat(BmpIdentity, file)) return false;
    header.pixelOffset = std::int32_t(GetLE32(file.data() + PixelOffset));
    const std::uint8_t* info = file.data() + FileHeaderSize;
    header.infoSize = GetLE32(info);
    const std::uint32_t size = header.infoSize;
    int planes = 0;
    if (size == InfoHeaderSize || size == Os2InfoHeaderSize || size == V4HeaderSize ||
        size == V5HeaderSize) {
        const std::size_t read = size >= V4HeaderSize ? size : InfoHeaderSize;
        if (file.size() < FileHeaderSize + read) return false;
        header.headerEnd = FileHeaderSize + read;
        header.width = std::int32_t(GetLE32(info + InfoWidth));
        header.height = std::int32_t(GetLE32(info + InfoHeight));
        planes = GetLE16(info + InfoPlanes);
        header.bitCount = GetLE16(info + InfoBitCount);
        header.compression = GetLE32(info + InfoCompression);
        header.coloursUsed = GetLE32(info + InfoColoursUsed);
        if (size >= V4HeaderSize)
            for (int i = 0; i < 4; ++i)
                header.masks[i] = GetLE32(info + RedMask + 4 * i);
    } else {
        if (file.size() < FileHeaderSize + CoreHeaderSize) return false;
        header.headerEnd = FileHeaderSize + CoreHeaderSize;
        header.width = std::int16_t(GetLE16(info + CoreWidth));
        header.height = std::int16_t(GetLE16(info + CoreHeight));
        planes = GetLE16(info + CorePlanes);
        header.bitCount = GetLE16(info + CoreBitCount);
    }
    const int bits = header.bitCount;
    const std::uint32_t compression = header.compression;
    if (planes != 1 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    const bool layoutFits = compression == BiRgb || (bits == 4 && compression == BiRle4) ||
                            (bits == 8 && compression == BiRle8) ||
                            ((bits == 16 || bits == 32) && compression == BiBitfields);
    if (!layoutFits || header.height == INT32_MIN || header.width <= 0 || header.height == 0)
        return false;
    return std::uint64_t(header.width) * std::uint64_t(std::abs(header.height)) <= MaxBitmapPixels;
}

// The file's bytes from a position on, read as a stream: a read past the end takes what is there.
class BitmapStream {
public:
    explicit BitmapStream(std::span<const std::uint8_t> file) : file_(file) {}
    std::size_t Position() const { return position_; }
    bool AtEnd() const { return position_ >= file_.size(); }
    // Moves to a position within the file (its end included); false, and no move, beyond it.
    bool SeekTo(std::size_t position) {
        if (position > file_.size()) return false;
        position_ = position;
        return true;
    }
    // Up to count bytes; how many there were.
    std::size_t Read(std::uint8_t* to, std::size_t count) {
        const std::size_t n = std::min(count, file_.size() - position_);
        std::memcpy(to, file_.data() + position_, n);
        position_ += n;
        return n;
    }
    bool ReadByte(std::uint8_t& byte) { return Read(&byte, 1) == 1; }

private:
    std::span<const std::uint8_t> file_;
    std::size_t position_ = 0;
};

// One colour of a 16- or 32-bit pixel through its mask: the masked bits moved down and
// multiplied by the whole steps of 256 they fit, so five bits of 31 give 248 and colours of
// more than eight bits give 0.
struct MaskedColour {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t scale = 0;

    explicit MaskedColour(std::uint32_t colourMask)
        : mask(colourMask), shift(colourMask ? std::countr_zero(colourMask) : 0),
          scale(std::uint32_t(256 / (std::uint64_t(colourMask >> shift) + 1))) {}
    std::uint8_t From(std::uint32_t pixel) const {
        return std::uint8_t(((pixel & mask) >> shift) * scale);
    }
};

void PutColour(std::uint8_t* p, const Colour& colour) {
    p[0] = colour.b;
    p[1] = colour.g;
    p[2] = colour.r;
}

// Paints palette indexes and colours into the picture by file row (0 the row stored first).
class BitmapCanvas {
public:
    BitmapCanvas(TImageDef& image, bool topRowFirst) : image_(image), topRowFirst_(topRowFirst) {}
    std::uint8_t* Row(int fileRow) const {
        return image_.Bits + std::ptrdiff_t(topRowFirst_ ? image_.Height - 1 - fileRow : fileRow) *
                                 image_.RowBytes;
    }
    void Fill(const Colour& colour) const {
        for (int y = 0; y < image_.Height; ++y) {
            std::uint8_t* p = Row(y);
            for (int x = 0; x < image_.Width; ++x, p += 3)
                PutColour(p, colour);
        }
    }

private:
    TImageDef& image_;
    bool topRowFirst_;
};

using Palette = std::array<Colour, 256>;

// Uncompressed rows of 1, 4 or 8-bit indexes. A row the file ends inside keeps what there is
// of it for 1 and 8 bits, none for 4; the rows after it stay as filled.
void ReadIndexedRows(BitmapStream& in, const BitmapHeader& header, const Palette& palette,
                     const BitmapCanvas& canvas, int width, int height) {
    const int bits = header.bitCount;
    const std::size_t rowBytes = (std::size_t(width) * std::size_t(bits) + 31) / 32 * 4;
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < height; ++y) {
        const std::size_t got = in.Read(row.data(), rowBytes);
        if (got < rowBytes && bits == 4) return;
        const std::size_t pixels = std::min<std::size_t>(width, got * 8 / std::size_t(bits));
        std::uint8_t* p = canvas.Row(y);
        for (std::size_t x = 0; x < pixels; ++x, p += 3) {
            const std::size_t bit = x * std::size_t(bits);
            const int index = (row[bit / 8] >> (8 - bits - int(bit % 8))) & ((1 << bits) - 1);
            PutColour(p, palette[std::size_t(index)]);
        }
        if (got < rowBytes) return;
    }
}

// Run-length coded 4 or 8-bit indexes: runs of one index (of two alternating for 4 bits), and
// escapes for the end of a line, the end of the bitmap, a jump ahead and a literal stretch.
// Pixels a jump passes over or the data never reaches keep the first palette colour. A run
// reaching past the end of its line is cut there. False when the file ends inside an 8-bit
// literal stretch.
bool ReadRunLengthRows(BitmapStream& in, const BitmapHeader& header, const Palette& palette,
                       const BitmapCanvas& canvas, int width, int height) {
    const bool fourBits = header.bitCount == 4;
    int x = 0, y = 0;
    // Past the end of its line a run goes on unseen; x stops at the width, where a jump from
    // there lands the same.
    auto put = [&](int index) {
        if (x == width) return;
        PutColour(canvas.Row(y) + std::ptrdiff_t(x) * 3, palette[std::size_t(index)]);
        ++x;
    };
    std::uint8_t count = 0, code = 0;
    while (y < height && in.ReadByte(count)) {
        if (count != 0) {
            std::uint8_t index = 0;
            in.ReadByte(index);
            for (int i = 0; i < count; ++i)
                put(fourBits ? (i % 2 == 0 ? index >> 4 : index & 15) : index);
            continue;
        }
        if (!in.ReadByte(code) || code == 1) break;
        if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 2) {
            std::uint8_t right = 0, up = 0;
            in.ReadByte(right);
            in.ReadByte(up);
            // A jump past the picture's edge stops at its last column or row.
            x = std::min(x + right, width - 1);
            y = std::min(y + up, height - 1);
        } else if (fourBits) {
            std::uint8_t pair = 0;
            for (int i = 0; i < code; ++i) {
                if (i % 2 == 0) in.ReadByte(pair);
                put(i % 2 == 0 ? pair >> 4 : pair & 15);
            }
            // Literal stretches fill whole 16-bit words.
            if ((code + 1) / 2 % 2 == 1) in.ReadByte(pair);
        } else {
            std::uint8_t index = 0;
            for (int i = 0; i < code; ++i) {
                if (!in.ReadByte(index)) return false;
                put(index);
            }
            if (code % 2 == 1) in.ReadByte(index);
        }
    }
    return true;
}

// Uncompressed rows of 16, 24 or 32-bit pixels; the rows after one the file ends inside stay
// black.
void ReadDirectRows(BitmapStream& in, const BitmapHeader& header, const MaskedColour (&colours)[3],
                    const BitmapCanvas& canvas, int width, int height) {
    const int bytes = header.bitCount / 8;
    const std::size_t rowBytes = (std::size_t(width) * std::size_t(header.bitCount) + 31) / 32 * 4;
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < height; ++y) {
        if (in.Read(row.data(), rowBytes) < rowBytes) return;
        std::uint8_t* p = canvas.Row(y);
        for (const std::uint8_t* q = row.data(); q < row.data() + std::size_t(width) * bytes;
             q += bytes, p += 3) {
            std::uint32_t pixel = 0;
            for (int i = bytes - 1; i >= 0; --i)
                pixel = pixel << 8 | q[i];
            p[0] = colours[2].From(pixel);
            p[1] = colours[1].From(pixel);
            p[2] = colours[0].From(pixel);
        }
    }
}

// The complete reader: every bit count, run-length coding, bit fields, the old core header and
// the version 4 and 5 headers, rows either way up. Loaded, refused for its size (with the
// message), or not read: left to the fallback.
ReadResult ReadCompleteBitmap(const ByteSource& source, TImageDef* image) {
    // An unreadable file goes quietly to the fallback's own check.
    if (!source.Readable()) return ReadResult::NotRead;
    const std::span<const std::uint8_t> file = source.Bytes();
    if (PixelDataCutShort(file)) return ReadResult::NotRead;
    BitmapHeader header;
    if (!ReadHeader(file, header)) return ReadResult::NotRead;
    const int bits = header.bitCount;
    const std::int64_t width = header.width, height = std::abs(header.height);
    if (!CheckPictureLimits(width, height)) return ReadResult::Refused;

    BitmapStream in(file);
    in.SeekTo(header.headerEnd);
    if (in.AtEnd()) return ReadResult::NotRead;
    // The palette or the masks follow the information header, whatever part of it was read.
    in.SeekTo(FileHeaderSize + std::size_t(header.infoSize));

    std::uint32_t masks[4] = {header.masks[0], header.masks[1], header.masks[2], header.masks[3]};
    if (header.infoSize < V4HeaderSize && header.compression == BiBitfields) {
        std::uint8_t stored[MasksSize];
        if (in.Read(stored, MasksSize) < MasksSize) return ReadResult::NotRead;
        for (int i = 0; i < 3; ++i)
            masks[i] = GetLE32(stored + 4 * i);
    }
    // A mask of all 32 bits holds no colour of a byte's range.
    if (header.compression == BiBitfields &&
        std::find(masks, masks + 4, 0xFFFFFFFFu) != masks + 4) {
        return ReadResult::NotRead;
    } else if (header.compression == BiRgb && bits == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (header.compression == BiRgb) {
        masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    }

    // Indexes beyond a short palette give black; in 1-bit files a missing second colour is white.
    Palette palette;
    palette.fill(Colour{0, 0, 0});
    if (bits <= 8) {
        const std::uint32_t colours = header.coloursUsed ? header.coloursUsed : 1u << bits;
        if (colours > 256) return ReadResult::NotRead;
        if (bits == 1 && colours == 1) palette[1] = Colour{255, 255, 255};
        const std::size_t entryBytes = header.infoSize == CoreHeaderSize ? 3 : 4;
        for (std::uint32_t i = 0; i < colours; ++i) {
            std::uint8_t entry[4];
            // A file that ends with its palette holds no pixels.
            if (in.Read(entry, entryBytes) < entryBytes || in.AtEnd()) return ReadResult::NotRead;
            palette[i] = Colour{entry[0], entry[1], entry[2]};
        }
    }
    // A pixel offset pointing back into the headers, or past the end, is not followed.
    if (header.pixelOffset >= 0 && std::size_t(header.pixelOffset) > in.Position())
        in.SeekTo(std::size_t(header.pixelOffset));

    if (!SizeNewImage(image, width, height)) return ReadResult::Refused;
    const BitmapCanvas canvas(*image, header.height < 0);
    canvas.Fill(bits <= 8 ? palette[0] : Colour{0, 0, 0});
    const int w = int(width), h = int(height);
    if (header.compression == BiRle4 || header.compression == BiRle8) {
        if (!ReadRunLengthRows(in, header, palette, canvas, w, h)) return ReadResult::NotRead;
    } else if (bits <= 8) {
        ReadIndexedRows(in, header, palette, canvas, w, h);
    } else {
        const MaskedColour colours[3] = {MaskedColour(masks[0]), MaskedColour(masks[1]),
                                         MaskedColour(masks[2])};
        ReadDirectRows(in, header, colours, canvas, w, h);
        const ColourWidening widening = WideningFor(file);
        if (widening.needed) {
            for (int y = 0; y < h; ++y) {
                std::uint8_t* row = image->Row(y);
                for (std::uint8_t* p = row; p < row + std::size_t(w) * 3; p += 3) {
                    p[0] = widening.blue[p[0]];
                    p[1] = widening.green[p[1]];
                    p[2] = widening.red[p[2]];
                }
            }
        }
    }
    return ReadResult::Loaded;
}

// Uncompressed 24-bit files only; the compression field is not examined.
bool ReadWithFallback(const ByteSource& source, TImageDef* image) {
    ByteReader in(source);
    if (!in.IsOpen()) return false;
    std::uint8_t fileHeader[FileHeaderSize];
    if (!in.ReadExact(fileHeader, FileHeaderSize) || !ShowsFormat(BmpIdentity, fileHeader)) {
        ShowMessage(VD_TEXT("Messages", "Not a Bitmap File!"));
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
        ShowMessage(VD_TEXT("Messages", "Unsupported Bitmap File!"));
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
    switch (ReadCompleteBitmap(source, &image)) {
    case ReadResult::Loaded:
        return {true};
    case ReadResult::Refused:
        return {};
    case ReadResult::NotRead:
        break;
    }
    return {ReadWithFallback(source, &image)};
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
