// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ScreenPictures.h"

#include "imagelib/PictureFit.h"

// Holds the run's pictures and puts off copying between them until it is needed. OweFrame only
// notes that the screen picture has a newer frame, and SettleShown copies it when the shown
// picture is read or the screen is about to be composed anew. AskRebuild likewise sets a flag that
// the next RebuildScreen with a client area acts on.
const TImageDef* ScreenPictures::Shown() {
    SettleShown();
    return shown_.get();
}

std::unique_ptr<TImageDef>& ScreenPictures::ShownToReplace() {
    // A debt left standing would let a later SettleShown copy the old frame over what the caller
    // fills in.
    shownOwesFrame_ = false;
    if (!shown_) shown_ = std::make_unique<TImageDef>();
    return shown_;
}

void ScreenPictures::SetShown(const TImageDef& picture) {
    if (!shown_) return;
    shownOwesFrame_ = false;
    shown_->Assign(&picture);
}

void ScreenPictures::OweFrame() {
    if (shown_) shownOwesFrame_ = true;
}

void ScreenPictures::SettleShown() {
    if (!shownOwesFrame_) return;
    shownOwesFrame_ = false;
    if (shown_ && screen_) shown_->Assign(screen_.get());
}

void ScreenPictures::RebuildScreen(int width, int height) {
    // A minimised or not yet laid out window has no client area to compose.
    if (width <= 0 || height <= 0) return;
    if (!screen_) {
        screen_ = std::make_unique<TImageDef>();
        screen_->SetBrush(0);
    }
    if (!rebuildAsked_ && screen_->Width == width && screen_->Height == height) return;
    // Resizing or drawing below overwrites the owed frame, so the shown picture has to take it
    // first.
    SettleShown();
    rebuildAsked_ = false;
    if (screen_->Width != width || screen_->Height != height) {
        if (!screen_->SetSize(width, height)) return;
    }
    if (!shown_) {
        PatBlt(screen_->MemDC, 0, 0, width, height, PATCOPY);
        screenRect_ = {0, 0, width, height};
        return;
    }
    screenRect_ = DrawPlacedPicture(*shown_, *screen_);
}

void ScreenPictures::SetScreen(const TImageDef& placed, const TRect& rect) {
    if (!screen_) screen_ = std::make_unique<TImageDef>();
    screen_->Assign(&placed);
    screenRect_ = rect;
    // The screen is already composed, so a rebuild asked for earlier would only repeat the work.
    rebuildAsked_ = false;
}

void ScreenPictures::TakeUndo() {
    if (!undoPicture_) undoPicture_ = std::make_unique<TImageDef>();
    if (screen_) undoPicture_->Assign(screen_.get());
    undoRect_ = screenRect_;
}

TRect ScreenPictures::RestoreUndo() {
    ShownToReplace()->Assign(undoPicture_.get());
    undoPicture_.reset();
    AskRebuild();
    // The caller gets the old rectangle because the coming rebuild sets screenRect_ to a placement
    // of its own.
    return undoRect_;
}

std::unique_ptr<TImageDef>& ScreenPictures::FadeTargetToFill() {
    if (!fadeTarget_) fadeTarget_ = std::make_unique<TImageDef>();
    return fadeTarget_;
}

void ScreenPictures::PaintOpenedIntoFadeTarget(int width, int height) {
    if (FadeTargetToFill()->SetSize(width, height)) DrawPlacedPicture(*opened_, *fadeTarget_);
}
