// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The still strategies' picture composed into the fade target from the screen picture, with
// what they draw on: the stencil pictures (listed once, sampled through their cache) and the
// second picture. A stencil strategy without a stencil it can read leaves the picture as it
// was and says so once a run.

#include "imagelib/Imgdef.h"
#include "platform/Geometry.h"
#include "strategies/StrategyFactory.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ScreenPictures;
class TImageUtils;
struct StrategyRow;

class StillComposer {
public:
    using SecondPicturePick = std::function<std::unique_ptr<TImageDef>()>;

    // stencils are the pictures the stencil strategies sample, in the order they are listed;
    // pickSecond gives the second picture of the strategies that show one.
    StillComposer(TImageUtils& utils, ScreenPictures& pictures, std::vector<std::string> stencils,
                  SecondPicturePick pickSecond);

    // Composes row's picture for client, taking the undo copy first; false when it needs a
    // stencil it has not got.
    bool Compose(const StrategyRow& row, bool outlines, const TRect& client);

    const std::vector<std::string>& Stencils() const { return stencils_; }

private:
    // Tells, once a run, that a stencil strategy found no stencil it could read: none is
    // listed, or unread names the drawn file and, in brackets, why it failed.
    void SayNoStencil(const std::string& unread);

    TImageUtils& utils_;
    ScreenPictures& pictures_;
    std::vector<std::string> stencils_;
    StencilCache stencilCache_;
    SecondPicturePick pickSecond_;
    bool noStencilSaid_ = false;
};
