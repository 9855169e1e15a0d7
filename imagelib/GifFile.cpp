// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/GifFile.h"

#include "imagelib/DecodedRows.h"
#include "imagelib/PictureLimits.h"
#include "imagelib/ReadFailure.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr const char* GifExtensions[] = {".gif"};
constexpr const char* GifMimeTypes[] = {"image/gif"};

bool StartsLikeGif(std::span<const std::uint8_t> head) {
    return head.size() >= 6 && (std::memcmp(head.data(), "GIF87a", 6) == 0 ||
                                std::memcmp(head.data(), "GIF89a", 6) == 0);
}
} // namespace

const FormatIdentity GifIdentity{
    .extensions = GifExtensions, .contentTest = StartsLikeGif, .mimeTypes = GifMimeTypes};

namespace {

// Where giflib's reads take the next bytes from. While the frame's rows are read, the end of the
// bytes reads as one empty block: after a frame's last pixel giflib reads on to the empty block
// that ends its data, so a file cut right after its pixels still gives its last row, while one
// cut inside them still fails there (an empty block amid the pixels is a damaged frame to it).
struct GifInput {
    const std::uint8_t* next;
    std::size_t left;
    bool endBlockAtEnd = false;
    bool ranOut = false; // a read wanted more than the bytes held
};

int ReadFromBytes(GifFileType* gif, GifByteType* target, int count) {
    auto* input = static_cast<GifInput*>(gif->UserData);
    const std::size_t wanted = std::size_t(std::max(count, 0));
    std::size_t given = std::min(wanted, input->left);
    if (given > 0) std::memcpy(target, input->next, given);
    input->next += given;
    input->left -= given;
    input->ranOut |= given < wanted;
    if (given < wanted && input->endBlockAtEnd) {
        target[given++] = 0;
        input->endBlockAtEnd = false;
    }
    return int(given);
}

struct GifClose {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// Blue, green and red of each index a pixel can have.
using Colour = std::array<std::uint8_t, 3>;
using Palette = std::array<Colour, 256>;

// The frame's own colour table, or else the global one, as if padded with black to the 256
// indices a pixel can have: indices beyond the table are black (ImageMagick calls them invalid
// and shows the first colour), and so is every pixel of a frame without any table, as
// ImageMagick shows it.
Palette FramePalette(const GifFileType& gif) {
    Palette palette{};
    const ColorMapObject* map = gif.Image.ColorMap ? gif.Image.ColorMap : gif.SColorMap;
    if (!map) return palette;
    const int count = std::clamp(map->ColorCount, 0, 256);
    for (int i = 0; i < count; ++i)
        palette[std::size_t(i)] = {map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red};
    return palette;
}

// Where the first frame does not cover the screen, the picture is black. Viewers show what lies
// behind the picture there, not the file's background colour (an index most writers leave at 0
// and web browsers ignore), so those pixels are transparent, and a transparent pixel without its
// alpha shows its colour, here the black of none, as on an animated WebP's canvas. A
// transparent pixel of the frame keeps the colour its index names, as a transparent PNG's
// palette entry does.
void Clear(std::uint8_t* pixels, int count) {
    std::memset(pixels, 0, std::size_t(count) * 3);
}

// Skips the records before the first frame (extensions: comments, loop counts, the frame's
// transparency and timing, none of which changes a first frame shown without alpha) and reads
// that frame's descriptor. False when the file ends or holds no frame.
bool ReadToFirstFrame(GifFileType* gif) {
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
        if (type != EXTENSION_RECORD_TYPE) return false;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
        while (block)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
}

// The frame's rows in the order they are stored: an interlaced frame holds every eighth row
// from the first, then every eighth from the fifth, every fourth from the third, and every
// second from the second.
std::vector<int> StoredRowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(std::size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    constexpr int Start[] = {0, 4, 2, 1}, Step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = Start[pass]; y < height; y += Step[pass])
            order.push_back(y);
    return order;
}

// What stopped the frame's rows: the bytes ran out, its code stream ended before its pixels
// did, or the stream is damaged (a code the table does not hold yet).
std::string DamageOf(const GifInput& input, int error, int rowsRead, int height) {
    const char* what = input.ranOut                      ? "GIF file cut short"
                       : error == D_GIF_ERR_EOF_TOO_SOON ? "GIF frame ends early"
                                                         : "GIF frame damaged";
    return std::string(what) + " after " + std::to_string(rowsRead) + " of " +
           std::to_string(height) + " rows";
}

bool DecodeFirstFrame(GifInput* input, TImageDef* image, DecodedRows* rows) {
    int error = 0;
    const std::unique_ptr<GifFileType, GifClose> gif(DGifOpen(input, ReadFromBytes, &error));
    if (!gif) return false;
    // A logical screen beyond the limits is refused before anything else is read.
    if (!PictureFitsLimits(std::max(gif->SWidth, 1), std::max(gif->SHeight, 1)))
        return CheckPictureLimits(gif->SWidth, gif->SHeight);
    if (!ReadToFirstFrame(gif.get())) return false;
    const GifImageDesc frame = gif->Image;
    if (frame.Width < 1 || frame.Height < 1) return false;
    // A screen that does not hold the first frame (of no size, as some writers leave it, or
    // smaller than the frame's place) grows to hold it, as web browsers show such files, rather
    // than losing the frame's pixels.
    const std::int64_t width = std::max<std::int64_t>(gif->SWidth, frame.Left + frame.Width);
    const std::int64_t height = std::max<std::int64_t>(gif->SHeight, frame.Top + frame.Height);
    if (!PictureFitsLimits(width, height)) return CheckPictureLimits(width, height);

    // The first row is decoded before the picture is made, so that a frame without any pixel
    // data fails without the memory of a picture it cannot fill.
    input->endBlockAtEnd = true;
    const std::vector<int> order = StoredRowOrder(frame.Height, frame.Interlace);
    std::vector<GifPixelType> line(std::size_t(frame.Width));
    if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR ||
        !SizeNewImage(image, width, height))
        return false;

