// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagelib/ColourConversion.h"

#include "imagelib/Imgdef.h"
#include "imagelib/MatrixShaper.h"
#include "imagelib/ReadFailure.h"
#include "platform/RowSplitter.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <vector>

// Makes conversions from lcms2's transforms; the one way to a conversion that is not none.
class ConversionMaker {
public:
    static ColourConversion Make(std::shared_ptr<void> transform,
                                 std::shared_ptr<const MatrixShaper> matrix) {
        return ColourConversion(std::move(transform), std::move(matrix));
    }
};

namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// What making a conversion gave: a transform, or none and, for a description that could not be
// used, what to note.
struct Made {
    std::shared_ptr<void> transform;
    std::shared_ptr<const MatrixShaper> matrix;
    std::string damage;
};

// The intent is the one colour-managed viewers show pictures with. A profile with tables (CMYK
// printing profiles, some camera profiles) carries its maker's own perceptual mapping of colours
// outside sRGB, which keeps their gradation; a matrix profile (Display P3, Adobe RGB, ProPhoto)
// has none, and relative colorimetric keeps every colour sRGB holds exactly and clips the rest.
// Black-point compensation maps the profile's black onto sRGB's, so shadows keep their detail
// instead of being crushed or lifted.
int IntentFor(cmsHPROFILE input) {
    return cmsIsCLUT(input, INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT) ? INTENT_PERCEPTUAL
                                                                   : INTENT_RELATIVE_COLORIMETRIC;
}

// Eight-bit formats keep lcms2's own optimisation (a precalculated table). Without its one-pixel
// cache the transform holds no state while it runs, so pictures read on several threads share it.
constexpr cmsUInt32Number TransformFlags = cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE;

// A profile with tables is sampled onto a grid of its own; the finer grid keeps CMYK's colours
// within a level or two of an exact conversion, where the usual one strays by several.
std::shared_ptr<void> TransformToSrgb(cmsHPROFILE input, cmsUInt32Number inputFormat) {
    const Profile srgb(cmsCreate_sRGBProfile());
    const int intent = IntentFor(input);
    const cmsUInt32Number flags =
        TransformFlags | (intent == INTENT_PERCEPTUAL ? cmsFLAGS_HIGHRESPRECALC : 0);
    cmsHTRANSFORM transform = cmsCreateTransform(input, inputFormat, srgb.get(), TYPE_BGR_8,
                                                 cmsUInt32Number(intent), flags);
    if (!transform) return nullptr;
    return std::shared_ptr<void>(transform, cmsDeleteTransform);
}

// Whether a transform of B, G, R pixels leaves sRGB pictures as they are: every colour of a
// lattice through the cube and every grey moves by at most one level. Files tagged sRGB carry
// many slightly different sRGB profiles (tables of the curve, older colorants, version 4
// profiles); none of them is worth a change of a single byte.
bool LeavesSrgbAlone(const ColourConversion& conversion) {
    constexpr int Step = 15; // 0, 15, ..., 255: 18 levels a channel
    std::vector<std::uint8_t> colours;
    for (int b = 0; b <= 255; b += Step)
        for (int g = 0; g <= 255; g += Step)
            for (int r = 0; r <= 255; r += Step)
                colours.insert(colours.end(), {std::uint8_t(b), std::uint8_t(g), std::uint8_t(r)});
    for (int v = 0; v <= 255; ++v)
        colours.insert(colours.end(), 3, std::uint8_t(v));
    std::vector<std::uint8_t> converted = colours;
    conversion.ConvertRow(converted.data(), int(converted.size() / 3));
    for (std::size_t i = 0; i < colours.size(); ++i)
        if (std::abs(int(colours[i]) - int(converted[i])) > 1) return false;
    return true;
}

bool UsableClass(cmsHPROFILE profile) {
    const cmsProfileClassSignature kind = cmsGetDeviceClass(profile);
    return kind == cmsSigInputClass || kind == cmsSigDisplayClass || kind == cmsSigOutputClass ||
           kind == cmsSigColorSpaceClass;
}

const std::string DamagedProfile = "damaged colour profile (colours read as stored)";

// A transform from a profile of the given colour space, none for sRGB or another colour space.
Made FromProfile(Profile profile, cmsColorSpaceSignature space, cmsUInt32Number format,
                 const std::string& damage) {
    if (!profile || !UsableClass(profile.get())) return {nullptr, nullptr, damage};
    if (cmsGetColorSpace(profile.get()) != space) return {};
    std::shared_ptr<void> transform = TransformToSrgb(profile.get(), format);
    if (!transform) return {nullptr, nullptr, damage};
    if (space != cmsSigRgbData) return {std::move(transform), nullptr, {}};
    std::shared_ptr<const MatrixShaper> tables;
    if (IntentFor(profile.get()) == INTENT_RELATIVE_COLORIMETRIC)
        tables = MatrixShaperOf(profile.get());
    Made made{std::move(transform), std::move(tables), {}};
    if (made.matrix) made.transform = nullptr;
    if (LeavesSrgbAlone(ConversionMaker::Make(made.transform, made.matrix))) return {};
    return made;
}

