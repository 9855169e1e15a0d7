// SPDX-License-Identifier: GPL-3.0-or-later
// Picture display: the client-sized WorkImage, rebuilt from ShownImage only when asked to or
// when the client size changed; full-screen mode and minimising.

#include "VDWind.h"

#include "Canvas.h"
#include "Clock.h"
#include "Imgdef.h"
#include "Imgutils.h"
#include "PictureFit.h"
#include "VeldraCanvas.h"

#include <QApplication>
#include <QFrame>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {
constexpr std::uint32_t FullScreenNoticeMs = 3500;
}

int TVeldraWind::ClientWidth() const {
    return Canvas->DeviceWidth();
}

int TVeldraWind::ClientHeight() const {
    return Canvas->DeviceHeight();
}

void TVeldraWind::FormPaint(QObject*) {
    if (!ImgUtils) return; // the window has closed
    if (!TitleTimer) RebuildWorkImage();
    Canvas->repaint();
}

void TVeldraWind::ShowNow() {
    NeedRepaint = true;
    FormPaint(nullptr);
}

void TVeldraWind::PaintClient(QPainter& painter) {
    const int cw = ClientWidth(), ch = ClientHeight();
    if (cw <= 0 || ch <= 0 || !ImgUtils) return;
    if (TitleTimer) {
        // The title picture at its natural size, centred on the window's black canvas;
        // WorkImage stays untouched.
        TImageDef screen;
        if (!screen.SetSize(cw, ch)) return;
        TCanvas canvas(screen.MemDC);
        canvas.SetBrushColor(0);
        TRect area{0, 0, cw, ch};
        TImageUtils::PaintImage(&canvas, OrigImage, area, true, false, false, true);
        Canvas->Present(screen, painter);
        return;
    }
    RebuildWorkImage();
    if (WorkImage) Canvas->Present(*WorkImage, painter);
}

void TVeldraWind::RebuildWorkImage() {
    const int cw = ClientWidth(), ch = ClientHeight();
    // A minimised or not yet laid out window has no client area to compose.
    if (cw <= 0 || ch <= 0) return;
    if (!WorkImage) {
        WorkImage = new TImageDef;
        WorkImage->SetBrush(0);
    }
    if (!NeedRepaint && WorkImage->Width == cw && WorkImage->Height == ch) return;
    SettleShownImage();
    NeedRepaint = false;
    if (WorkImage->Width != cw || WorkImage->Height != ch) {
        if (!WorkImage->SetSize(cw, ch)) return;
    }
    RasterDC* dc = WorkImage->MemDC;
    if (!ShownImage) {
        PatBlt(dc, 0, 0, cw, ch, PATCOPY);
        WorkRect = {0, 0, cw, ch};
        return;
    }
    WorkRect = DrawPlacedPicture(*ShownImage, *WorkImage);
}

void TVeldraWind::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The window manager may confirm a size after the command that asked for it has already
    // laid the picture out for it (and started a fade on it): that changes nothing.
    if (WorkImage && WorkImage->Width == ClientWidth() && WorkImage->Height == ClientHeight())
        return;
    FormResize(this);
}

void TVeldraWind::FormResize(QObject*) {
    StopAll();
    NeedRepaint = true;
    Canvas->update();
}

void TVeldraWind::FullScrMode(QObject*) {
    StopAll();
    FullScreen = !FullScreen;
    SetFramed(!FullScreen);
    ShowNow();
}

void TVeldraWind::ShowFullScreenNotice(const TImageDef& picture) {
    if (FullScreen) return;
    const float ratio = float(double(picture.Width) / double(picture.Height));
    if (ratio < 1.3332f || ratio > 1.3334f) return;
    FullScrMode(nullptr);
    FullScrMsg->show();
    FullScrMsg->raise();
    FullScrMsg->repaint();
    HoldWindow(FullScreenNoticeMs);
    FullScrMsg->hide();
}

void TVeldraWind::HoldWindow(std::uint32_t ms) {
    // Sleeping through the whole time would leave the window manager's focus and state changes
    // unread until afterwards, and Qt would then take the window for inactive.
    constexpr std::uint32_t Slice = 10;
    Holding = true;
    const std::uint32_t start = GetTickCount();
    for (std::uint32_t waited = 0; waited < ms; waited = GetTickCount() - start) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        CurrentClock().Sleep(std::min(Slice, ms - waited));
    }
    Holding = false;
    if (CloseRequested) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TVeldraWind::MinimApp(QObject*) {
    StopAll();
    setWindowState(windowState() | Qt::WindowMinimized);
}
