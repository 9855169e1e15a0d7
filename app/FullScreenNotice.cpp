// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FullScreenNotice.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>

namespace {

// Builds a fixed-size notice of two lines and keeps it visible for the length of one callback. The
// constructor makes the labels and leaves the panel hidden; ShowDuring raises it over its
// siblings, runs the caller's work and hides it again.
QFont NoticeFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

} // namespace

FullScreenNotice::FullScreenNotice(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FullScrMsg"));
    setFixedSize(222, 74);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setStyleSheet(QStringLiteral("QFrame#FullScrMsg { background: black; }"
                                 "QLabel { color: rgb(249, 207, 120); }"));
    setFont(NoticeFont());
    auto* top = new QLabel(
        QCoreApplication::translate("FullScreenNotice", "Right Mouse Button for Menu"), this);
    top->setObjectName(QStringLiteral("FSM_a"));
    top->move(12, 16);
    auto* bottom = new QLabel(
        QCoreApplication::translate("FullScreenNotice", "Opening Full Screen Image..."), this);
    bottom->setObjectName(QStringLiteral("FSM_b"));
    bottom->move(11, 42);
    setAccessibleName(tr("Full screen notice"));
    setAccessibleDescription(top->text() + QLatin1Char('\n') + bottom->text());
    hide();
}

void FullScreenNotice::ShowDuring(const std::function<void()>& hold) {
    show();
    raise();
    // show() only schedules the painting, and no events are handled while hold runs unless it does
    // so itself; repaint() draws the panel before the work starts.
    repaint();
    hold();
    hide();
}
