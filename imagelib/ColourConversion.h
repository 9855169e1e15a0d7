// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours as the file's colour description means them, turned into sRGB once, as the picture is
// read: the program shows and writes sRGB only. A reader makes one conversion from what its file
// carries (an ICC profile, or the numbers some formats give instead) and runs the picture's rows
// through it. A conversion is none when the file describes nothing, describes sRGB (the picture
// then stays byte for byte as read) or describes it so badly that no conversion can be built:
// that is noted as the picture's damage (ReadFailure.h) and the picture is read as stored.
//
// What the program writes is sRGB too. A PNG says so with its sRGB chunk (PngEncoder); JPEG, WebP
// and TIFF files carry no profile: every reader, colour-managed or not, takes an untagged picture
// as sRGB, so even a small sRGB profile would add bytes to every file and change no one's colours.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class TImageDef;
struct MatrixShaper;

class ColourConversion {
public:
    // No conversion: rows stay as they are.
    ColourConversion() = default;

    explicit operator bool() const { return transform_ || matrix_; }

    // Rows first to end (counted from the top) of a picture of B, G, R bytes, in place, on every
    // core that is free.
    void ConvertRows(TImageDef& picture, int first, int end) const;
    void ConvertPicture(TImageDef& picture) const;
    // One row of width B, G, R pixels, in place.
    void ConvertRow(std::uint8_t* bgr, int width) const;
    // One row of C, M, Y, K samples into B, G, R pixels (a conversion made for CMYK only).
    void ConvertCmykRow(const std::uint8_t* cmyk, std::uint8_t* bgr, int width) const;

private:
    friend class ConversionMaker;
    ColourConversion(std::shared_ptr<void> transform, std::shared_ptr<const MatrixShaper> matrix)
        : transform_(std::move(transform)), matrix_(std::move(matrix)) {}

    // Either, shared by every picture of the profile: lcms2's transform, or the program's own
    // tables for a matrix profile.
    std::shared_ptr<void> transform_;
    std::shared_ptr<const MatrixShaper> matrix_;
};

// The conversion of an RGB picture's ICC profile; none for an empty span, an sRGB profile or one
// of another colour space (grey, CMYK: the picture's numbers are not the profile's).
ColourConversion RgbConversionFromIcc(std::span<const std::uint8_t> icc);

// The conversion of a CMYK picture's ICC profile. Inverted samples (255 meaning no ink) are
// those written with Adobe's marker.
ColourConversion CmykConversionFromIcc(std::span<const std::uint8_t> icc, bool inverted);

// Chromaticities (x, y) of white and of the three primaries.
struct Chromaticities {
    double whiteX, whiteY, redX, redY, greenX, greenY, blueX, blueY;
};

// A PNG's own description without a profile: the gamma of its samples (gAMA, 0.45455 for the
// usual 1/2.2) and its chromaticities (cHRM); either may be missing.
ColourConversion ConversionFromGammaAndChromaticities(std::optional<double> gamma,
                                                      std::optional<Chromaticities> chromaticities);

// The colour box of a HEIF or AVIF file (the codes of ITU-T H.273 for primaries and transfer
// characteristics); none for codes that mean sRGB or that the program does not know.
ColourConversion ConversionFromCodePoints(int colourPrimaries, int transferCharacteristics);

