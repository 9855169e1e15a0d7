// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchFrames.h"

#include "batch/BatchPictures.h"
#include "batch/MemoryBudget.h"

#include "imagelib/PictureFormats.h"
#include "platform/SafeWrite.h"

#include <cstdio>

namespace {
const std::string FrameField = "%04d";

// "3932 MiB", or in KiB under a MiB.
std::string MemoryText(std::int64_t bytes) {
    return bytes >= (1 << 20) ? std::to_string(bytes >> 20) + " MiB"
                              : std::to_string(bytes >> 10) + " KiB";
}
} // namespace

bool NumberedFrames(const TImageUtils& utils, const std::string& pattern) {
    const std::size_t at = pattern.find(FrameField);
    if (at == std::string::npos && utils.FormatOf(pattern) == PictureFormatNamed("WebP"))
        return false;
    if (at == std::string::npos || pattern.find(FrameField, at + 1) != std::string::npos)
        throw UsageProblem("the output needs " + FrameField +
                           " once, where the frame number goes, or to be one .webp file");
    return true;
}

std::string FrameFileName(const std::string& pattern, int frame) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", frame);
    std::string name = pattern;
    name.replace(name.find(FrameField), FrameField.size(), digits);
    return name;
}

FrameOutput::FrameOutput(TImageUtils& utils, const std::string& out, bool numbered, ScreenSize size)
    : utils_(utils), out_(out), numbered_(numbered) {
    if (!numbered)
        animation_ = std::make_unique<WebpAnimation>(
            size.width, size.height, FrameMs,
            WebpCoding{utils.WebpLossless, utils.Options.JpegQuality});
}

void FrameOutput::Add(int frame, TImageDef& screen) {
    if (numbered_) {
        SavePicture(utils_, FrameFileName(out_, frame), screen);
        return;
    }
    // The coder holds every frame it has coded until the file is written, about half their
    // pixels' size for the tool's frames: past the memory budget the animation stops.
    animationBytes_ += std::int64_t(screen.RowBytes) * screen.Height;
    if (animationBytes_ > WorkersMemoryBudget())
        throw WorkFailed("an animated WebP is held in memory until it is written whole, and " +
                         std::to_string(frame) + " frames of " + std::to_string(screen.Width) +
                         " x " + std::to_string(screen.Height) + " are past the budget of " +
                         MemoryText(WorkersMemoryBudget()) +
                         ": write numbered frames (%04d), fewer or smaller ones, or raise "
                         "the budget with --max-pixels");
    if (!animation_->AddFrame(screen))
        throw WorkFailed("cannot code frame " + std::to_string(frame) + " of " + out_);
}

void FrameOutput::Finish() {
    if (numbered_) return;
    WebpAnimation& animation = *animation_;
    if (!WriteSafely(out_, [&animation](const std::string& name) { return animation.Write(name); }))
        CannotWrite(out_);
}
