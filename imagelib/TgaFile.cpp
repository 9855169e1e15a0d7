// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/TgaFile.h"

#include "imagelib/ByteReader.h"
#include "imagelib/FileHandle.h"
#include "imagelib/LittleEndian.h"
#include "imagelib/PictureLimits.h"
#include "imagelib/ReadFailure.h"
#include "platform/Messages.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr const char* TgaExtensions[] = {".tga"};
constexpr const char* TgaMimeTypes[] = {"image/x-tga"};
} // namespace

const FormatIdentity TgaIdentity{.extensions = TgaExtensions, .mimeTypes = TgaMimeTypes};

namespace {

// Byte offsets in the 18-byte header.
enum TgaHeader {
    IdLength = 0,
    ColourMapType = 1,
    ImageType = 2,
    MapFirstEntry = 3,
    MapLength = 5,
    MapEntryBits = 7,
    ImageWidth = 12,
    ImageHeight = 14,
    PixelBits = 16,
    Descriptor = 17,
    HeaderSize = 18
};

enum TgaImageType { ColourMapped = 1, TrueColour = 2, Greyscale = 3, RunLengthOf = 8 };

constexpr std::uint8_t TopRowFirst = 0x20; // descriptor bit 5
constexpr std::uint8_t Interlaced = 0xC0;  // descriptor bits 6 and 7
constexpr int MaxMapEntries = 256;
constexpr std::uint16_t MaxTargaSide = 0xFFFF;

// The reader's own words. A file refused for what it holds rather than for damage gives its
// words as the reason the load failed too; a damaged one is said to be damaged.
const char* const ErrorTitle = VD_TEXT("Messages", "Targa File Error");
const char* const PrematureEnd = VD_TEXT("Messages", "Targa: the file ends early");
const char* const InvalidFile = VD_TEXT("Messages", "Targa: invalid or unsupported header");
const char* const UnsupportedMap = VD_TEXT("Messages", "Targa: unsupported colour map");
const char* const GreyscaleRefused =
    VD_TEXT("Messages", "Targa: unsupported colour type (greyscale)");

// Five-bit channels widened to eight: round(v * 255 / 31).
constexpr std::uint8_t Widen5[32] = {0,   8,   16,  25,  33,  41,  49,  58,  66,  74,  82,
                                     90,  99,  107, 115, 123, 132, 140, 148, 156, 165, 173,
                                     181, 189, 197, 206, 214, 222, 230, 239, 247, 255};

// Pixel bytes missing at the end of the file read as 255.
void ReadPadded(ByteReader& in, std::uint8_t* target, std::size_t count) {
    const std::size_t got = in.Read(target, count);
    std::memset(target + got, 0xFF, count - got);
}

struct TgaLayout {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    bool runLength = false;
    bool topRowFirst = false;
    // B, G, R of each map entry; entries the file does not define stay black, so any index
    // byte finds a colour inside the map.
    std::uint8_t palette[MaxMapEntries * 3] = {};
};

// Reads and checks the header, skips the ID field and reads the colour map. Returns the text
// of the error box, or null when the pixels can follow.
const char* ReadHeader(ByteReader& in, TgaLayout& layout) {
    std::uint8_t h[HeaderSize];
    if (!in.ReadExact(h, HeaderSize)) return PrematureEnd;

    // 15-bit pixels are stored in two bytes like 16-bit ones; the attribute bit is unused.
    const int pixelBits = h[PixelBits] == 15 ? 16 : h[PixelBits];
    const int mapType = h[ColourMapType];
    int type = h[ImageType];
    layout.width = GetLE16(h + ImageWidth);
    layout.height = GetLE16(h + ImageHeight);
    layout.bytesPerPixel = pixelBits / 8;
    layout.topRowFirst = (h[Descriptor] & TopRowFirst) != 0;
    if (mapType > 1 || layout.bytesPerPixel < 1 || layout.bytesPerPixel > 4 || pixelBits % 8 ||
        (h[Descriptor] & Interlaced) || layout.width == 0 || layout.height == 0)
        return InvalidFile;

    layout.runLength = type > RunLengthOf;
    if (layout.runLength) type -= RunLengthOf;
    const bool bytePerPixel = layout.bytesPerPixel == 1;
    switch (type) {
    case ColourMapped:
        if (!bytePerPixel || mapType != 1) return InvalidFile;
        break;
    case TrueColour:
        if (bytePerPixel) return InvalidFile;
        break;
    case Greyscale:
        if (!bytePerPixel) return InvalidFile;
        break;
    default:
        return InvalidFile;
    }

    std::uint8_t id[255];
    if (!in.ReadExact(id, h[IdLength])) return PrematureEnd;

    const int mapLength = GetLE16(h + MapLength);
    if (mapLength > 0) {
        if (mapLength > MaxMapEntries || GetLE16(h + MapFirstEntry) != 0 || h[MapEntryBits] != 24)
            return UnsupportedMap;
        // Entries are stored B, G, R, the picture's own byte order.
        if (!in.ReadExact(layout.palette, std::size_t(mapLength) * 3)) return PrematureEnd;
    } else if (mapType != 0) {
        return InvalidFile;
    }
    if (type == Greyscale) return GreyscaleRefused;
    return nullptr;
}

// What is left of the current run-length packet; a packet may run on into the next row.
struct RunState {
    int repeats = 0;  // more copies of pixel to hand out
    int literals = 0; // more pixels to read from the file
    std::uint8_t pixel[4] = {};
};

// One row of raw pixels from run-length packets. False when a count byte is cut off.
bool ExpandRunLengthRow(ByteReader& in, RunState& run, std::uint8_t* raw, int width,
                        int bytesPerPixel) {
    for (int x = 0; x < width; ++x, raw += bytesPerPixel) {
        if (run.repeats > 0) {
            --run.repeats;
        } else {
            if (run.literals > 0) {
                --run.literals;
            } else {
                const int count = in.Get();
                if (count < 0) return false;
                if (count & 0x80)
                    run.repeats = count & 0x7F;
                else
                    run.literals = count & 0x7F;
            }
            for (int b = 0; b < bytesPerPixel; ++b) {
                const int value = in.Get();
                run.pixel[b] = value < 0 ? 0xFF : std::uint8_t(value);
            }
        }
        for (int b = 0; b < bytesPerPixel; ++b)
            raw[b] = run.pixel[b];
    }
    return true;
}

// Raw pixels of 1, 2 or 4 bytes to B, G, R (3-byte pixels already are).
void ConvertRow(const TgaLayout& layout, const std::uint8_t* raw, std::uint8_t* out) {
    const int width = layout.width;
    switch (layout.bytesPerPixel) {
    case 1:
        for (int x = 0; x < width; ++x, out += 3) {
            const std::uint8_t* entry = layout.palette + 3 * raw[x];
            out[0] = entry[0];
            out[1] = entry[1];
            out[2] = entry[2];
        }
        break;
    case 2:
        // x RRRRR GGGGG BBBBB, least significant byte first.
        for (int x = 0; x < width; ++x, raw += 2, out += 3) {
            const unsigned v = raw[0] | unsigned(raw[1]) << 8;
            out[0] = Widen5[v & 0x1F];
            out[1] = Widen5[(v >> 5) & 0x1F];
            out[2] = Widen5[(v >> 10) & 0x1F];
        }
        break;
    case 4:
        for (int x = 0; x < width; ++x, raw += 4, out += 3) {
            out[0] = raw[0];
            out[1] = raw[1];
            out[2] = raw[2];
        }
        break;
    }
}

// Fills image from the open file. On failure error is the text for the box, or stays null
// when the failure has been shown already (a refused picture size).
bool ReadTga(ByteReader& in, TImageDef* image, const char*& error) {
    TgaLayout layout;
    error = ReadHeader(in, layout);
    if (error || !SizeNewImage(image, layout.width, layout.height)) return false;

    const int bytesPerPixel = layout.bytesPerPixel;
    std::vector<std::uint8_t> raw(std::size_t(layout.width) * std::size_t(bytesPerPixel));
    RunState run;
    for (int i = 0; i < layout.height; ++i) {
        // Pixel memory is bottom-up like a file without the top-row-first bit.
        std::uint8_t* out = layout.topRowFirst ? image->Row(i) : image->Row(layout.height - 1 - i);
        std::uint8_t* target = bytesPerPixel == 3 ? out : raw.data();
        if (!layout.runLength) {
            ReadPadded(in, target, raw.size());
        } else if (!ExpandRunLengthRow(in, run, target, layout.width, bytesPerPixel)) {
            error = PrematureEnd;
            return false;
        }
        if (bytesPerPixel != 3) ConvertRow(layout, raw.data(), out);
    }
    return true;
}

} // namespace

