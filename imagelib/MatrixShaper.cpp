// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/MatrixShaper.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The columns of a profile's colorants: red, green and blue in the connection space.
bool Colorants(cmsHPROFILE profile, std::array<double, 9>& columns) {
    const cmsTagSignature tags[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                    cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
        if (!xyz) return false;
        // Stored row by row: X of the three colorants, then Y, then Z, so element row * 3 + column
        // belongs to colorant column.
        columns[std::size_t(c)] = xyz->X;
        columns[std::size_t(3 + c)] = xyz->Y;
        columns[std::size_t(6 + c)] = xyz->Z;
    }
    return true;
}

// Adjugate divided by determinant; a nearly singular matrix gives false and leaves inverse
// untouched.
bool Invert(const std::array<double, 9>& m, std::array<double, 9>& inverse) {
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (std::abs(det) < 1e-9) return false;
    inverse = {(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det,
               (m[1] * m[5] - m[2] * m[4]) / det, (m[5] * m[6] - m[3] * m[8]) / det,
               (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
               (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det,
               (m[0] * m[4] - m[1] * m[3]) / det};
    return true;
}

} // namespace

// Builds share from three factors: the profile's curve makes a sample linear, its colorants take
// it to the connection space, and the inverse of sRGB's colorants takes it from there to linear
// sRGB. Each early return gives null, leaving the conversion to the caller.
std::shared_ptr<const MatrixShaper> MatrixShaperOf(cmsHPROFILE profile) {
    if (!cmsIsMatrixShaper(profile)) return nullptr;
    const std::unique_ptr<void, decltype(&cmsCloseProfile)> srgb(cmsCreate_sRGBProfile(),
                                                                 &cmsCloseProfile);
    std::array<double, 9> input{}, output{}, toSrgb{};
    // Both sets of colorants are relative to the connection space's one white, so their product
    // needs no white point adaptation.
    if (!Colorants(profile, input) || !Colorants(srgb.get(), output) || !Invert(output, toSrgb))
        return nullptr;
    std::array<std::array<double, 256>, 3> linear{};
    const cmsTagSignature curves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (std::size_t c = 0; c < 3; ++c) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, curves[c]));
        if (!curve) return nullptr;
        for (int v = 0; v < 256; ++v) {
            const double level = cmsEvalToneCurveFloat(curve, float(v) / 255);
            // A curve that leaves the range is no photograph's; lcms2 copes with such.
            if (!(level >= 0 && level <= 1.0001)) return nullptr;
            linear[c][std::size_t(v)] = level;
        }
        // Black up to this bound still comes out as 0: 12.92 x 0.0001 x 255 is about 0.33, which
        // rounds down.
        if (linear[c][0] > 1e-4) return nullptr;
    }
    auto tables = std::make_shared<MatrixShaper>();
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 3; ++column) {
            double weight = 0;
            for (std::size_t k = 0; k < 3; ++k)
                weight += toSrgb[row * 3 + k] * input[k * 3 + column];
            // Real primaries give weights of a few units; these keep the sums in range.
            if (!(std::abs(weight) <= 16)) return nullptr;
            // A weight of 1 at full level gives 16383 x 16 = 262128. At the limit of 16, three
            // shares add up to about 12.6 million, well inside 32 bits.
            for (std::size_t v = 0; v < 256; ++v)
                tables->share[row * 3 + column][v] =
                    std::int32_t(std::lround(weight * linear[column][v] * MatrixShaper::Most));
        }
    // Steps itself is included, so that full level has its own entry, 255.
    for (int i = 0; i <= MatrixShaper::Steps; ++i) {
        const double level = double(i) / MatrixShaper::Steps;
        const double value =
            level <= 0.0031308 ? 12.92 * level : 1.055 * std::pow(level, 1 / 2.4) - 0.055;
        tables->encoded[std::size_t(i)] = std::uint8_t(std::lround(value * 255));
    }
    return tables;
}

// Whole numbers throughout: twice as fast here as the same in floating point.
void MatrixShaper::ConvertRow(std::uint8_t* bgr, int width) const {
    const auto& s = share;
    // Colours outside sRGB give sums below 0 or above Most, so the clamp comes before the lookup.
    // Adding Half rounds to the nearest level, and the top stays in the table: (262128 + 8) >> 4
    // is 16383.
    const auto encode = [this](std::int32_t sum) {
        constexpr std::int32_t Half = 1 << (Fraction - 1);
        const std::int32_t level = std::clamp(sum, 0, Most);
        return encoded[std::size_t((level + Half) >> Fraction)];
    };
    for (int x = 0; x < width; ++x, bgr += 3) {
        // All three samples are read before any is written, since each result needs all of them
        // and the row is converted in place.
        const std::size_t r = bgr[2], g = bgr[1], b = bgr[0];
        bgr[0] = encode(s[6][r] + s[7][g] + s[8][b]);
        bgr[1] = encode(s[3][r] + s[4][g] + s[5][b]);
        bgr[2] = encode(s[0][r] + s[1][g] + s[2][b]);
    }
}
