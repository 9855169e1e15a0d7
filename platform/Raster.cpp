// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Raster.h"

#include "platform/RowKernels.h"
#include "platform/RowSplitter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace {
constexpr std::size_t HugePictureBytes = std::size_t(4) << 20;
// Measured: prefaulting made a 72 MB picture's opening a quarter faster and 6 MB ones slower.
constexpr std::size_t PrefaultPictureBytes = std::size_t(32) << 20;
} // namespace

RasterDC* CreateCompatibleDC() {
    return new RasterDC;
}

void DeleteDC(RasterDC* dc) {
    delete dc;
}

RasterBitmap* CreateDIBSection(const BmpInfoBlock& info, std::uint8_t** bits) {
    if (bits) *bits = nullptr;
    const BmpInfoHeader& h = info.header;
    if (h.width <= 0 || h.height <= 0 || h.bitCount != 24) return nullptr;
    const std::uint64_t rowBytes = (std::uint64_t(h.width) * 3 + 3) & ~std::uint64_t(3);
    const std::uint64_t total = rowBytes * std::uint64_t(h.height);
    if (rowBytes > std::uint64_t(std::numeric_limits<std::int32_t>::max()) ||
        total > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    // Fresh pages are zero, so a new picture is black without a pass over its memory. Large
    // pictures ask for huge pages: a 24-megapixel picture then faults a few dozen times on
    // first touch instead of some eighteen thousand.
    const std::size_t bytes = std::size_t(total);
    std::uint8_t* memory = nullptr;
    const bool mapped = bytes >= HugePictureBytes;
    if (mapped) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return nullptr;
        madvise(p, bytes, MADV_HUGEPAGE);
        memory = static_cast<std::uint8_t*>(p);
    } else {
        memory = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
        if (!memory) return nullptr;
    }
    auto* bitmap = new RasterBitmap{memory, h.width, h.height, int(rowBytes), bytes, mapped};
    if (bits) *bits = memory;
    return bitmap;
}

void PrefaultFromTop(const RasterBitmap& bitmap) {
#ifdef MADV_POPULATE_WRITE
    if (!bitmap.mapped || bitmap.byteCount < PrefaultPictureBytes) return;
    // Rows are stored bottom-up: the top row lies at the end. Huge-page-sized pieces from there
    // down, so that the decoder, starting at the top at the same time, soon writes behind them.
    constexpr std::uintptr_t Piece = std::uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(bitmap.bits);
    std::uintptr_t end = begin + bitmap.byteCount;
    while (end > begin) {
        const std::uintptr_t from = std::max(begin, (end - 1) & ~(Piece - 1));
        madvise(reinterpret_cast<void*>(from), end - from, MADV_POPULATE_WRITE);
        end = from;
    }
#else
    (void)bitmap;
#endif
}

RasterBrush* CreateSolidBrush(TColor colour) {
    return new RasterBrush{colour};
}
RasterPen* CreatePen(TColor colour) {
    return new RasterPen{colour};
}

void DeleteObject(RasterBitmap* bitmap) {
    if (!bitmap) return;
    if (bitmap->mapped)
        munmap(bitmap->bits, bitmap->byteCount);
    else
        std::free(bitmap->bits);
    delete bitmap;
}
void DeleteObject(RasterBrush* brush) {
    delete brush;
}
void DeleteObject(RasterPen* pen) {
    delete pen;
}

RasterBitmap* SelectObject(RasterDC* dc, RasterBitmap* bitmap) {
    return std::exchange(dc->bitmap, bitmap);
}
RasterBrush* SelectObject(RasterDC* dc, RasterBrush* brush) {
    return std::exchange(dc->brush, brush);
}
RasterPen* SelectObject(RasterDC* dc, RasterPen* pen) {
    return std::exchange(dc->pen, pen);
}

namespace {

struct Span {
    int dst; // first target coordinate
    int src; // matching source coordinate
    int len; // number of pixels; <= 0 when nothing is left
};

// Clips one axis of a same-size copy against both surfaces.
Span ClipAxis(int d, int s, int len, int dstExtent, int srcExtent) {
    int shift = std::max({0, -d, -s});
    d += shift;
    s += shift;
    len -= shift;
    len = std::min({len, dstExtent - d, srcExtent - s});
    return {d, s, len};
}

} // namespace

