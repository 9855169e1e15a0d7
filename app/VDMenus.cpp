// SPDX-License-Identifier: GPL-3.0-or-later
// The two menus: the menu bar and the right-button pop-up, built from one table so that they
// always hold the same items; plus the information commands of the Help menu.

#include "VDWind.h"

#include "InfoWindow.h"
#include "MenuGlyphs.h"
#include "StrategyTable.h"
#include "VDAbout.h"
#include "VDStart.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>

namespace {

using Handler = void (TVeldraWind::*)(QObject*);

using Glyph = MenuGlyph;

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
    // clang-format off
    static const MenuRow rows[] = {
        {0, "VD_FileMenu", "VDPU_FileMenu", "File", 0, {}, 0, Glyph::None, &W::FileMenuSets},
        {1, "VD_FileOpen", "VDPU_FileOpen", "Open...", 1, QKeySequence(Qt::Key_O), 0, Glyph::Open, &W::OpenImage},
        {1, "VD_FileOpenTrans", "VDPU_FileOpenTrans", "Open With Transition...", 2, QKeySequence(Qt::CTRL | Qt::Key_O), 0, Glyph::OpenTrans, &W::OpenImage},
        {1, "VD_FileRevert", "VDPU_FileRevert", "Revert", 0, QKeySequence(Qt::Key_F5), Disabled, Glyph::Revert, &W::RevertImage},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_FileSave", "VDPU_FileSave", "Save", 0, QKeySequence(Qt::Key_S), Disabled, Glyph::Save, &W::ImageSave},
        {1, "VD_FileSaveAs", "VDPU_FileSaveAs", "Save As...", 0, {}, Disabled, Glyph::SaveAs, &W::ImageSaveAs},
        {1, "VD_FileUseSave", "VDPU_FileUseSave", "Use Save Directory for Source Images", 0, {}, Checkable, Glyph::None, &W::UseSaveToggle},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_FileExit", "VDPU_FileExit", "Exit", 0, QKeySequence(Qt::Key_F4), 0, Glyph::Exit, &W::VeldraExit},
        {0, "VD_ViewMenu", "VDPU_ViewMenu", "View", 0, {}, 0, Glyph::None, &W::ViewMenuSets},
        {1, "VD_ViewUndo", "VDPU_ViewUndo", "Undo", 0, QKeySequence(Qt::Key_U), Disabled, Glyph::Undo, &W::UndoAction},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_ViewFull", "VDPU_ViewFull", "Toggle Full Screen Mode", 0, QKeySequence(Qt::Key_Escape), 0, Glyph::Full, &W::FullScrMode},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_ViewTrans", "VDPU_ViewTrans", "Use Transitions", 0, QKeySequence(Qt::Key_T), Checkable, Glyph::None, &W::UseTransToggle},
        {1, "VD_ViewLines", "VDPU_ViewLines", "Show Outlines", 0, QKeySequence(Qt::Key_L), Checkable, Glyph::None, &W::OutlinesToggle},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_ViewSldSeq", "VDPU_ViewSldSeq", "Slideshow Sequential", 1, QKeySequence(Qt::Key_F9), Disabled, Glyph::None, &W::SlidesSaved},
        {1, "VD_ViewSldRnd", "VDPU_ViewSldRnd", "Slideshow Random", 2, QKeySequence(Qt::Key_F10), Disabled, Glyph::None, &W::SlidesSaved},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_ViewAuto", "VDPU_ViewAuto", "Automatic CT Strategies", 0, QKeySequence(Qt::Key_A), 0, Glyph::None, &W::AutoModeToggle},
        {0, "VD_StratMenu", "VDPU_StratMenu", "Creative Tessival Strategies", 0, {}, 0, Glyph::None, nullptr},
        {1, nullptr, nullptr, nullptr, 0, {}, StrategyItems, Glyph::None, nullptr},
        {0, "VD_HelpMenu", "VDPU_HelpMenu", "Help", 0, {}, 0, Glyph::None, nullptr},
        {1, "QuickStartInfo1", "VDPU_StartInfo", "Quick Start Info...", 0, {}, 0, Glyph::None, &W::ShowQuickStart},
        {1, "VD_HelpHTML", "VDPU_HelpHTML", "Help...", 0, {}, 0, Glyph::None, &W::HelpHTML},
        {1, nullptr, nullptr, nullptr, 0, {}, 0, Glyph::None, nullptr},
        {1, "VD_HelpAbout", "VDPU_HelpAbout", "About...", 0, {}, 0, Glyph::None, &W::AboutVD},
    };
    // clang-format on
    count = std::size(rows);
    return rows;
}

// The item of a strategy: its caption and menu names, its number as Tag, run by DoCTStrat.
MenuRow StrategyItem(const StrategyRow& strategy) {
    return {.level = 1,
            .mainName = strategy.menuItem,
            .popupName = strategy.popupItem,
            .caption = strategy.caption,
            .tag = strategy.number,
            .shortcut = {},
            .flags = strategy.hiddenInMenus ? Hidden : 0u,
            .glyph = Glyph::None,
            .handler = &TVeldraWind::DoCTStrat};
}

int TagOf(QObject* sender) {
    return sender ? sender->property("Tag").toInt() : 0;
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
        if (!popup) action->setIcon(MakeMenuGlyph(row.glyph));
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
                    addItem(menu, StrategyItem(strategy), popup);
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
    const bool open = RunState && RunState->Opened();
    SetMenuEnabled("VD_FileRevert", "VDPU_FileRevert", open);
    SetMenuEnabled("VD_FileSave", "VDPU_FileSave", open);
    SetMenuEnabled("VD_FileSaveAs", "VDPU_FileSaveAs", open);
}

void TVeldraWind::ViewMenuSets(QObject*) {
    SetMenuEnabled("VD_ViewUndo", "VDPU_ViewUndo", RunState && RunState->UndoPicture());
    const bool slides = RunState && !RunState->Saves().Saved().empty();
    SetMenuEnabled("VD_ViewSldSeq", "VDPU_ViewSldSeq", slides);
    SetMenuEnabled("VD_ViewSldRnd", "VDPU_ViewSldRnd", slides);
}

void TVeldraWind::OpenImage(QObject* sender) {
    RunState->AskAndOpen(TagOf(sender) == 2);
}

void TVeldraWind::RevertImage(QObject*) {
    RunState->Revert();
}

void TVeldraWind::UndoAction(QObject*) {
    RunState->Undo();
}

void TVeldraWind::UseTransToggle(QObject*) {
    RunState->SwitchTransitions();
}

void TVeldraWind::OutlinesToggle(QObject*) {
    RunState->SwitchOutlines();
}

void TVeldraWind::UseSaveToggle(QObject*) {
    RunState->SwitchSaveFolder();
}

void TVeldraWind::ImageSave(QObject*) {
    RunState->Save();
}

void TVeldraWind::ImageSaveAs(QObject*) {
    RunState->SaveAs();
}

void TVeldraWind::FullScrMode(QObject*) {
    RunState->SwitchFullScreen();
}

void TVeldraWind::MinimApp(QObject*) {
    RunState->Minimise();
}

void TVeldraWind::DoCTStrat(QObject* sender) {
    RunState->RunStrategy(TagOf(sender));
}

void TVeldraWind::SlidesSaved(QObject* sender) {
    const int tag = TagOf(sender);
    if (tag == 1 || tag == 2)
        RunState->StartSlideshow(tag == 2);
    else
        RunState->StopSlideshow();
}

void TVeldraWind::AutoModeToggle(QObject*) {
    RunState->SwitchAutoMode();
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
