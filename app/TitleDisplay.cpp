// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TitleDisplay.h"

#include "imagelib/Imgutils.h"
#include "platform/Canvas.h"

#include <QTimer>

#include <utility>

namespace {

constexpr int TitleShowMs = 4000;
constexpr int NoTitleShowMs = 200;

} // namespace

TitleDisplay::TitleDisplay(QObject& owner, std::function<void()> timeUp)
    : QObject(&owner), timeUp_(std::move(timeUp)) {}

void TitleDisplay::Start(std::unique_ptr<TImageDef> picture) {
    picture_ = std::move(picture);
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("TitleTimer"));
    timer_->setSingleShot(true);
    timer_->setInterval(picture_ ? TitleShowMs : NoTitleShowMs);
    // Queued: the title's end deletes the timer, which must not happen inside its own signal;
    // a key or a click may have ended the title before the call comes.
    connect(
        timer_, &QTimer::timeout, this,
        [this] {
            if (timer_) timeUp_();
        },
        Qt::QueuedConnection);
    timer_->start();
}

void TitleDisplay::End() {
    if (timer_) {
        timer_->stop();
        delete timer_;
        timer_ = nullptr;
    }
    picture_.reset();
}

bool TitleDisplay::Draw(TImageDef& screen, int width, int height) const {
    if (!screen.SetSize(width, height)) return false;
    TCanvas canvas(screen.MemDC);
    canvas.SetBrushColor(0);
    TRect area{0, 0, width, height};
    TImageUtils::PaintImage(&canvas, picture_.get(), area, true, false, false, true);
    return true;
}