bool BitBlt(RasterDC* dst, int x, int y, int w, int h, RasterDC* src, int sx, int sy,
            RasterOp rop) {
    if (rop == PATCOPY) return PatBlt(dst, x, y, w, h, PATCOPY);
    if (!dst || !src || !dst->bitmap || !src->bitmap) return false;
    const RasterBitmap& to = *dst->bitmap;
    const RasterBitmap& from = *src->bitmap;
    const Span cols = ClipAxis(x, sx, w, to.width, from.width);
    const Span rows = ClipAxis(y, sy, h, to.height, from.height);
    if (cols.len <= 0 || rows.len <= 0) return true;

    const std::size_t bytes = std::size_t(cols.len) * 3;
    if (cols.len == to.width && cols.len == from.width && to.rowBytes == from.rowBytes) {
        // Whole rows of equal pictures are one block of memory (rows are stored bottom-up, so the
        // block starts at the last row).
        std::memmove(RowFromTop(to, rows.dst + rows.len - 1),
                     RowFromTop(from, rows.src + rows.len - 1),
                     std::size_t(to.rowBytes) * rows.len);
        return true;
    }
    if (&to == &from && rows.dst > rows.src) {
        // Overlapping copy downwards on the same picture: walk from the last row up.
        for (int r = rows.len - 1; r >= 0; --r)
            std::memmove(RowFromTop(to, rows.dst + r) + cols.dst * 3,
                         RowFromTop(from, rows.src + r) + cols.src * 3, bytes);
    } else {
        for (int r = 0; r < rows.len; ++r)
            std::memmove(RowFromTop(to, rows.dst + r) + cols.dst * 3,
                         RowFromTop(from, rows.src + r) + cols.src * 3, bytes);
    }
    return true;
}

StretchMode GetStretchBltMode(const RasterDC* dc) {
    return dc->stretchMode;
}

StretchMode SetStretchBltMode(RasterDC* dc, StretchMode mode) {
    return std::exchange(dc->stretchMode, mode);
}

