// SPDX-License-Identifier: GPL-3.0-or-later
// The two menus: the menu bar and the right-button pop-up, built from one table so that they
// always hold the same items; plus the information commands of the Help menu.

#include "app/VDWind.h"

#include "app/InfoWindow.h"
#include "app/MenuGlyphs.h"
#include "app/VDAbout.h"
#include "app/VDStart.h"
#include "strategies/StrategyTable.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>

namespace {

using Opener = void (TVeldraWind::*)();

using Glyph = MenuGlyph;

// Bit flags for MenuRow::flags, one power of two each so that a row can combine them with |. The
// first three say how an item starts out; StrategyItems changes how BuildMenus reads the whole
// row.
enum Flags : unsigned {
    Disabled = 1,
    Checkable = 2,
    Hidden = 4,
    StrategyItems = 8, // stands for one item per row of the strategy table
};

// One row per item; a row without a caption is a separator (or the strategy items), a row with
// level 0 opens a menu (and sets its items' states as it opens). An item carries out its command;
// its short cut is the command's key in the key table.
struct MenuRow {
    // Only 0 is tested for: any other level means an item of the menu opened by the nearest level
    // 0 row above it. The table must therefore begin with a level 0 row, or the first item would
    // have no menu to go into.
    int level;
    // The two names become Qt object names, and SetMenuEnabled and SetMenuChecks find the items by
    // them. A name changed here must also be changed in those calls, because a failed lookup is
    // silent.
    const char* mainName;
    const char* popupName;
    const char* caption;
    Command command;
    // Zero for every fixed row; StrategyItem fills it from the strategy table.
    int number; // a strategy item's number
    unsigned flags;
    Glyph glyph;
    // Connected to the menu's aboutToShow signal when not null; read for level 0 rows only.
    Opener opener;
};

// The array is static, so the returned pointer stays valid after the call, and count receives its
// length. The order of the rows is the order on screen in both menus.
const MenuRow* MenuTable(std::size_t& count) {
    using W = TVeldraWind;
    // clang-format off
    static const MenuRow rows[] = {
        {0, "VD_FileMenu", "VDPU_FileMenu", "File", Command::None, 0, 0, Glyph::None, &W::FileMenuSets},
        {1, "VD_FileOpen", "VDPU_FileOpen", "Open...", Command::OpenImage, 0, 0, Glyph::Open, nullptr},
        {1, "VD_FileOpenTrans", "VDPU_FileOpenTrans", "Open With Transition...", Command::OpenImageTrans, 0, 0, Glyph::OpenTrans, nullptr},
        {1, "VD_FileRevert", "VDPU_FileRevert", "Revert", Command::RevertImage, 0, Disabled, Glyph::Revert, nullptr},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, nullptr},
        {1, "VD_FileSave", "VDPU_FileSave", "Save", Command::ImageSave, 0, Disabled, Glyph::Save, nullptr},
        {1, "VD_FileSaveAs", "VDPU_FileSaveAs", "Save As...", Command::ImageSaveAs, 0, Disabled, Glyph::SaveAs, nullptr},
        {1, "VD_FileUseSave", "VDPU_FileUseSave", "Use Save Directory for Source Images", Command::UseSaveToggle, 0, Checkable, Glyph::None, nullptr},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, nullptr},
        {1, "VD_FileExit", "VDPU_FileExit", "Exit", Command::Close, 0, 0, Glyph::Exit, nullptr},
        {0, "VD_ViewMenu", "VDPU_ViewMenu", "View", Command::None, 0, 0, Glyph::None, &W::ViewMenuSets},
        {1, "VD_ViewUndo", "VDPU_ViewUndo", "Undo", Command::UndoAction, 0, Disabled, Glyph::Undo, nullptr},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, nullptr},
        {1, "VD_ViewFull", "VDPU_ViewFull", "Toggle Full Screen Mode", Command::FullScrMode, 0, 0, Glyph::Full, nullptr},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, nullptr},
        {1, "VD_ViewTrans", "VDPU_ViewTrans", "Use Transitions", Command::UseTransToggle, 0, Checkable, Glyph::None, nullptr},
        {1, "VD_ViewLines", "VDPU_ViewLines", "Show Outlines", Command::OutlinesToggle, 0, Checkable, Glyph::None, nullptr},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, nullptr},
        {1, "VD_ViewSldSeq", "VDPU_ViewSldSeq", "Slideshow Sequential", Command::SlidesSaved, 0, Disabled, Glyph::None, nullptr},
        {1, "VD_ViewSldRnd", "VDPU_ViewSldRnd", "Slideshow Random", Command::SlidesRandom, 0, Disabled, Glyph::None, nullptr},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, nullptr},
        {1, "VD_ViewAuto", "VDPU_ViewAuto", "Automatic CT Strategies", Command::AutoModeToggle, 0, 0, Glyph::None, nullptr},
        {0, "VD_StratMenu", "VDPU_StratMenu", "Creative Tessival Strategies", Command::None, 0, 0, Glyph::None, nullptr},
        {1, nullptr, nullptr, nullptr, Command::None, 0, StrategyItems, Glyph::None, nullptr},
        {0, "VD_HelpMenu", "VDPU_HelpMenu", "Help", Command::None, 0, 0, Glyph::None, nullptr},
        {1, "QuickStartInfo1", "VDPU_StartInfo", "Quick Start Info...", Command::QuickStartInfo, 0, 0, Glyph::None, nullptr},
        {1, "VD_HelpHTML", "VDPU_HelpHTML", "Help...", Command::HelpPage, 0, 0, Glyph::None, nullptr},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, nullptr},
        {1, "VD_HelpAbout", "VDPU_HelpAbout", "About...", Command::AboutBox, 0, 0, Glyph::None, nullptr},
    };
    // clang-format on
    count = std::size(rows);
    return rows;
}