    const Palette palette = FramePalette(*gif);
    const int right = frame.Left + frame.Width;
    for (int y = 0; y < image->Height; ++y)
        if (y < frame.Top || y >= frame.Top + frame.Height) Clear(image->Row(y), image->Width);
    const auto store = [&](int y) {
        std::uint8_t* row = image->Row(frame.Top + y);
        Clear(row, frame.Left);
        std::uint8_t* pixel = row + std::ptrdiff_t(frame.Left) * 3;
        for (int x = 0; x < frame.Width; ++x, pixel += 3)
            std::memcpy(pixel, palette[line[std::size_t(x)]].data(), 3);
        Clear(pixel, image->Width - right);
    };
    // Rows are final from the top as they come only when the frame is not interlaced.
    DecodedRows* const followed = frame.Interlace ? nullptr : rows;
    if (followed) followed->Sized(*image);
    int rowsRead = 0;
    for (;;) {
        store(order[std::size_t(rowsRead)]);
        ++rowsRead;
        if (followed && (frame.Top + rowsRead) % DecodedRows::Band == 0)
            followed->Done(frame.Top + rowsRead);
        if (rowsRead == frame.Height) return true;
        if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) break;
    }
    // The rows the frame did not give are not covered.
    NoteReadDamage(DamageOf(*input, gif->Error, rowsRead, frame.Height));
    for (std::size_t i = std::size_t(rowsRead); i < order.size(); ++i)
        Clear(image->Row(frame.Top + order[i]), image->Width);
    return true;
}

} // namespace

ReadOutcome ReadGifFile(const ByteSource& source, TImageDef& image, const ReadRequest& request) {
    if (!source.Readable()) return {};
    GifInput input{source.Data(), source.Size()};
    return {DecodeFirstFrame(&input, &image, request.rows)};
}
