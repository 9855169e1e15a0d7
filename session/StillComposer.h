// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The still strategies' picture composed into the fade target from the screen picture, with
// what they draw on: the stencil pictures (listed once, sampled through their cache) and the
// second picture (a random one of the source folder's, else the opened picture). A stencil
// strategy without a stencil it can read leaves the picture as it was and says so once a run.

#include "imagelib/Imgdef.h"
#include "platform/Geometry.h"
#include "strategies/StrategyFactory.h"

#include <memory>
#include <string>
#include <vector>

class ScreenPictures;
class SourceFolder;
class TImageUtils;
struct StrategyRow;

class StillComposer {
public:
    // stencils are the pictures the stencil strategies sample, in the order they are listed;
    // sources are the pictures a second picture is drawn from.
    StillComposer(TImageUtils& utils, ScreenPictures& pictures, std::vector<std::string> stencils,
                  const SourceFolder& sources);

    // Composes row's picture for client, taking the undo copy first; false when it needs a
    // stencil it has not got.
    bool Compose(const StrategyRow& row, bool outlines, const TRect& client);

    const std::vector<std::string>& Stencils() const { return stencils_; }

private:
    // A random picture of the source folder; a file that cannot be read counts as one that is
    // gone, and without one the opened picture serves. Null with neither.
    std::unique_ptr<TImageDef> PickSecond() const;
    // Tells, once a run, that a stencil strategy found no stencil it could read: none is
    // listed, or unread names the drawn file and, in brackets, why it failed.
    void SayNoStencil(const std::string& unread);

    TImageUtils& utils_;
    ScreenPictures& pictures_;
    std::vector<std::string> stencils_;
    StencilCache stencilCache_;
    const SourceFolder& sources_;
    bool noStencilSaid_ = false;
};
