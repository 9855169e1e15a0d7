// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of a run and the screen's rebuild: the opened picture, the one shown, the screen
// picture (the client area's size, what the host presents) and where the shown picture lies in
// it, the one level of undo and the target of a fade.
//
// While an animation runs the current picture is its latest frame, which the screen picture
// holds: the shown picture takes a copy only when something reads or replaces it.

#include "imagelib/Imgdef.h"
#include "platform/Geometry.h"

#include <memory>

class ScreenPictures {
public:
    const TImageDef* Opened() const { return opened_.get(); }
    void SetOpened(std::unique_ptr<TImageDef> picture) { opened_ = std::move(picture); }

    // The picture shown, with the frame an animation owes it.
    const TImageDef* Shown();
    bool HasShown() const { return shown_ != nullptr; }
    // The shown picture for a load or a copy to fill whole (made when there is none yet): the
    // frame it was owed is no longer wanted.
    std::unique_ptr<TImageDef>& ShownToReplace();
    // Replaces the shown picture, when there is one, by picture.
    void SetShown(const TImageDef& picture);
    // An animation drew a frame into the screen picture that the shown picture now owes.
    void OweFrame();
    // Gives the shown picture the frame it is owed; every use of it outside the tick calls this.
    void SettleShown();

    TImageDef* Screen() { return screen_.get(); }
    const TImageDef* Screen() const { return screen_.get(); }
    const TRect& ScreenRect() const { return screenRect_; }
    // The next rebuild composes the screen picture anew.
    void AskRebuild() { rebuildAsked_ = true; }
    // Rebuilds the screen picture for a client area of width x height from the shown picture
    // when asked to or when the size changed; nothing without a client area.
    void RebuildScreen(int width, int height);
    // The screen picture is placed, already composed at rect.
    void SetScreen(const TImageDef& placed, const TRect& rect);
    // The picture lies at rect in the screen picture as it is.
    void SetScreenRect(const TRect& rect) { screenRect_ = rect; }

    const TImageDef* UndoPicture() const { return undoPicture_.get(); }
    // Copies what the screen shows, and where the picture lies in it, as the one level of undo.
    void TakeUndo();
    // The undo picture becomes the shown one, composed at the next rebuild, and the undo is used
    // up; returns where the picture lay in it. Only with an undo picture.
    TRect RestoreUndo();

    TImageDef* FadeTarget() { return fadeTarget_.get(); }
    const TImageDef* FadeTarget() const { return fadeTarget_.get(); }
    // The fade target for a load or a copy to fill (made when there is none yet).
    std::unique_ptr<TImageDef>& FadeTargetToFill();
    // The opened picture fitted on black into a fade target of width x height.
    void PaintOpenedIntoFadeTarget(int width, int height);

private:
    std::unique_ptr<TImageDef> opened_;
    std::unique_ptr<TImageDef> shown_;
    bool shownOwesFrame_ = false;
    std::unique_ptr<TImageDef> screen_;
    TRect screenRect_{};
    bool rebuildAsked_ = true;
    std::unique_ptr<TImageDef> undoPicture_;
    TRect undoRect_{};
    std::unique_ptr<TImageDef> fadeTarget_;
};