ReadOutcome ReadTgaFile(const ByteSource& source, TImageDef& image, const ReadRequest&) {
    ByteReader in(source);
    if (!in.IsOpen()) return {};
    const char* error = nullptr;
    const bool read = ReadTga(in, &image, error);
    if (error) Messages().ShowError(ErrorTitle, error);
    if (error == GreyscaleRefused || error == UnsupportedMap) NoteReadFailure(error);
    return {read};
}

bool WriteTgaFile(const std::string& fileName, const TImageDef& image, const WriteSettings&) {
    // The header has 16 bits for each side; a larger picture cannot be described.
    if (image.Width > MaxTargaSide || image.Height > MaxTargaSide) return false;
    FileHandle file = OpenFile(fileName, "wb");
    if (!file) return false;
    std::uint8_t header[HeaderSize] = {};
    header[ImageType] = TrueColour;
    PutLE16(header + ImageWidth, std::uint32_t(image.Width));
    PutLE16(header + ImageHeight, std::uint32_t(image.Height));
    header[PixelBits] = 24;
    header[Descriptor] = TopRowFirst;
    bool written = std::fwrite(header, 1, HeaderSize, file.get()) == HeaderSize;
    const std::size_t rowBytes = std::size_t(image.Width) * 3;
    for (int y = 0; written && y < image.Height; ++y)
        written = std::fwrite(image.Row(y), 1, rowBytes, file.get()) == rowBytes;
    return CloseFile(file) && written;
}
