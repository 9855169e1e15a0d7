// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MnemonicStyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

// Watches the whole application's events to know whether Alt is down, and answers the style's
// question about underlining in menus from that. The filter sets altHeld_ and repaints the visible
// menus, whose painting then asks styleHint again. The QApplication must exist before this object
// is made, since the constructor installs the filter on it.
MnemonicStyle::MnemonicStyle() {
    qApp->installEventFilter(this);
}

int MnemonicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
    // Only the menus: the dialogs keep the style's own way with their mnemonics.
    if (hint == SH_UnderlineShortcut &&
        (qobject_cast<const QMenu*>(widget) || qobject_cast<const QMenuBar*>(widget)))
        return altHeld_ ? 1 : 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

bool MnemonicStyle::eventFilter(QObject* receiver, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
            ShowUnderlines(event->type() == QEvent::KeyPress);
        break;
    // Alt released over another program's window (Alt+Tab) is never seen here.
    case QEvent::ApplicationDeactivate:
        ShowUnderlines(false);
        break;
    default:
        break;
    }
    // Alt is only observed here, so the event goes on to the base style.
    return QProxyStyle::eventFilter(receiver, event);
}

void MnemonicStyle::ShowUnderlines(bool shown) {
    // A held Alt may repeat its key press; the repeats stop here without a repaint.
    if (shown == altHeld_) return;
    altHeld_ = shown;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->isVisible() &&
            (qobject_cast<QMenuBar*>(widget) || qobject_cast<QMenu*>(widget)))
            widget->update();
}
