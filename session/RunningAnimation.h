// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The animation a run is playing and its commit: a fade from the screen picture to the fade
// target, an animated strategy's frames, automatic mode's short scroll, or an endless mirror
// scroll that begins again each time it ends. Every frame is drawn into the screen picture; at
// the end the shown picture becomes the fade target (a fade that ran to its end) or the last
// frame. The client area is the one the animation started on: every change of it stops the
// animation first.

#include "animation/ScrollFactory.h"
#include "animation/VDTransition.h"
#include "platform/Geometry.h"

#include <memory>

class ScreenPictures;

// What one tick did to the animation.
enum class AnimationTick {
    Idle,        // there is none: nothing to paint
    Drawn,       // a frame was drawn and more follow
    Ended,       // the last frame was drawn and committed
    ScrollAgain, // an endless scroll ended, was committed and begins again
};

class RunningAnimation {
public:
    explicit RunningAnimation(ScreenPictures& pictures) : pictures_(pictures) {}

    // A soft fade from the screen picture to the fade target; a random one may stop part-way,
    // and its last frame stays instead of the target.
    void StartFade(const TRect& client, bool randomize, int autoStepNo);
    // An animated strategy drawing over the picture where it lies in the screen picture.
    void StartFrames(std::unique_ptr<VDTransition> animation, const TRect& client, int autoStepNo);
    // Automatic mode's short scroll, in its random form.
    void StartShortScroll(ScrollDirection direction, const TRect& client, int autoStepNo);
    // An endless mirror scroll; false for None, which only drops the animation's frames.
    bool StartScroll(ScrollDirection direction, const TRect& client, int autoStepNo);
    void Stop();
    // Draws the next frame into the screen picture; an endless scroll that begins again starts
    // with autoStepNo.
    AnimationTick Tick(int autoStepNo);

    const VDTransition* Animation() const { return animation_.get(); }
    // A fade, an animated strategy or a short scroll is running (an endless scroll is not).
    bool Running() const { return running_; }
    // The endless scroll's direction; None when there is none.
    ScrollDirection Scroll() const { return scroll_; }
    bool Active() const { return running_ || scroll_ != ScrollDirection::None; }

private:
    void Begin(std::unique_ptr<VDTransition> animation, const TImageDef* to, const TRect& rect,
               const TRect& client, int autoStepNo);

    ScreenPictures& pictures_;
    std::unique_ptr<VDTransition> animation_;
    TRect client_{};
    bool running_ = false;
    bool commitFadeTarget_ = false;
    ScrollDirection scroll_ = ScrollDirection::None;
};
