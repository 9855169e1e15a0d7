// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A matrix profile's conversion to sRGB as tables: what each sample of each channel, made linear,
// adds to each linear channel of sRGB (the profile's primaries taken to sRGB's), and sRGB's curve
// over the sums. It gives what lcms2 gives relative colorimetric within a level, at a quarter of
// its time: lcms2's own 8-bit path for these profiles costs several times the decoding of a JPEG,
// and this one lets the conversion keep pace with the decoder.

#include <lcms2.h>

#include <array>
#include <cstdint>
#include <memory>

struct MatrixShaper {
    static constexpr int Steps = 16383; // linear levels of the last table: under a level apart
    static constexpr int Fraction = 4;  // bits of a linear level the sums keep
    static constexpr std::int32_t Most = std::int32_t(Steps) << Fraction;
    // What each sample of each channel adds to each channel of sRGB, in 1/16 linear levels:
    // sRGB's red from red, green and blue, then its green, then its blue.
    std::array<std::array<std::int32_t, 256>, 9> share;
    std::array<std::uint8_t, Steps + 1> encoded;

    // One row of width B, G, R pixels, in place.
    void ConvertRow(std::uint8_t* bgr, int width) const;
};

// The tables of a matrix profile; null for other profiles and for one whose black is not sRGB's,
// where black-point compensation needs lcms2.
std::shared_ptr<const MatrixShaper> MatrixShaperOf(cmsHPROFILE profile);
