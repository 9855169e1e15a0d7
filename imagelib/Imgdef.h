// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TImageDef: the one picture type. A 24-bit surface with rows bottom-up (blue, green, red,
// rows padded to 4 bytes) selected into a drawing surface of its own, so the same picture
// serves the raster operations through MemDC and byte work through Bits and RowBytes.
//
// Contract: after a successful SetSize or Assign, Bitmap is selected into MemDC, Bits is not
// null and BmpInfo describes the bitmap. A failed sizing shows its message, returns false and
// leaves the picture invalid (the size fields hold the new values, Bits is null) until the
// next successful sizing. Brush and Pen stay selected across resizing.

#include "platform/Raster.h"

#include <cstdint>

class TImageDef {
public:
    TImageDef();
    ~TImageDef();
    TImageDef(const TImageDef&) = delete;
    TImageDef& operator=(const TImageDef&) = delete;

    // New size; the old contents are lost (also for the same size) and the new ones are black.
    bool SetSize(int width, int height);
    // Exact copy of source: size, header and every byte of every row.
    bool Assign(const TImageDef* source);
    void SetBrush(TColor colour);
    void SetPen(TColor colour);

    // Address of the first byte of row y counted from the top.
    std::uint8_t* Row(int y) const { return Bits + std::ptrdiff_t(Height - 1 - y) * RowBytes; }

    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t RowBytes = 0;
    RasterDC* MemDC = nullptr;
    RasterBitmap* Bitmap = nullptr;
    BmpInfoBlock BmpInfo{};
    std::uint8_t* Bits = nullptr;
    RasterBitmap* OldBitmap = nullptr;
    RasterBrush* Brush = nullptr;
    RasterPen* Pen = nullptr;

private:
    void ReleaseBitmap();
    bool MakeBitmap();
};
