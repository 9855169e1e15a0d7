// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MenuGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// Paints a menu picture with vector strokes on a transparent 16 x 16 pixmap and returns it as an
// icon. Related glyphs share a case: the plain shape is drawn first and the variant adds its mark
// on top. Cases that need another pen than the thin ink one set it themselves.
QIcon MakeMenuGlyph(MenuGlyph glyph) {
    if (glyph == MenuGlyph::None) return {};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gold(249, 207, 120), ink(60, 60, 70), blue(70, 120, 200);
    p.setPen(QPen(ink, 1.2));
    switch (glyph) {
    case MenuGlyph::Open:
    case MenuGlyph::OpenTrans: {
        QPainterPath folder;
        folder.moveTo(1.5, 4);
        folder.lineTo(6, 4);
        folder.lineTo(7.5, 5.5);
        folder.lineTo(14.5, 5.5);
        folder.lineTo(14.5, 13.5);
        folder.lineTo(1.5, 13.5);
        folder.closeSubpath();
        p.setBrush(gold);
        p.drawPath(folder);
        if (glyph == MenuGlyph::OpenTrans) {
            // The fade runs from x = 3 to 13 and the bar from 3.5 to 12.5, so its right end nearly
            // melts into the gold folder.
            QLinearGradient fade(3, 8, 13, 8);
            fade.setColorAt(0, blue);
            fade.setColorAt(1, gold);
            p.setBrush(fade);
            p.drawRect(QRectF(3.5, 7.5, 9, 4));
        }
        break;
    }
    case MenuGlyph::Revert:
        p.setPen(QPen(blue, 2));
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: this arc
        // starts at 30 degrees and ends at 300, leaving a quarter open at the lower right.
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 270 * 16);
        p.drawLine(QPointF(3, 3), QPointF(3.5, 7.5));
        p.drawLine(QPointF(3.5, 7.5), QPointF(7.5, 6.5));
        break;
    case MenuGlyph::Save:
    case MenuGlyph::SaveAs:
        p.setBrush(blue);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 2.5, 7, 4));
        if (glyph == MenuGlyph::SaveAs) {
            p.setPen(QPen(gold, 2));
            p.drawLine(QPointF(8, 13), QPointF(14, 7));
        }
        break;
    case MenuGlyph::Exit:
        p.setPen(QPen(QColor(190, 50, 50), 2));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case MenuGlyph::Undo:
        p.setPen(QPen(blue, 2));
        // The upper half of the ellipse, ending at its left edge (4, 9), where both strokes of the
        // arrowhead start.
        p.drawArc(QRectF(4, 5, 9, 8), 0, 180 * 16);
        p.drawLine(QPointF(4, 9), QPointF(2.5, 6));
        p.drawLine(QPointF(4, 9), QPointF(7, 7.5));
        break;
    case MenuGlyph::Full:
        p.setBrush(Qt::black);
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.setPen(QPen(gold, 1.5));
        p.drawLine(QPointF(4, 6), QPointF(4, 10));
        p.drawLine(QPointF(12, 6), QPointF(12, 10));
        break;
    // Already returned above; named so that the switch covers every glyph.
    case MenuGlyph::None:
        break;
    }
    return QIcon(pixmap);
}
