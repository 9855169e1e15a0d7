// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DisplayP3Profile.h"

#include <lcms2.h>

// Builds the profile in memory from white point, primaries and curve, adds the filler tag if asked
// for, and serializes it. One curve serves all three channels, and it can be freed once the
// profile is made.
std::vector<std::uint8_t> DisplayP3Profile(std::size_t padding) {
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE p3{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    const cmsFloat64Number srgbCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &p3, curves);
    cmsFreeToneCurve(curve);
    if (padding > 0) {
        const std::vector<std::uint8_t> filler(padding, 0x5A);
        cmsWriteRawTag(profile, cmsTagSignature(0x7A7A7A7A), filler.data(),
                       cmsUInt32Number(padding));
    }
    // The first save, without a buffer, only reports the size; the second fills the bytes.
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}