// The item of a strategy: its caption and menu names; it runs the strategy of its number.
MenuRow StrategyItem(const StrategyRow& strategy) {
    // The row borrows its strings from the strategy table and copies none of them. A strategy
    // marked hiddenInMenus still gets an item, which is merely invisible, so it can still be found
    // by name.
    return {.level = 1,
            .mainName = strategy.menuItem,
            .popupName = strategy.popupItem,
            .caption = strategy.caption,
            .command = Command::NumberedStrategy,
            .number = strategy.number,
            .flags = strategy.hiddenInMenus ? Hidden : 0u,
            .glyph = Glyph::None,
            .opener = nullptr};
}

// The Qt key of a key of the key table; letters and digits are their own.
Qt::Key QtKeyOf(KeyCode code) {
    // The named keys are matched one by one because Qt numbers keys such as Escape, the arrows and
    // F4 far above the character range, where no cast from a character code would reach them.
    switch (code) {
    case KeyCode::Pause:
        return Qt::Key_Pause;
    case KeyCode::Escape:
        return Qt::Key_Escape;
    case KeyCode::Space:
        return Qt::Key_Space;
    case KeyCode::Left:
        return Qt::Key_Left;
    case KeyCode::Up:
        return Qt::Key_Up;
    case KeyCode::Right:
        return Qt::Key_Right;
    case KeyCode::Down:
        return Qt::Key_Down;
    case KeyCode::F4:
        return Qt::Key_F4;
    case KeyCode::F5:
        return Qt::Key_F5;
    case KeyCode::F9:
        return Qt::Key_F9;
    case KeyCode::F10:
        return Qt::Key_F10;
    case KeyCode::Minus:
        return Qt::Key_Minus;
    default:
        // Qt gives letter and digit keys their upper-case ASCII values, so code 65 becomes
        // Qt::Key_A and code 49 becomes Qt::Key_1. A new key that has no such value needs a case
        // of its own above.
        return Qt::Key(int(code));
    }
}

// The short cut a menu item shows: its command's key in the key table.
QKeySequence ShortcutOf(Command command) {
    // A command without a key yields an empty sequence, which Qt shows as no short cut at all.
    const KeyBinding* key = KeyFor(command);
    if (!key) return {};
    return key->NeedsCtrl ? QKeySequence(Qt::CTRL | QtKeyOf(key->Code))
                          : QKeySequence(QtKeyOf(key->Code));
}

} // namespace