namespace {

// The source pixels, with integer weights, that make one target pixel along one axis.
struct TapTable {
    std::vector<int> first;            // index into index/weight of each target's first tap
    std::vector<int> index;            // source coordinate of each tap
    std::vector<std::uint16_t> weight; // weight of each tap, at most 256
    std::vector<std::uint32_t> total;  // sum of the weights of each target
    std::uint32_t maxTotal = 0;
};

// Shrinking: a target pixel covers srcLen/dstLen source pixels; each covered source pixel
// weighs the part of it that is covered, out of 256, so whole-number factors weigh every pixel
// 256 and average exactly. Enlarging: linear interpolation between the two nearest source
// centres, weights out of 256.
TapTable MakeTaps(int srcStart, int srcLen, int dstLen, int srcExtent) {
    TapTable t;
    t.first.reserve(std::size_t(dstLen) + 1);
    t.total.reserve(std::size_t(dstLen));
    auto clampIndex = [&](std::int64_t i) {
        return int(std::clamp<std::int64_t>(i, 0, std::int64_t(srcExtent) - 1));
    };
    // Taps of one target stand on consecutive source pixels: a clamped edge that repeats the
    // previous pixel adds its weight to it instead.
    auto addTap = [&](std::int64_t i, std::uint32_t w) {
        if (w == 0) return;
        const int index = clampIndex(srcStart + i);
        if (int(t.index.size()) > t.first.back() && t.index.back() == index)
            t.weight.back() = std::uint16_t(t.weight.back() + w);
        else {
            t.index.push_back(index);
            t.weight.push_back(std::uint16_t(w));
        }
        t.total.back() += w;
    };
    for (int d = 0; d < dstLen; ++d) {
        t.first.push_back(int(t.index.size()));
        t.total.push_back(0);
        if (srcLen >= dstLen) {
            const std::int64_t a = std::int64_t(d) * srcLen;
            const std::int64_t b = a + srcLen;
            for (std::int64_t i = a / dstLen; i * dstLen < b; ++i) {
                const std::int64_t covered =
                    std::min(b, (i + 1) * dstLen) - std::max(a, i * dstLen);
                addTap(i, std::uint32_t((covered * 256 + dstLen / 2) / dstLen));
            }
        } else {
            // Centre of target pixel d in source coordinates, in 1/256 of a pixel.
            const std::int64_t centre =
                ((2 * std::int64_t(d) + 1) * srcLen * 256) / (2 * std::int64_t(dstLen)) - 128;
            const std::int64_t i = centre >> 8; // floor, also for the negative start
            const std::uint32_t frac = std::uint32_t(centre - i * 256);
            addTap(std::clamp<std::int64_t>(i, 0, srcLen - 1), 256 - frac);
            addTap(std::clamp<std::int64_t>(i + 1, 0, srcLen - 1), frac);
        }
        t.maxTotal = std::max(t.maxTotal, t.total.back());
    }
    t.first.push_back(int(t.index.size()));
    return t;
}

void StretchNearest(const RasterBitmap& to, int x, int y, int w, int h, const RasterBitmap& from,
                    int sx, int sy, int sw, int sh, int x0, int x1, int y0, int y1) {
    std::vector<int> srcCol(std::size_t(x1 - x0));
    for (int dx = x0; dx < x1; ++dx) {
        const std::int64_t s = sx + ((2 * std::int64_t(dx - x) + 1) * sw) / (2 * std::int64_t(w));
        srcCol[std::size_t(dx - x0)] = 3 * int(std::clamp<std::int64_t>(s, 0, from.width - 1));
    }
    for (int dy = y0; dy < y1; ++dy) {
        const std::int64_t s = sy + ((2 * std::int64_t(dy - y) + 1) * sh) / (2 * std::int64_t(h));
        const std::uint8_t* in =
            RowFromTop(from, int(std::clamp<std::int64_t>(s, 0, from.height - 1)));
        std::uint8_t* out = RowFromTop(to, dy) + 3 * x0;
        for (int c : srcCol) {
            out[0] = in[c];
            out[1] = in[c + 1];
            out[2] = in[c + 2];
            out += 3;
        }
    }
}

// Sum is the integer type that holds a target pixel's weighted sum without overflow.
template <typename Sum>
void StretchHalftoneWith(const RasterBitmap& to, int x, int y, const RasterBitmap& from,
                         const TapTable& rowsT, const TapTable& colsT, int x0, int x1, int y0,
                         int y1, const SourceRowsReady* rowsReady) {
    // Only the source columns that some visible target column reads are summed.
    int colFrom = colsT.index[std::size_t(colsT.first[std::size_t(x0 - x)])], colTo = colFrom;
    for (int i = colsT.first[std::size_t(x0 - x)]; i < colsT.first[std::size_t(x1 - x)]; ++i) {
        colFrom = std::min(colFrom, colsT.index[std::size_t(i)]);
        colTo = std::max(colTo, colsT.index[std::size_t(i)]);
    }
    const std::size_t accLen = std::size_t(colTo - colFrom + 1) * 3;
    // Each visible target column as the row kernel takes it: where its taps start among the
    // sums, and its weights padded with zeros to the most taps any column has.
    int taps = 0;
    for (int dx = x0; dx < x1; ++dx)
        taps =
            std::max(taps, colsT.first[std::size_t(dx - x + 1)] - colsT.first[std::size_t(dx - x)]);
    std::vector<int> start;
    std::vector<std::uint16_t> paddedWeight(std::size_t(x1 - x0) * std::size_t(taps));
    start.reserve(std::size_t(x1 - x0));
    for (int dx = x0; dx < x1; ++dx) {
        const int first = colsT.first[std::size_t(dx - x)],
                  end = colsT.first[std::size_t(dx - x + 1)];
        start.push_back(colsT.index[std::size_t(first)] - colFrom);
        std::copy(colsT.weight.begin() + first, colsT.weight.begin() + end,
                  paddedWeight.begin() + std::ptrdiff_t(dx - x0) * taps);
    }
    // Zero sums for the padded taps past the last column, and one value more: the kernel reads
    // a pixel's three sums as four.
    std::vector<std::uint32_t> acc(accLen + std::size_t(taps) * 3 + 1);
    const CpuLevel level = ActiveCpuLevel();
    const RowSumsKernel sumRow = RowSumsKernelFor(level);
    const TwoRowSumsKernel sumTwoRows = TwoRowSumsKernelFor(level);
    const HalftoneRowKernel fitRow = HalftoneRowKernelFor(level);

    for (int dy = y0; dy < y1; ++dy) {
        // Vertical pass: weighted sum of the covered source rows, one contiguous run each.
        std::uint32_t* a = acc.data();
        const int rFirst = rowsT.first[std::size_t(dy - y)];
        const int rEnd = rowsT.first[std::size_t(dy - y + 1)];
        if (rowsReady) (*rowsReady)(rowsT.index[std::size_t(rEnd - 1)] + 1);
        for (int r = rFirst; r < rEnd; r += 2) {
            const bool pair = r + 1 < rEnd;
            const int sourceRow = rowsT.index[std::size_t(r)];
            const int lastRow = rowsT.index[std::size_t(pair ? r + 1 : r)];
            // The next source row lies a row below in memory, where the processor's own
            // prefetching does not look.
            if (lastRow + 1 < from.height)
                PrefetchBytes(RowFromTop(from, lastRow + 1) + colFrom * 3, accLen);
            const std::uint8_t* in = RowFromTop(from, sourceRow) + colFrom * 3;
            if (pair)
                sumTwoRows(a, in, rowsT.weight[std::size_t(r)],
                           RowFromTop(from, lastRow) + colFrom * 3,
                           rowsT.weight[std::size_t(r + 1)], accLen, r == rFirst);
            else
                sumRow(a, in, rowsT.weight[std::size_t(r)], accLen, r == rFirst);
        }
        // Horizontal pass over the column sums, then one exact rounding division per byte.
        const std::uint32_t rowTotal = rowsT.total[std::size_t(dy - y)];
        std::uint8_t* out = RowFromTop(to, dy) + 3 * x0;
        const int* first = colsT.first.data() + (x0 - x);
        const std::uint32_t* colTotal = colsT.total.data() + (x0 - x);
        if constexpr (sizeof(Sum) == 4) {
            fitRow(out, a, start.data(), paddedWeight.data(), taps, colTotal, rowTotal, x1 - x0);
            continue;
        }
        for (int i = 0; i < x1 - x0; ++i) {
            Sum b = 0, g = 0, r = 0;
            const std::uint32_t* p = a + std::size_t(start[std::size_t(i)]) * 3;
            for (int c = first[i]; c < first[i + 1]; ++c, p += 3) {
                const Sum wgt = colsT.weight[std::size_t(c)];
                b += wgt * p[0];
                g += wgt * p[1];
                r += wgt * p[2];
            }
            const std::uint64_t divisor = std::uint64_t(rowTotal) * colTotal[i];
            for (const Sum sum : {b, g, r})
                *out++ = std::uint8_t(std::min<std::uint64_t>((sum + divisor / 2) / divisor, 255));
        }
    }
}

void StretchHalftone(const RasterBitmap& to, int x, int y, int w, int h, const RasterBitmap& from,
                     int sx, int sy, int sw, int sh, int x0, int x1, int y0, int y1,
                     const SourceRowsReady* rowsReady) {
    const TapTable rowsT = MakeTaps(sy, sh, h, from.height);
    const TapTable colsT = MakeTaps(sx, sw, w, from.width);
    // A row sum stays below 2^32 for shrink factors up to 65000; the full sum needs 64 bits
    // only for extreme factors.
    const std::uint64_t largest = 255ull * rowsT.maxTotal * colsT.maxTotal;
    const bool narrowSums = largest <= std::numeric_limits<std::uint32_t>::max();
    const auto fitRows = [&](int rowBegin, int rowEnd) {
        if (narrowSums)
            StretchHalftoneWith<std::uint32_t>(to, x, y, from, rowsT, colsT, x0, x1, rowBegin,
                                               rowEnd, rowsReady);
        else
            StretchHalftoneWith<std::uint64_t>(to, x, y, from, rowsT, colsT, x0, x1, rowBegin,
                                               rowEnd, rowsReady);
    };
    // Every target row is made from the source alone, so rows can be shared between the cores;
    // a source still being read is followed from the top down on one.
    if (rowsReady) return fitRows(y0, y1);
    const std::size_t sourcePixels = std::size_t(sw) * std::size_t(sh);
    const std::size_t targetPixels = std::size_t(x1 - x0) * std::size_t(y1 - y0);
    SplitRows(y0, y1, (sourcePixels + targetPixels) * 3, fitRows);
}

} // namespace

