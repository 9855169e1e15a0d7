// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/VeldraCanvas.h"

#include "imagelib/Imgdef.h"
#include "imagelib/ScreenPixels.h"

#include <QAccessibleWidget>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <mutex>
#include <utility>

namespace {

// A screen reader announces the picture area as a canvas, by the name its owner gives it.
QAccessibleInterface* CanvasInterface(const QString&, QObject* object) {
    auto* canvas = dynamic_cast<VeldraCanvas*>(object);
    return canvas ? new QAccessibleWidget(canvas, QAccessible::Canvas) : nullptr;
}

} // namespace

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
    static std::once_flag roleGiven;
    std::call_once(roleGiven, [] { QAccessible::installFactory(CanvasInterface); });
    setAccessibleDescription(
        tr("The picture and what the strategies make of it; the right mouse button or the Menu "
           "key opens the menu"));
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
    if (PresentInPlace(picture, painter, w, h)) return;
    if (screen_.width() != w || screen_.height() != h) screen_ = QImage(w, h, QImage::Format_RGB32);
    screen_.setDevicePixelRatio(devicePixelRatioF());

    PictureToScreen(picture, screen_.bits(), screen_.bytesPerLine(), TRect{0, 0, w, h});
    painter.drawImage(QPointF(0, 0), screen_);
}

// A paint on the window's own buffer of 32-bit pixels (as every paint on the screen is) converts
// the picture straight into it, inside the area being painted: one pass over the frame instead
// of a conversion and then the painter's copy. Anything else (a grab into a pixmap, a buffer of
// another pixel form, a scaled or turned painter) takes the painter.
bool VeldraCanvas::PresentInPlace(const TImageDef& picture, QPainter& painter, int width,
                                  int height) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return false;
    auto* buffer = static_cast<QImage*>(device);
    const QImage::Format format = buffer->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return false;
    // The canvas must sit on the buffer unscaled beyond its device pixel ratio, at whole pixels.
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = devicePixelRatioF();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != ratio ||
        toDevice.m22() != ratio || toDevice.dx() != std::round(toDevice.dx()) ||
        toDevice.dy() != std::round(toDevice.dy()))
        return false;
    const QRect canvas(int(toDevice.dx()), int(toDevice.dy()), width, height);
    if (canvas.x() < 0 || canvas.y() < 0) return false;
    const QRegion clip = engine->systemClip();
    const QRegion area =
        (clip.isEmpty() ? QRegion(canvas) : clip.intersected(canvas)).intersected(buffer->rect());
    const std::ptrdiff_t line = buffer->bytesPerLine();
    std::uint8_t* origin = buffer->bits() + canvas.y() * line + std::ptrdiff_t(canvas.x()) * 4;
    for (const QRect& r : area) {
        const QRect part = r.translated(-canvas.topLeft());
        PictureToScreen(picture, origin, line,
                        TRect{part.left(), part.top(), part.right() + 1, part.bottom() + 1});
    }
    return true;
}

void VeldraCanvas::KeepCentred(QWidget* child) {
    centred_ = child;
    Centre();
}

void VeldraCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Centre();
}

void VeldraCanvas::Centre() {
    if (centred_)
        centred_->move((width() - centred_->width()) / 2, (height() - centred_->height()) / 2);
}
