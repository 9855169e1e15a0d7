// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's raster layer: off-screen 24-bit surfaces (rows bottom-up, bytes blue, green,
// red, rows padded to 4 bytes) and the few drawing operations every picture relies on.
// Coordinates are counted from the top-left corner of a surface, as on a screen.

#include <cstddef>
#include <cstdint>
#include <functional>

using TColor = std::uint32_t; // 0x00BBGGRR; 0 is black

constexpr std::uint8_t ColourRed(TColor c) {
    return std::uint8_t(c & 0xFF);
}
constexpr std::uint8_t ColourGreen(TColor c) {
    return std::uint8_t((c >> 8) & 0xFF);
}
constexpr std::uint8_t ColourBlue(TColor c) {
    return std::uint8_t((c >> 16) & 0xFF);
}
constexpr TColor MakeColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// The bitmap-information header of a device-independent bitmap; also the header that BMP files
// carry after their file header, so its layout is fixed at 40 bytes, little-endian fields.
#pragma pack(push, 1)
struct BmpInfoHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height; // positive: rows are stored bottom-up
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t sizeImage;
    std::int32_t xPelsPerMeter;
    std::int32_t yPelsPerMeter;
    std::uint32_t clrUsed;
    std::uint32_t clrImportant;
};
struct BmpInfoBlock {
    BmpInfoHeader header;
    std::uint32_t colours[1];
};
#pragma pack(pop)
static_assert(sizeof(BmpInfoHeader) == 40, "BMP info header is 40 bytes on disk");
static_assert(sizeof(BmpInfoBlock) == 44, "header plus one colour entry");

constexpr std::uint32_t BI_RGB = 0;

// Pixel memory of one 24-bit surface; owns its bytes.
struct RasterBitmap {
    std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    std::size_t byteCount = 0;
    bool mapped = false; // large pixel memory comes straight from the system, in huge pages
};

struct RasterBrush {
    TColor colour = 0;
};

struct RasterPen {
    TColor colour = 0;
};

enum RasterOp { SRCCOPY, PATCOPY };

// COLORONCOLOR picks the nearest source pixel; HALFTONE averages every covered source pixel
// when shrinking and interpolates smoothly when enlarging.
enum StretchMode { COLORONCOLOR = 3, HALFTONE = 4 };

// A drawing surface: the bitmap selected into it, its current brush and pen, the pen position
// and the stretch mode. Selections are borrowed, never owned.
struct RasterDC {
    RasterBitmap* bitmap = nullptr;
    RasterBrush* brush = nullptr;
    RasterPen* pen = nullptr;
    StretchMode stretchMode = COLORONCOLOR;
    int penX = 0;
    int penY = 0;
};

RasterDC* CreateCompatibleDC();
void DeleteDC(RasterDC* dc);

// Makes a zero-filled (black) bitmap described by info, its pixel memory in *bits; null, and
// *bits null, when the size is not positive, its byte count does not fit the header's 32-bit
// image size, or the memory cannot be had.
RasterBitmap* CreateDIBSection(const BmpInfoBlock& info, std::uint8_t** bits);
// Has the system back a large bitmap's memory now, from the top row down, as a decoder writes
// it; called on a second core while the decoder runs, it takes the page faults of a fresh
// picture off the decoder. The pixels are left as they are. Bitmaps below 32 MiB, and systems
// that cannot do this, are left alone: the decoder's own faults on them are cheap, and memory
// the other core zeroed is then written from afar.
void PrefaultFromTop(const RasterBitmap& bitmap);
RasterBrush* CreateSolidBrush(TColor colour);
RasterPen* CreatePen(TColor colour);
void DeleteObject(RasterBitmap* bitmap);
void DeleteObject(RasterBrush* brush);
void DeleteObject(RasterPen* pen);

// Each returns what was selected before.
RasterBitmap* SelectObject(RasterDC* dc, RasterBitmap* bitmap);
RasterBrush* SelectObject(RasterDC* dc, RasterBrush* brush);
RasterPen* SelectObject(RasterDC* dc, RasterPen* pen);

// Same-size copy. Pixels whose source lies outside the source surface or whose target lies
// outside the target surface are skipped; source and target may be the same surface.
bool BitBlt(RasterDC* dst, int x, int y, int w, int h, RasterDC* src, int sx, int sy,
            RasterOp rop = SRCCOPY);

StretchMode GetStretchBltMode(const RasterDC* dc);
StretchMode SetStretchBltMode(RasterDC* dc, StretchMode mode);

// Lets a stretch follow a source that is still being read from the top: called with the number
// of source rows, counted from the top, that the next target row reads, it returns once that
// many are final.
using SourceRowsReady = std::function<void(int rows)>;

// Maps the whole source rectangle onto the whole target rectangle with the target's stretch
// mode; target pixels outside the target surface are skipped, source reads stay inside the
// source surface. With rowsReady, the halftone stretch makes the target rows from the top down,
// each once its source rows are final; the other mode waits for all of them first.
bool StretchBlt(RasterDC* dst, int x, int y, int w, int h, RasterDC* src, int sx, int sy, int sw,
                int sh, RasterOp rop = SRCCOPY, const SourceRowsReady* rowsReady = nullptr);

// Fills the rectangle, clipped to the surface, with the current brush.
bool PatBlt(RasterDC* dc, int x, int y, int w, int h, RasterOp rop = PATCOPY);

// Lines with the current pen, from the pen position up to but not including the end point.
bool MoveToEx(RasterDC* dc, int x, int y);
bool LineTo(RasterDC* dc, int x, int y);

// Address of the first byte of row y counted from the top.
inline std::uint8_t* RowFromTop(const RasterBitmap& b, int y) {
    return b.bits + std::ptrdiff_t(b.height - 1 - y) * b.rowBytes;
}
