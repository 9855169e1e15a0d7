// SPDX-License-Identifier: GPL-3.0-or-later
// Picture display: the session's screen picture painted into the client area, the title
// display, resizing, the tick's timer and the full-screen notice.

#include "app/VDWind.h"

#include "app/VeldraCanvas.h"
#include "imagelib/Imgdef.h"
#include "imagelib/Imgutils.h"
#include "platform/Canvas.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {
constexpr std::uint32_t FullScreenNoticeMs = 3500;
}

void TVeldraWind::FormPaint(QObject*) {
    Paint();
}

void TVeldraWind::Paint() {
    if (!RunState) return; // the window has closed
    if (!TitleTimer) RunState->RebuildScreen();
    Canvas->repaint();
}

void TVeldraWind::TimerAction(QObject*) {
    if (RunState) RunState->Tick();
}

void TVeldraWind::PaintClient(QPainter& painter) {
    const int cw = ClientWidth(), ch = ClientHeight();
    if (cw <= 0 || ch <= 0 || !RunState) return;
    if (TitleTimer) {
        // The title picture at its natural size, centred on the window's black canvas; the
        // screen picture stays untouched.
        TImageDef screen;
        if (!screen.SetSize(cw, ch)) return;
        TCanvas canvas(screen.MemDC);
        canvas.SetBrushColor(0);
        TRect area{0, 0, cw, ch};
        TImageUtils::PaintImage(&canvas, TitleImage.get(), area, true, false, false, true);
        Canvas->Present(screen, painter);
        return;
    }
    RunState->RebuildScreen();
    if (const TImageDef* screen = RunState->Screen()) Canvas->Present(*screen, painter);
}

void TVeldraWind::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!RunState) return;
    // The window manager may confirm a size after the command that asked for it has already
    // laid the picture out for it (and started a fade on it): that changes nothing.
    const TImageDef* screen = RunState->Screen();
    if (screen && screen->Width == ClientWidth() && screen->Height == ClientHeight()) return;
    RunState->Resized();
    Canvas->update();
}

void TVeldraWind::ShowFullScreenNotice() {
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