Profile OpenIcc(std::span<const std::uint8_t> icc) {
    return Profile(cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size())));
}

// Pictures of one camera or one phone carry the same profile: its conversion is made once and
// kept for the next pictures. The key is what the conversion was made from.
class ConversionCache {
public:
    template <typename Make> Made Find(const std::vector<std::uint8_t>& key, Make make) {
        {
            const std::lock_guard lock(mutex_);
            for (auto it = kept_.begin(); it != kept_.end(); ++it)
                if (it->first == key) {
                    kept_.splice(kept_.begin(), kept_, it);
                    return kept_.front().second;
                }
        }
        Made made = make();
        if (key.size() > KeptBytes) return made;
        const std::lock_guard lock(mutex_);
        kept_.emplace_front(key, made);
        if (kept_.size() > Kept) kept_.pop_back();
        return made;
    }

private:
    static constexpr std::size_t Kept = 8;
    // Real profiles are a few kilobytes, those with tables some hundreds; a larger one is not
    // kept, so a run of odd files cannot hold their profiles' memory.
    static constexpr std::size_t KeptBytes = std::size_t(1) << 20;
    std::mutex mutex_;
    std::list<std::pair<std::vector<std::uint8_t>, Made>> kept_;
};

ConversionCache& Cache() {
    static ConversionCache cache;
    return cache;
}

ColourConversion Deliver(const Made& made) {
    if (!made.damage.empty()) NoteReadDamage(made.damage);
    return ConversionMaker::Make(made.transform, made.matrix);
}

enum class Source : std::uint8_t { RgbIcc, CmykIcc, InvertedCmykIcc, Described };

std::vector<std::uint8_t> KeyOf(Source source, std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> key(bytes.size() + 1);
    key[0] = std::uint8_t(source);
    std::copy(bytes.begin(), bytes.end(), key.begin() + 1);
    return key;
}

