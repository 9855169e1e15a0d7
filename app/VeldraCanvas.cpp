#include "VeldraCanvas.h"

#include "Imgdef.h"
#include "VDWind.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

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

    // Blue, green, red bottom-up rows become 0xffRRGGBB top-down rows in one pass.
    const int cw = std::min(w, int(picture.Width));
    const int ch = picture.Bits ? std::min(h, int(picture.Height)) : 0;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(screen_.scanLine(y));
        if (y >= ch) {
            std::memset(out, 0, std::size_t(w) * 4);
            continue;
        }
        const std::uint8_t* in = picture.Row(y);
        for (int x = 0; x < cw; ++x, in += 3)
            out[x] =
                0xFF000000u | (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[1]) << 8) | in[0];
        std::fill(out + cw, out + w, 0xFF000000u);
    }
    painter.drawImage(QPointF(0, 0), screen_);
}
