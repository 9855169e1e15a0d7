// The two menus: the menu bar and the right-button pop-up, built from one table so that they
// always hold the same items; plus the information commands of the Help menu.

#include "VDWind.h"

#include "InfoWindow.h"
#include "StrategyTable.h"
#include "VDAbout.h"
#include "VDStart.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>

namespace {

using Handler = void (TVeldraWind::*)(QObject*);

enum class Glyph { None, Open, OpenTrans, Revert, Save, SaveAs, Exit, Undo, Full };

enum Flags : unsigned {
    Disabled = 1,
    Checkable = 2,
    Hidden = 4,
    StrategyItems = 8, // stands for one item per row of the strategy table
};

// One row per item; a row without a caption is a separator (or the strategy items), a row with
// level 0 opens a menu.
struct MenuRow {
    int level;
    const char* mainName;
    const char* popupName;
    const char* caption;
    int tag;
    QKeySequence shortcut;
    unsigned flags;
    Glyph glyph;
    Handler handler;
};

const MenuRow* MenuTable(std::size_t& count) {
    using W = TVeldraWind;
    static const MenuRow rows[] = {
        {0, "VD_FileMenu", "VDPU_FileMenu", "File", 0, {}, 0, Glyph::None, &W::FileMenuSets},
        {1, "VD_FileOpen", "VDPU_FileOpen", "Open...", 1, QKeySequence(Qt::Key_O), 0, Glyph::Open,
         &W::OpenImage},
        {1, "VD_FileOpenTrans", "VDPU_FileOpenTrans", "Open With Transition...", 2,
         QKeySequence(Qt::CTRL | Qt::Key_O), 0, Glyph::OpenTrans, &W::OpenImage},
        {1, "VD_FileRevert", "VDPU_FileRevert", "Revert", 0, QKeySequence(Qt::Key_F5), Disabled,
         Glyph::Revert, &W::RevertImage},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_FileSave", "VDPU_FileSave", "Save", 0, QKeySequence(Qt::Key_S), Disabled,
         Glyph::Save, &W::ImageSave},
        {1,
         "VD_FileSaveAs",
         "VDPU_FileSaveAs",
         "Save As...",
         0,
         {},
         Disabled,
         Glyph::SaveAs,
         &W::ImageSaveAs},
        {1,
         "VD_FileUseSave",
         "VDPU_FileUseSave",
         "Use Save Directory for Source Images",
         0,
         {},
         Checkable,
         Glyph::None,
         &W::UseSaveToggle},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_FileExit", "VDPU_FileExit", "Exit", 0, QKeySequence(Qt::Key_F4), 0, Glyph::Exit,
         &W::VeldraExit},
        {0, "VD_ViewMenu", "VDPU_ViewMenu", "View", 0, {}, 0, Glyph::None, &W::ViewMenuSets},
        {1, "VD_ViewUndo", "VDPU_ViewUndo", "Undo", 0, QKeySequence(Qt::Key_U), Disabled,
         Glyph::Undo, &W::UndoAction},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_ViewFull", "VDPU_ViewFull", "Toggle Full Screen Mode", 0,
         QKeySequence(Qt::Key_Escape), 0, Glyph::Full, &W::FullScrMode},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_ViewTrans", "VDPU_ViewTrans", "Use Transitions", 0, QKeySequence(Qt::Key_T),
         Checkable, Glyph::None, &W::UseTransToggle},
        {1, "VD_ViewLines", "VDPU_ViewLines", "Show Outlines", 0, QKeySequence(Qt::Key_L),
         Checkable, Glyph::None, &W::OutlinesToggle},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_ViewSldSeq", "VDPU_ViewSldSeq", "Slideshow Sequential", 1, QKeySequence(Qt::Key_F9),
         Disabled, Glyph::None, &W::SlidesSaved},
        {1, "VD_ViewSldRnd", "VDPU_ViewSldRnd", "Slideshow Random", 2, QKeySequence(Qt::Key_F10),
         Disabled, Glyph::None, &W::SlidesSaved},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_ViewAuto", "VDPU_ViewAuto", "Automatic CT Strategies", 0, QKeySequence(Qt::Key_A),
         0, Glyph::None, &W::AutoModeToggle},
        {0,
         "VD_StratMenu",
         "VDPU_StratMenu",
         "Creative Tessival Strategies",
         0,
         {},
         0,
         Glyph::None,
         nullptr},
        {1, nullptr, nullptr, nullptr, 0, {}, StrategyItems, Glyph::None, nullptr},
        {0, "VD_HelpMenu", "VDPU_HelpMenu", "Help", 0, {}, 0, Glyph::None, nullptr},
        {1,
         "QuickStartInfo1",
         "VDPU_StartInfo",
         "Quick Start Info...",
         0,
         {},
         0,
         Glyph::None,
         &W::ShowQuickStart},
        {1, "VD_HelpHTML", "VDPU_HelpHTML", "Help...", 0, {}, 0, Glyph::None, &W::HelpHTML},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_HelpAbout", "VDPU_HelpAbout", "About...", 0, {}, 0, Glyph::None, &W::AboutVD},
    };
    count = std::size(rows);
    return rows;
}

