// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's client area. It shows one client-sized picture: each paint converts that
// picture in one pass, at the widget's device-pixel size so that pictures stay sharp on scaled
// screens, straight into the window's buffer (or, when the painter paints elsewhere, into a
// buffer of its own that the painter then draws). What to show is decided by the paint callback
// its owner hands it. Screen readers know it as a canvas named by its owner.

#include <QImage>
#include <QWidget>

#include <functional>

class TImageDef;

class VeldraCanvas final : public QWidget {
    Q_OBJECT
public:
    // Called on every paint with a painter on the canvas; it calls Present with what to show.
    using PaintCallback = std::function<void(QPainter&)>;

    VeldraCanvas(QWidget* parent, PaintCallback paint);

    // The size in device pixels: the size of the pictures Present takes.
    int DeviceWidth() const;
    int DeviceHeight() const;

    // Converts a picture of the device-pixel size into what the painter paints on; parts outside
    // it stay black.
    void Present(const TImageDef& picture, QPainter& painter);

    // Keeps child, one of its own, in its middle whatever size the canvas takes: a notice placed
    // before the window manager has made the window full screen stays centred on the screen.
    void KeepCentred(QWidget* child);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool PresentInPlace(const TImageDef& picture, QPainter& painter, int width, int height);

    void Centre();

    PaintCallback paint_;
    QImage screen_;
    QWidget* centred_ = nullptr;
};
