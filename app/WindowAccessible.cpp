// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowAccessible.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QSet>
#include <QWidget>

#include <mutex>

namespace {

// Adds a window's open pop-up menus to the children that a screen reader is told of. Registering a
// window puts it in a shared set, which the factory consults when the toolkit asks for an
// accessible interface; a registered window gets one that numbers its open menus after its
// ordinary children. The menus are looked up afresh at each question, so nothing needs updating
// when one opens or closes.
QSet<const QObject*>& Windows() {
    static QSet<const QObject*> windows;
    return windows;
}

// The window's own pop-up menus that are open now, in the order they were made.
QList<QMenu*> OpenPopups(const QWidget& window) {
    QList<QMenu*> open;
    for (QMenu* menu : window.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        if (menu->isWindow() && menu->isVisible()) open.append(menu);
    return open;
}

class WindowWithPopups final : public QAccessibleWidget {
public:
    explicit WindowWithPopups(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + int(OpenPopups(*widget()).size());
    }

    QAccessibleInterface* child(int index) const override {
        const int own = QAccessibleWidget::childCount();
        if (index < own) return QAccessibleWidget::child(index);
        const QList<QMenu*> popups = OpenPopups(*widget());
        // With 3 ordinary children and 2 open menus, index 4 gives popups[1] and index 5 gives
        // null.
        if (index - own >= popups.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(popups[index - own]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const int index = QAccessibleWidget::indexOfChild(child);
        if (index >= 0 || !child) return index;
        const int at = int(OpenPopups(*widget()).indexOf(qobject_cast<QMenu*>(child->object())));
        return at < 0 ? -1 : QAccessibleWidget::childCount() + at;
    }
};

QAccessibleInterface* MakeInterface(const QString&, QObject* object) {
    // Null leaves the object to the toolkit's other factories. The cast below relies on the set
    // holding widgets alone.
    if (!Windows().contains(object)) return nullptr;
    return new WindowWithPopups(static_cast<QWidget*>(object));
}

} // namespace

void ListPopupsAsChildren(QWidget& window) {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(MakeInterface); });
    Windows().insert(&window);
    // The pointer serves just as a key here. Left in the set, it would match a later object
    // created at the same address.
    QObject::connect(&window, &QObject::destroyed,
                     [object = static_cast<QObject*>(&window)] { Windows().remove(object); });
}