// Small pictures of our own for the menu bar's File and View items.
QIcon MakeGlyph(Glyph glyph) {
    if (glyph == Glyph::None) return {};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gold(249, 207, 120), ink(60, 60, 70), blue(70, 120, 200);
    p.setPen(QPen(ink, 1.2));
    switch (glyph) {
    case Glyph::Open:
    case Glyph::OpenTrans: {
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
        if (glyph == Glyph::OpenTrans) {
            QLinearGradient fade(3, 8, 13, 8);
            fade.setColorAt(0, blue);
            fade.setColorAt(1, gold);
            p.setBrush(fade);
            p.drawRect(QRectF(3.5, 7.5, 9, 4));
        }
        break;
    }
    case Glyph::Revert:
        p.setPen(QPen(blue, 2));
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 270 * 16);
        p.drawLine(QPointF(3, 3), QPointF(3.5, 7.5));
        p.drawLine(QPointF(3.5, 7.5), QPointF(7.5, 6.5));
        break;
    case Glyph::Save:
    case Glyph::SaveAs:
        p.setBrush(blue);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 2.5, 7, 4));
        if (glyph == Glyph::SaveAs) {
            p.setPen(QPen(gold, 2));
            p.drawLine(QPointF(8, 13), QPointF(14, 7));
        }
        break;
    case Glyph::Exit:
        p.setPen(QPen(QColor(190, 50, 50), 2));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case Glyph::Undo:
        p.setPen(QPen(blue, 2));
        p.drawArc(QRectF(4, 5, 9, 8), 0, 180 * 16);
        p.drawLine(QPointF(4, 9), QPointF(2.5, 6));
        p.drawLine(QPointF(4, 9), QPointF(7, 7.5));
        break;
    case Glyph::Full:
        p.setBrush(Qt::black);
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.setPen(QPen(gold, 1.5));
        p.drawLine(QPointF(4, 6), QPointF(4, 10));
        p.drawLine(QPointF(12, 6), QPointF(12, 10));
        break;
    case Glyph::None:
        break;
    }
    return QIcon(pixmap);
}

} // namespace