bool StretchBlt(RasterDC* dst, int x, int y, int w, int h, RasterDC* src, int sx, int sy, int sw,
                int sh, RasterOp rop, const SourceRowsReady* rowsReady) {
    if (rop != SRCCOPY || !dst || !src || !dst->bitmap || !src->bitmap) return false;
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
    const bool following = rowsReady && dst->stretchMode == HALFTONE && (w != sw || h != sh) &&
                           src->bitmap != dst->bitmap;
    if (rowsReady && !following) (*rowsReady)(src->bitmap->height);
    if (w == sw && h == sh) return BitBlt(dst, x, y, w, h, src, sx, sy, SRCCOPY);

    const RasterBitmap& to = *dst->bitmap;
    const int x0 = std::max(x, 0), x1 = int(std::min<std::int64_t>(std::int64_t(x) + w, to.width));
    const int y0 = std::max(y, 0), y1 = int(std::min<std::int64_t>(std::int64_t(y) + h, to.height));
    if (x0 >= x1 || y0 >= y1) return true;

    // A stretch within one picture reads from a snapshot so that no written pixel is read back.
    RasterBitmap snapshot;
    std::vector<std::uint8_t> copy;
    const RasterBitmap* from = src->bitmap;
    if (src->bitmap == dst->bitmap) {
        copy.assign(from->bits, from->bits + from->byteCount);
        snapshot = *from;
        snapshot.bits = copy.data();
        from = &snapshot;
    }
    if (dst->stretchMode == HALFTONE)
        StretchHalftone(to, x, y, w, h, *from, sx, sy, sw, sh, x0, x1, y0, y1,
                        following ? rowsReady : nullptr);
    else
        StretchNearest(to, x, y, w, h, *from, sx, sy, sw, sh, x0, x1, y0, y1);
    return true;
}