struct ToneCurveFree {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using ToneCurve = std::unique_ptr<cmsToneCurve, ToneCurveFree>;

ToneCurve SrgbCurve() {
    const cmsFloat64Number parameters[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return ToneCurve(cmsBuildParametricToneCurve(nullptr, 4, parameters));
}

constexpr Chromaticities Srgb{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};

bool Near(const Chromaticities& a, const Chromaticities& b) {
    constexpr double Tolerance = 0.01;
    const double as[] = {a.whiteX, a.whiteY, a.redX, a.redY, a.greenX, a.greenY, a.blueX, a.blueY};
    const double bs[] = {b.whiteX, b.whiteY, b.redX, b.redY, b.greenX, b.greenY, b.blueX, b.blueY};
    for (int i = 0; i < 8; ++i)
        if (std::abs(as[i] - bs[i]) > Tolerance) return false;
    return true;
}

// The conversion of an RGB colour space described by its primaries and one curve for all three
// channels; none when that is sRGB.
ColourConversion Described(const Chromaticities& primaries, double gamma, bool srgbCurve) {
    double numbers[] = {primaries.whiteX, primaries.whiteY, primaries.redX,
                        primaries.redY,   primaries.greenX, primaries.greenY,
                        primaries.blueX,  primaries.blueY,  srgbCurve ? 0.0 : gamma};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(numbers);
    return Deliver(Cache().Find(KeyOf(Source::Described, {bytes, sizeof numbers}), [&]() -> Made {
        const std::string damage = "damaged colour description (colours read as stored)";
        const ToneCurve curve(srgbCurve ? SrgbCurve().release() : cmsBuildGamma(nullptr, gamma));
        if (!curve) return {nullptr, nullptr, damage};
        const cmsCIExyY white{primaries.whiteX, primaries.whiteY, 1.0};
        const cmsCIExyYTRIPLE rgb{{primaries.redX, primaries.redY, 1.0},
                                  {primaries.greenX, primaries.greenY, 1.0},
                                  {primaries.blueX, primaries.blueY, 1.0}};
        cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
        return FromProfile(Profile(cmsCreateRGBProfile(&white, &rgb, curves)), cmsSigRgbData,
                           TYPE_BGR_8, damage);
    }));
}

} // namespace

void ColourConversion::ConvertRows(TImageDef& picture, int first, int end) const {
    if (!*this || first >= end) return;
    SplitRows(first, end, std::size_t(picture.RowBytes) * std::size_t(end - first),
              [&](int begin, int stop) {
                  for (int y = begin; y < stop; ++y)
                      ConvertRow(picture.Row(y), picture.Width);
              });
}

void ColourConversion::ConvertPicture(TImageDef& picture) const {
    ConvertRows(picture, 0, picture.Height);
}

void ColourConversion::ConvertRow(std::uint8_t* bgr, int width) const {
    if (matrix_)
        matrix_->ConvertRow(bgr, width);
    else if (transform_)
        cmsDoTransform(transform_.get(), bgr, bgr, cmsUInt32Number(width));
}

void ColourConversion::ConvertCmykRow(const std::uint8_t* cmyk, std::uint8_t* bgr,
                                      int width) const {
    cmsDoTransform(transform_.get(), cmyk, bgr, cmsUInt32Number(width));
}

ColourConversion RgbConversionFromIcc(std::span<const std::uint8_t> icc) {
    if (icc.empty()) return {};
    return Deliver(Cache().Find(KeyOf(Source::RgbIcc, icc), [&] {
        return FromProfile(OpenIcc(icc), cmsSigRgbData, TYPE_BGR_8, DamagedProfile);
    }));
}

ColourConversion CmykConversionFromIcc(std::span<const std::uint8_t> icc, bool inverted) {
    if (icc.empty()) return {};
    const Source source = inverted ? Source::InvertedCmykIcc : Source::CmykIcc;
    return Deliver(Cache().Find(KeyOf(source, icc), [&] {
        return FromProfile(OpenIcc(icc), cmsSigCmykData, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8,
                           DamagedProfile);
    }));
}

ColourConversion
ConversionFromGammaAndChromaticities(std::optional<double> gamma,
                                     std::optional<Chromaticities> chromaticities) {
    // A gamma of about 1/2.2 is what encoders write for sRGB's curve, which it approximates, and
    // what viewers show such files with; only other gammas (1.0 for linear samples, 1/1.8 of old
    // Mac pictures) ask for a conversion. Either chunk alone leaves the other as sRGB has it.
    constexpr double UsualGamma = 1 / 2.2, GammaTolerance = 0.005;
    const bool srgbCurve = !gamma || std::abs(*gamma - UsualGamma) < GammaTolerance;
    const bool srgbPrimaries = !chromaticities || Near(*chromaticities, Srgb);
    if (srgbCurve && srgbPrimaries) return {};
    // Gammas beyond these are no picture's: the file's numbers are damaged.
    if (gamma && !(*gamma >= 0.1 && *gamma <= 10)) {
        NoteReadDamage("damaged colour description (colours read as stored)");
        return {};
    }
    return Described(chromaticities.value_or(Srgb), gamma ? 1 / *gamma : 0, srgbCurve);
}

namespace {

// Primaries by their code; 1 and 2 (not given) are sRGB's.
std::optional<Chromaticities> PrimariesOf(int code) {
    switch (code) {
    case 1:
    case 2:
        return Srgb;
    case 4: // BT.470 System M, white C
        return Chromaticities{0.310, 0.316, 0.67, 0.33, 0.21, 0.71, 0.14, 0.08};
    case 5: // BT.470 System B, G; BT.601 625 lines
        return Chromaticities{0.3127, 0.3290, 0.64, 0.33, 0.29, 0.60, 0.15, 0.06};
    case 6: // BT.601 525 lines
    case 7: // SMPTE 240M
        return Chromaticities{0.3127, 0.3290, 0.630, 0.340, 0.310, 0.595, 0.155, 0.070};
    case 9: // BT.2020
        return Chromaticities{0.3127, 0.3290, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046};
    case 11: // DCI-P3, the cinema's white
        return Chromaticities{0.314, 0.351, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
    case 12: // Display P3
        return Chromaticities{0.3127, 0.3290, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
    case 22: // EBU 3213
        return Chromaticities{0.3127, 0.3290, 0.630, 0.340, 0.295, 0.605, 0.155, 0.077};
    default:
        return std::nullopt;
    }
}

} // namespace

ColourConversion ConversionFromCodePoints(int colourPrimaries, int transferCharacteristics) {
    const std::optional<Chromaticities> primaries = PrimariesOf(colourPrimaries);
    if (!primaries) return {};
    // The video curves (BT.709, BT.601, BT.2020) are cameras' curves; such pictures are shown on
    // the display's curve without undoing them, which for the program is sRGB's. Curves for high
    // dynamic range (PQ, HLG) and logarithmic ones have no meaning in an 8-bit sRGB picture:
    // such pictures are read as decoded.
    switch (transferCharacteristics) {
    case 1:
    case 2:
    case 6:
    case 13:
    case 14:
    case 15:
        if (colourPrimaries <= 2) return {};
        return Described(*primaries, 0, true);
    case 4:
        return Described(*primaries, 2.2, false);
    case 5:
        return Described(*primaries, 2.8, false);
    case 8:
        return Described(*primaries, 1.0, false);
    default:
        return {};
    }
}
