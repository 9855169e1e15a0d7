// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PictureTools.h"

#include <cstdlib>
#include <ostream>

// Builds pictures from a function of position and turns them back into values a test can compare
// or print. Pixels are written with SetPixel and read with PixelAt, three bytes each from the
// start of Row(y), so any padding at the end of a row plays no part in a comparison.
std::unique_ptr<TImageDef> MakePicture(int width, int height,
                                       const std::function<Bgr(int, int)>& fn) {
    auto img = std::make_unique<TImageDef>();
    img->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*img, x, y, fn(x, y));
    return img;
}

std::string FirstDifference(const TImageDef& a, const TImageDef& b, int tolerance) {
    // Sizes come first because the loops run over a's size and read b at the same places.
    if (a.Width != b.Width || a.Height != b.Height)
        return "sizes differ: " + std::to_string(a.Width) + "x" + std::to_string(a.Height) +
               " vs " + std::to_string(b.Width) + "x" + std::to_string(b.Height);
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x) {
            const Bgr p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            // The tolerance holds for each channel by itself: with 2, blue 10 against 12 passes
            // and 10 against 13 is reported.
            if (std::abs(p.b - q.b) > tolerance || std::abs(p.g - q.g) > tolerance ||
                std::abs(p.r - q.r) > tolerance)
                return "first difference at (" + std::to_string(x) + "," + std::to_string(y) +
                       "): " + std::to_string(p.b) + "," + std::to_string(p.g) + "," +
                       std::to_string(p.r) + " vs " + std::to_string(q.b) + "," +
                       std::to_string(q.g) + "," + std::to_string(q.r);
        }
    return "";
}

std::vector<Bgr> PixelsOf(const TImageDef& img) {
    std::vector<Bgr> pixels;
    pixels.reserve(std::size_t(img.Width) * std::size_t(img.Height));
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x)
            pixels.push_back(PixelAt(img, x, y));
    return pixels;
}

// Without the casts the stream would print the bytes as characters.
void PrintTo(const Bgr& c, std::ostream* out) {
    *out << "bgr(" << int(c.b) << "," << int(c.g) << "," << int(c.r) << ")";
}