void TVeldraWind::BuildMenus() {
    std::size_t count = 0;
    const MenuRow* rows = MenuTable(count);
    auto addItem = [this](QMenu* menu, const MenuRow& row, bool popup) {
        auto* action = new QAction(QString::fromUtf8(row.caption), menu);
        action->setObjectName(QString::fromLatin1(popup ? row.popupName : row.mainName));
        action->setProperty("Tag", row.tag);
        action->setShortcut(row.shortcut);
        action->setShortcutVisibleInContextMenu(true);
        action->setEnabled(!(row.flags & Disabled));
        action->setCheckable(row.flags & Checkable);
        action->setVisible(!(row.flags & Hidden));
        if (!popup) action->setIcon(MakeGlyph(row.glyph));
        connect(action, &QAction::triggered, this,
                [this, action, h = row.handler] { (this->*h)(action); });
        menu->addAction(action);
    };
    auto add = [&](QWidget* top, bool popup) {
        QMenu* menu = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            const MenuRow& row = rows[i];
            const char* name = popup ? row.popupName : row.mainName;
            if (row.level == 0) {
                menu = new QMenu(QString::fromUtf8(row.caption), top);
                menu->setObjectName(QString::fromLatin1(name));
                menu->menuAction()->setObjectName(QString::fromLatin1(name));
                if (auto* bar = qobject_cast<QMenuBar*>(top))
                    bar->addMenu(menu);
                else
                    static_cast<QMenu*>(top)->addMenu(menu);
                if (row.handler)
                    connect(menu, &QMenu::aboutToShow, this,
                            [this, menu, h = row.handler] { (this->*h)(menu); });
                continue;
            }
            if (row.flags & StrategyItems) {
                for (const StrategyRow& strategy : StrategyRows())
                    addItem(menu,
                            {1,
                             strategy.menuItem,
                             strategy.popupItem,
                             strategy.caption,
                             strategy.number,
                             {},
                             strategy.hiddenInMenus ? Hidden : 0u,
                             Glyph::None,
                             &TVeldraWind::DoCTStrat},
                            popup);
                continue;
            }
            if (!row.caption) {
                menu->addSeparator();
                continue;
            }
            addItem(menu, row, popup);
        }
    };
    add(VD_Menu, false);

    auto* minimize = new QAction(QStringLiteral("Minimize"), VD_PopUpMenu);
    minimize->setObjectName(QStringLiteral("VDPU_Minimize"));
    minimize->setShortcut(QKeySequence(Qt::Key_Minus));
    minimize->setShortcutVisibleInContextMenu(true);
    connect(minimize, &QAction::triggered, this, [this, minimize] { MinimApp(minimize); });
    VD_PopUpMenu->addAction(minimize);
    VD_PopUpMenu->addSeparator();
    add(VD_PopUpMenu, true);
    // Show Outlines starts ticked; the settings then set every switch.
    SetMenuChecks("VD_ViewLines", "VDPU_ViewLines", true);
}

void TVeldraWind::contextMenuEvent(QContextMenuEvent* event) {
    VD_PopUpMenu->popup(event->globalPos());
}

void TVeldraWind::SetMenuEnabled(const char* mainItem, const char* popupItem, bool enabled) {
    for (const char* name : {mainItem, popupItem})
        if (auto* action = findChild<QAction*>(QString::fromLatin1(name)))
            action->setEnabled(enabled);
}

void TVeldraWind::SetMenuChecks(const char* mainItem, const char* popupItem, bool checked) {
    for (const char* name : {mainItem, popupItem})
        if (auto* action = findChild<QAction*>(QString::fromLatin1(name)))
            action->setChecked(checked);
}

void TVeldraWind::FileMenuSets(QObject*) {
    const bool open = OrigImage != nullptr;
    SetMenuEnabled("VD_FileRevert", "VDPU_FileRevert", open);
    SetMenuEnabled("VD_FileSave", "VDPU_FileSave", open);
    SetMenuEnabled("VD_FileSaveAs", "VDPU_FileSaveAs", open);
}

void TVeldraWind::ViewMenuSets(QObject*) {
    SetMenuEnabled("VD_ViewUndo", "VDPU_ViewUndo", UndoImage != nullptr);
    const bool slides = SavedList && !SavedList->empty();
    SetMenuEnabled("VD_ViewSldSeq", "VDPU_ViewSldSeq", slides);
    SetMenuEnabled("VD_ViewSldRnd", "VDPU_ViewSldRnd", slides);
}

void TVeldraWind::ShowQuickStart(QObject*) {
    TVDStartInfo info(this, ShowStart);
    info.exec();
}

void TVeldraWind::HelpHTML(QObject*) {
    OpenHelpFile();
}

void TVeldraWind::AboutVD(QObject*) {
    TAboutVeldra about(this);
    about.exec();
}
