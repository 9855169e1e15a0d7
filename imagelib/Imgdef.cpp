// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/Imgdef.h"

#include "platform/Messages.h"

TImageDef::TImageDef() {
    SetSize(1, 1);
}

TImageDef::~TImageDef() {
    ReleaseBitmap();
    DeleteDC(MemDC);
    DeleteObject(Brush);
    DeleteObject(Pen);
}

void TImageDef::ReleaseBitmap() {
    if (!Bitmap) return;
    SelectObject(MemDC, OldBitmap);
    DeleteObject(Bitmap);
    Bitmap = nullptr;
    Bits = nullptr;
}

bool TImageDef::MakeBitmap() {
    if (!MemDC) MemDC = CreateCompatibleDC();
    // A bitmap made always has its pixel memory: one check covers both.
    Bitmap = CreateDIBSection(BmpInfo, &Bits);
    if (!Bitmap) {
        ShowMessage(VD_TEXT("Messages", "Image creation failure!"));
        return false;
    }
    OldBitmap = SelectObject(MemDC, Bitmap);
    return true;
}

bool TImageDef::SetSize(int width, int height) {
    ReleaseBitmap();
    Width = width;
    Height = height;
    // Computed wide so that an absurd width cannot overflow; CreateDIBSection refuses it.
    RowBytes = std::int32_t(((std::int64_t(width) * 3 + 3) & ~std::int64_t(3)));
    BmpInfo = {};
    BmpInfoHeader& h = BmpInfo.header;
    h.size = sizeof(BmpInfoHeader);
    h.width = width;
    h.height = height;
    h.planes = 1;
    h.bitCount = 24;
    h.compression = BI_RGB;
    h.sizeImage = std::uint32_t(std::int64_t(RowBytes) * height);
    return MakeBitmap();
}

bool TImageDef::Assign(const TImageDef* source) {
    // A copy of the same size overwrites every byte, so the pixel memory is kept: animations
    // copy a screen-sized picture on every tick and must not pay for fresh pages each time.
    if (Bitmap && source->Bits && Width == source->Width && Height == source->Height) {
        BmpInfo = source->BmpInfo;
        BitBlt(MemDC, 0, 0, Width, Height, source->MemDC, 0, 0, SRCCOPY);
        return true;
    }
    ReleaseBitmap();
    Width = source->Width;
    Height = source->Height;
    RowBytes = source->RowBytes;
    BmpInfo = source->BmpInfo;
    if (!MakeBitmap()) return false;
    BitBlt(MemDC, 0, 0, Width, Height, source->MemDC, 0, 0, SRCCOPY);
    return true;
}

void TImageDef::SetBrush(TColor colour) {
    RasterBrush* previous = SelectObject(MemDC, CreateSolidBrush(colour));
    Brush = MemDC->brush;
    DeleteObject(previous);
}

void TImageDef::SetPen(TColor colour) {
    RasterPen* previous = SelectObject(MemDC, CreatePen(colour));
    Pen = MemDC->pen;
    DeleteObject(previous);
}
