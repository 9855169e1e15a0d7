// SPDX-License-Identifier: GPL-3.0-or-later
#include "VeldraCanvas.h"

#include "Imgdef.h"
#include "ScreenPixels.h"

#include <QPainter>

#include <cmath>
#include <utility>

VeldraCanvas::VeldraCanvas(QWidget* parent, PaintCallback paint)
    : QWidget(parent), paint_(std::move(paint)) {
    setObjectName(QStringLiteral("VeldraCanvas"));
    // The whole area is painted every time: no background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(false);
    // The window's keyboard focus rests here, so the menu bar has a place to give it back to
    // when it leaves keyboard navigation.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
}

int VeldraCanvas::DeviceWidth() const {
    return int(std::lround(width() * devicePixelRatioF()));
}

int VeldraCanvas::DeviceHeight() const {
    return int(std::lround(height() * devicePixelRatioF()));
}

void VeldraCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (paint_) paint_(painter);
}

void VeldraCanvas::Present(const TImageDef& picture, QPainter& painter) {
    const int w = DeviceWidth(), h = DeviceHeight();
    if (w <= 0 || h <= 0) return;
    if (screen_.width() != w || screen_.height() != h) screen_ = QImage(w, h, QImage::Format_RGB32);
    screen_.setDevicePixelRatio(devicePixelRatioF());

    PictureToScreen(picture, screen_.bits(), screen_.bytesPerLine(), w, h);
    painter.drawImage(QPointF(0, 0), screen_);
}
