// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CTStrategy: base of the still strategies. A strategy object lives for one run of the strategy
// runner: it is built with its number and outlines flag, optionally prepared with a stencil
// sample and a second picture, asked once to draw its result, and deleted.
//
// Pictures are 24-bit, rows bottom-up. Apply reads source and draws into target; the runner
// hands over pictures of the same, client-sized extent.

#include "imagelib/Imgdef.h"
#include "platform/Geometry.h"
#include "strategies/PictureLoader.h"
#include "strategies/StencilCache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A stencil pixel is bright when its blue byte is above this; only that byte is read.
constexpr std::uint8_t StencilDarkMax = 44;

class CTStrategy {
public:
    CTStrategy(int number, bool outlines);
    virtual ~CTStrategy();
    CTStrategy(const CTStrategy&) = delete;
    CTStrategy& operator=(const CTStrategy&) = delete;

    // Keeps a copy of secondPicture (when given) in SecondImage and areaRect in AreaRect, then
    // draws a random stencil and makes StencilImage, a sample exactly the size of clientRect:
    // an unscaled piece cut at a random place when the stencil is at least that large in both
    // directions, otherwise the whole stencil stretched. Random draws, after reseeding: the
    // stencil index, then (cut only) the horizontal and the vertical offset.
    //
    // The drawn stencil comes from stencilCache, which reads it through loadPicture when it
    // does not keep it. When the list is empty or the drawn file cannot be read, StencilImage
    // stays null and nothing is cached, so the file is tried again next time.
    void Prepare(const PictureLoader& loadPicture, const std::vector<std::string>& stencilList,
                 StencilCache& stencilCache, const TRect& clientRect,
                 const TImageDef* secondPicture, const TRect& areaRect);

    // Draws the result into target. pictureRect is where the picture lies in source (the rest
    // is black margin); clientRect is the whole client area. The base draws nothing.
    virtual void Apply(const TImageDef& source, TImageDef& target, const TRect& pictureRect,
                       const TRect& clientRect);

    std::int32_t Number;
    bool Outlines;
    std::unique_ptr<TImageDef> StencilImage;
    // The second picture handed to Prepare, or a scratch copy made during Apply.
    std::unique_ptr<TImageDef> SecondImage;
    TRect AreaRect;
};
