// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// VDTransition: base of every animation the window's 50 ms timer steps (soft fade, mirror
// scrolls, the animated strategies).
//
// Contract: construct with the kind's id and whether the shorter, randomly varied form is
// wanted; call Start once with the pictures it works from (private copies are taken, so the
// callers may change or free theirs at once); then call Step once per tick until it returns
// false. A finished object is never stepped again. FrameCount 0 after Start means the object
// cannot run: its first Step returns false without drawing.

#include "imagelib/Imgdef.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <memory>

// Kind and variant of an animation, as its Id.
enum VDTransitionId : int {
    SoftFadeId = 1000,
    TransmuterId = 8000,
    FragmenterId = 8008,
    ScrollLeftId = 9000,
    ScrollRightId = 9009,
    ScrollUpId = 9090,
    ScrollDownId = 9099,
};

class VDTransition {
public:
    VDTransition(int id, bool randomize);
    virtual ~VDTransition();
    VDTransition(const VDTransition&) = delete;
    VDTransition& operator=(const VDTransition&) = delete;

    // Copies fromImage and toImage (either may be null) and caches their geometry. rect is in
    // screen-buffer coordinates; autoStepNo is the automatic mode's step number.
    virtual void Start(const TImageDef* fromImage, const TImageDef* toImage, TRect rect,
                       int autoStepNo);
    // Draws the next frame into target; true while more frames follow. The base draws nothing.
    virtual bool Step(TImageDef* target, TRect clientRect);

    std::int32_t Id;
    bool RandomForm;
    std::int32_t FrameCount = 0;
    std::int32_t FrameNo = 0;
    std::unique_ptr<TImageDef> FromCopy;
    std::unique_ptr<TImageDef> ToCopy;
    std::int32_t FromWidth = 0;
    std::int32_t FromHeight = 0;
    std::int32_t FromRowBytes = 0;
    std::uint8_t* FromBits = nullptr;
    std::int32_t ToWidth = 0;
    std::int32_t ToHeight = 0;
    std::int32_t ToRowBytes = 0;
    std::uint8_t* ToBits = nullptr;

protected:
    // First byte of row y (from the top) of each copy.
    const std::uint8_t* FromRow(int y) const {
        return FromBits + std::ptrdiff_t(FromHeight - 1 - y) * FromRowBytes;
    }
    const std::uint8_t* ToRow(int y) const {
        return ToBits + std::ptrdiff_t(ToHeight - 1 - y) * ToRowBytes;
    }
};