bool PatBlt(RasterDC* dc, int x, int y, int w, int h, RasterOp rop) {
    if (rop != PATCOPY || !dc || !dc->bitmap) return false;
    const RasterBitmap& b = *dc->bitmap;
    const TColor c = dc->brush ? dc->brush->colour : 0xFFFFFF; // a fresh surface paints white
    const int x0 = std::max(x, 0), x1 = int(std::min<std::int64_t>(std::int64_t(x) + w, b.width));
    const int y0 = std::max(y, 0), y1 = int(std::min<std::int64_t>(std::int64_t(y) + h, b.height));
    if (x0 >= x1 || y0 >= y1) return true;

    // Build one row of the colour once, then copy it into every row of the rectangle.
    const std::size_t bytes = std::size_t(x1 - x0) * 3;
    std::vector<std::uint8_t> line(bytes);
    for (std::size_t i = 0; i < bytes; i += 3) {
        line[i] = ColourBlue(c);
        line[i + 1] = ColourGreen(c);
        line[i + 2] = ColourRed(c);
    }
    for (int r = y0; r < y1; ++r)
        std::memcpy(RowFromTop(b, r) + x0 * 3, line.data(), bytes);
    return true;
}

bool MoveToEx(RasterDC* dc, int x, int y) {
    if (!dc) return false;
    dc->penX = x;
    dc->penY = y;
    return true;
}

bool LineTo(RasterDC* dc, int x, int y) {
    if (!dc) return false;
    const int x0 = dc->penX, y0 = dc->penY;
    dc->penX = x;
    dc->penY = y;
    if (!dc->bitmap) return false;
    const RasterBitmap& b = *dc->bitmap;
    const TColor c = dc->pen ? dc->pen->colour : 0;
    const std::uint8_t blue = ColourBlue(c), green = ColourGreen(c), red = ColourRed(c);

    // Bresenham from the start point; the end point itself is not drawn.
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int stepX = x0 < x ? 1 : -1, stepY = y0 < y ? 1 : -1;
    int err = dx + dy;
    int px = x0, py = y0;
    while (px != x || py != y) {
        if (px >= 0 && py >= 0 && px < b.width && py < b.height) {
            std::uint8_t* p = RowFromTop(b, py) + px * 3;
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            px += stepX;
        }
        if (e2 <= dx) {
            err += dx;
            py += stepY;
        }
    }
    return true;
}
