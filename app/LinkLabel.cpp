// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LinkLabel.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

#include <mutex>

namespace {

// A screen reader announces the text as a link, which a click follows.
QAccessibleInterface* LinkInterface(const QString&, QObject* object) {
    auto* link = qobject_cast<TLinkLabel*>(object);
    return link ? new QAccessibleWidget(link, QAccessible::Link) : nullptr;
}

} // namespace

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    static std::once_flag roleGiven;
    std::call_once(roleGiven, [] { QAccessible::installFactory(LinkInterface); });
    // The text is set only now that the label is a link: while a screen reader listens, setting
    // it makes the label's accessible interface, which is kept for the label's life.
    setText(text);
    setAccessibleName(text);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
