#include "VeldraCanvas.h"

#include "Imgdef.h"
#include "ScreenPixels.h"
#include "VDWind.h"

#include <QPainter>

VeldraCanvas::VeldraCanvas(TVeldraWind* window) : QWidget(window), window_(window) {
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

void VeldraCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    window_->PaintClient(painter);
}

void VeldraCanvas::Present(const TImageDef& picture, QPainter& painter) {
    const int w = window_->ClientWidth(), h = window_->ClientHeight();
    if (w <= 0 || h <= 0) return;
    if (screen_.width() != w || screen_.height() != h) screen_ = QImage(w, h, QImage::Format_RGB32);
    screen_.setDevicePixelRatio(devicePixelRatioF());

    PictureToScreen(picture, screen_.bits(), screen_.bytesPerLine(), w, h);
    painter.drawImage(QPointF(0, 0), screen_);
}
