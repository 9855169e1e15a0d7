// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TCanvas: a drawing surface seen as a canvas with a brush of its own. The window keeps a
// client-sized screen buffer picture and draws on it through a canvas over its MemDC.
//
// Contract: the surface is borrowed and must outlive the canvas. The canvas brush is selected
// into the surface only while the canvas draws with it; the surface's previous brush is put
// back afterwards, so a picture's own Brush is never replaced or released by a canvas.

#include "platform/Geometry.h"
#include "platform/Raster.h"

class TCanvas {
public:
    // A new canvas paints white until its brush colour is set.
    explicit TCanvas(RasterDC* handle) : handle_(handle) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    RasterDC* Handle() const { return handle_; }
    void SetBrushColor(TColor colour) { brush_.colour = colour; }

    // Runs draw(Handle()) with the canvas brush selected, then restores the previous brush.
    template <class Draw> void WithBrush(Draw&& draw) {
        RasterBrush* previous = SelectObject(handle_, &brush_);
        draw(handle_);
        SelectObject(handle_, previous);
    }

private:
    RasterDC* handle_;
    RasterBrush brush_{0xFFFFFF};
};