// Walks the table twice, once for the menu bar and once for the pop-up, so a new row appears in
// both. VD_Menu and VD_PopUpMenu must exist before the call, and a second call would add every
// item again.
void TVeldraWind::BuildMenus() {
    std::size_t count = 0;
    const MenuRow* rows = MenuTable(count);
    auto addItem = [this](QMenu* menu, const MenuRow& row, bool popup) {
        auto* action = new QAction(QString::fromUtf8(row.caption), menu);
        // This name is the only link between the item and the later state changes; no pointer to
        // the action is kept.
        action->setObjectName(QString::fromLatin1(popup ? row.popupName : row.mainName));
        action->setProperty("Tag", row.number);
        action->setShortcut(ShortcutOf(row.command));
        // Some platforms leave short cuts out of context menus unless this is set.
        action->setShortcutVisibleInContextMenu(true);
        action->setEnabled(!(row.flags & Disabled));
        action->setCheckable(row.flags & Checkable);
        action->setVisible(!(row.flags & Hidden));
        // Icons go to the menu bar's items only; the pop-up shows plain text.
        if (!popup) action->setIcon(MakeMenuGlyph(row.glyph));
        // The command and number are copied into the handler. A strategy's row is a temporary that
        // is gone once addItem returns, so capturing the row by reference would leave the handler
        // reading dead memory.
        connect(action, &QAction::triggered, this,
                [this, command = KeyAction{row.command, ' ', row.number}] { CarryOut(command); });
        menu->addAction(action);
    };
    // Fills one top-level widget from the table. The variable menu carries over from row to row: a
    // level 0 row replaces it, and the rows after it add to it.
    auto add = [&](QWidget* top, bool popup) {
        QMenu* menu = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            const MenuRow& row = rows[i];
            const char* name = popup ? row.popupName : row.mainName;
            if (row.level == 0) {
                menu = new QMenu(QString::fromUtf8(row.caption), top);
                menu->setObjectName(QString::fromLatin1(name));
                // A menu's entry in its parent is a separate QAction, so it is named too; a search
                // for actions would not match the QMenu itself.
                menu->menuAction()->setObjectName(QString::fromLatin1(name));
                // The top widget must be a QMenuBar or a QMenu, as the other branch casts without
                // a check.
                if (auto* bar = qobject_cast<QMenuBar*>(top))
                    bar->addMenu(menu);
                else
                    static_cast<QMenu*>(top)->addMenu(menu);
                // Qt emits aboutToShow before the menu is drawn, so the item states set there are
                // already right when it appears.
                if (row.opener) connect(menu, &QMenu::aboutToShow, this, row.opener);
                continue;
            }
            // This row has no caption either, so it must be tested before the separator case
            // below; otherwise a single line would stand in place of the strategies.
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

    // Minimize belongs to the pop-up alone, so it is built by hand instead of from the table.
    // Adding it before the table's rows puts it at the top, above a separator.
    auto* minimize = new QAction(QStringLiteral("Minimize"), VD_PopUpMenu);
    minimize->setObjectName(QStringLiteral("VDPU_Minimize"));
    minimize->setShortcut(ShortcutOf(Command::MinimApp));
    minimize->setShortcutVisibleInContextMenu(true);
    connect(minimize, &QAction::triggered, this, [this] { CarryOut(Runs(Command::MinimApp)); });
    VD_PopUpMenu->addAction(minimize);
    VD_PopUpMenu->addSeparator();
    add(VD_PopUpMenu, true);
    // Show Outlines starts ticked; the settings then set every switch.
    SetMenuChecks("VD_ViewLines", "VDPU_ViewLines", true);
}

// popup() returns at once instead of waiting for a choice; the chosen item's own handler runs the
// command later.
void TVeldraWind::contextMenuEvent(QContextMenuEvent* event) {
    VD_PopUpMenu->popup(event->globalPos());
}

// Searches the window's whole object tree, so it reaches the items of both menus however deep they
// lie. A name that is not found is passed over.
void TVeldraWind::SetMenuEnabled(const char* mainItem, const char* popupItem, bool enabled) {
    for (const char* name : {mainItem, popupItem})
        if (auto* action = findChild<QAction*>(QString::fromLatin1(name)))
            action->setEnabled(enabled);
}

// setChecked emits toggled but not triggered, and the items' commands hang on triggered. The ticks
// can thus follow a setting without running the command and switching the setting back.
void TVeldraWind::SetMenuChecks(const char* mainItem, const char* popupItem, bool checked) {
    for (const char* name : {mainItem, popupItem})
        if (auto* action = findChild<QAction*>(QString::fromLatin1(name)))
            action->setChecked(checked);
}

// Runs as either File menu opens and sets the items of both. Without a session, or with no picture
// opened, Revert and the two saves are greyed.
void TVeldraWind::FileMenuSets() {
    const bool open = RunState && RunState->Opened();
    SetMenuEnabled("VD_FileRevert", "VDPU_FileRevert", open);
    SetMenuEnabled("VD_FileSave", "VDPU_FileSave", open);
    SetMenuEnabled("VD_FileSaveAs", "VDPU_FileSaveAs", open);
}

// Works like FileMenuSets: Undo depends on the session's undo picture, and both slideshow items on
// at least one saved picture.
void TVeldraWind::ViewMenuSets() {
    SetMenuEnabled("VD_ViewUndo", "VDPU_ViewUndo", RunState && RunState->UndoPicture());
    const bool slides = RunState && !RunState->Saves().Saved().empty();
    SetMenuEnabled("VD_ViewSldSeq", "VDPU_ViewSldSeq", slides);
    SetMenuEnabled("VD_ViewSldRnd", "VDPU_ViewSldRnd", slides);
}

// The single entry for menu commands. The information windows are handled here because they need
// no session and so work even while RunState is null; everything else goes to the session, or is
// dropped if there is none.
void TVeldraWind::CarryOut(const KeyAction& action, bool autoRepeat) {
    switch (action.Command) {
    case Command::QuickStartInfo:
        ShowQuickStart();
        break;
    case Command::HelpPage:
        OpenHelpFile();
        break;
    // The braces give the dialog its own scope, so that no later case label jumps past its
    // construction. exec() returns when the dialog closes, and the dialog is destroyed right
    // after.
    case Command::AboutBox: {
        TAboutVeldra about(this);
        about.exec();
        break;
    }
    default:
        if (RunState) RunState->CarryOut(action, autoRepeat);
        break;
    }
}

// ShowStart is passed by reference, so a change of the window's box is already in the flag when
// exec() returns.
void TVeldraWind::ShowQuickStart() {
    TVDStartInfo info(this, ShowStart);
    info.exec();
}
