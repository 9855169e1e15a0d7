// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/RunningAnimation.h"

#include "animation/SoftFade.h"
#include "session/ScreenPictures.h"

// Plays one transition at a time inside the screen picture. A start method passes a transition to
// Begin, which starts it from the screen picture, and then sets the state that Tick reads. Tick
// draws one step per call; once no step is left, it copies the result into the shown picture and
// asks for a rebuild. An endless scroll is marked by its direction alone, the other kinds by
// running_.
void RunningAnimation::Begin(std::unique_ptr<VDTransition> animation, const TImageDef* to,
                             const TRect& rect, const TRect& client, int autoStepNo) {
    animation_ = std::move(animation);
    animation_->Start(pictures_.Screen(), to, rect, autoStepNo);
    client_ = client;
}

void RunningAnimation::StartFade(const TRect& client, bool randomize, int autoStepNo) {
    Begin(std::make_unique<SoftFade>(SoftFadeId, randomize), pictures_.FadeTarget(), client, client,
          autoStepNo);
    // scroll_ is left alone, so an endless scroll that was going begins again from Tick once this
    // fade has ended.
    running_ = true;
    commitFadeTarget_ = !randomize;
}

void RunningAnimation::StartFrames(std::unique_ptr<VDTransition> animation, const TRect& client,
                                   int autoStepNo) {
    animation_.reset();
    Begin(std::move(animation), pictures_.Screen(), pictures_.ScreenRect(), client, autoStepNo);
    running_ = true;
    commitFadeTarget_ = false;
}

void RunningAnimation::StartShortScroll(ScrollDirection direction, const TRect& client,
                                        int autoStepNo) {
    Begin(MakeScroll(direction, true), nullptr, client, client, autoStepNo);
    commitFadeTarget_ = false;
    running_ = true;
    // Clearing the direction makes Tick report Ended after this scroll instead of beginning an
    // endless one.
    scroll_ = ScrollDirection::None;
}

bool RunningAnimation::StartScroll(ScrollDirection direction, const TRect& client, int autoStepNo) {
    animation_.reset();
    std::unique_ptr<VDTransition> scroll = MakeScroll(direction, false);
    if (!scroll) return false;
    Begin(std::move(scroll), nullptr, client, client, autoStepNo);
    // Running stays false during an endless scroll, so the session's periodic modes go on
    // counting; Active still sees it through scroll_.
    running_ = false;
    scroll_ = direction;
    return true;
}

void RunningAnimation::Stop() {
    running_ = false;
    scroll_ = ScrollDirection::None;
    animation_.reset();
}

AnimationTick RunningAnimation::Tick(int autoStepNo) {
    if (!Active()) return AnimationTick::Idle;
    if (!animation_) {
        running_ = false;
        return AnimationTick::Idle;
    }
    if (animation_->Step(pictures_.Screen(), client_)) {
        pictures_.OweFrame();
        return AnimationTick::Drawn;
    }
    running_ = false;
    const TImageDef* last = commitFadeTarget_ ? pictures_.FadeTarget() : pictures_.Screen();
    if (last) pictures_.SetShown(*last);
    pictures_.AskRebuild();
    if (scroll_ == ScrollDirection::None) return AnimationTick::Ended;
    StartScroll(scroll_, client_, autoStepNo);
    return AnimationTick::ScrollAgain;
}
