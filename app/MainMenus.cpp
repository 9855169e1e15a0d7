// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainMenus.h"

#include "app/MenuGlyphs.h"
#include "app/QtKeys.h"
#include "strategies/StrategyTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace {

using Glyph = MenuGlyph;

// Bits of a row's flags, tested in Build; 0 gives an item that is enabled, visible and without a
// tick. Disabled is only the state an item starts in: FileOpens and ViewOpens set it anew as their
// menus open.
enum Flags : unsigned {
    Disabled = 1,
    Checkable = 2,
    Hidden = 4,
    StrategyItems = 8, // stands for one item per row of the strategy table
};

// What a menu sets as it opens: the File and View items' states, or nothing.
enum class MenuOpens { Other, File, View };

// One row per item; a row without a caption is a separator (or the strategy items), a row with
// level 0 opens a menu (and sets its items' states as it opens). An item carries out its command;
// its short cut is the command's key in the key table. A caption names its mnemonic (&File), which
// each language chooses so that none repeats in its menu; Alt or an open menu is needed to use it.
struct MenuRow {
    // 0 starts a new menu, 1 adds to the menu started last.
    int level;
    // Object names of the item in the menu bar and in the pop-up. SetEnabled and SetChecked look
    // items up by them, so a name changed here must change in those calls too.
    const char* mainName;
    const char* popupName;
    const char* caption; // in the context "Menus"; a strategy's name is the same in every language
    Command command;
    // Reaches carryOut inside the item's KeyAction, and the item as its "Tag" property; 0 in the
    // rows of the table itself.
    int number; // a strategy item's number
    unsigned flags;
    Glyph glyph;
    MenuOpens opens;
};

// The rows stand in the order the menus show. A level 0 row must come before its items, because
// Build adds each item to the last menu it made. The array is static, so the returned pointer
// stays valid.
const MenuRow* MenuTable(std::size_t& count) {
    // clang-format off
    static const MenuRow rows[] = {
        {0, "VD_FileMenu", "VDPU_FileMenu", QT_TRANSLATE_NOOP("Menus", "&File"), Command::None, 0, 0, Glyph::None, MenuOpens::File},
        {1, "VD_FileOpen", "VDPU_FileOpen", QT_TRANSLATE_NOOP("Menus", "&Open..."), Command::OpenImage, 0, 0, Glyph::Open, MenuOpens::Other},
        {1, "VD_FileOpenTrans", "VDPU_FileOpenTrans", QT_TRANSLATE_NOOP("Menus", "Open &With Transition..."), Command::OpenImageTrans, 0, 0, Glyph::OpenTrans, MenuOpens::Other},
        {1, "VD_FileRevert", "VDPU_FileRevert", QT_TRANSLATE_NOOP("Menus", "&Revert"), Command::RevertImage, 0, Disabled, Glyph::Revert, MenuOpens::Other},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, MenuOpens::Other},
        {1, "VD_FileSave", "VDPU_FileSave", QT_TRANSLATE_NOOP("Menus", "&Save"), Command::ImageSave, 0, Disabled, Glyph::Save, MenuOpens::Other},
        {1, "VD_FileSaveAs", "VDPU_FileSaveAs", QT_TRANSLATE_NOOP("Menus", "Save &As..."), Command::ImageSaveAs, 0, Disabled, Glyph::SaveAs, MenuOpens::Other},
        {1, "VD_FileUseSave", "VDPU_FileUseSave", QT_TRANSLATE_NOOP("Menus", "&Use Save Directory for Source Images"), Command::UseSaveToggle, 0, Checkable, Glyph::None, MenuOpens::Other},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, MenuOpens::Other},
        {1, "VD_FileExit", "VDPU_FileExit", QT_TRANSLATE_NOOP("Menus", "E&xit"), Command::Close, 0, 0, Glyph::Exit, MenuOpens::Other},
        {0, "VD_ViewMenu", "VDPU_ViewMenu", QT_TRANSLATE_NOOP("Menus", "&View"), Command::None, 0, 0, Glyph::None, MenuOpens::View},
        {1, "VD_ViewUndo", "VDPU_ViewUndo", QT_TRANSLATE_NOOP("Menus", "&Undo"), Command::UndoAction, 0, Disabled, Glyph::Undo, MenuOpens::Other},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, MenuOpens::Other},
        {1, "VD_ViewFull", "VDPU_ViewFull", QT_TRANSLATE_NOOP("Menus", "Toggle &Full Screen Mode"), Command::FullScrMode, 0, 0, Glyph::Full, MenuOpens::Other},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, MenuOpens::Other},
        {1, "VD_ViewTrans", "VDPU_ViewTrans", QT_TRANSLATE_NOOP("Menus", "Use &Transitions"), Command::UseTransToggle, 0, Checkable, Glyph::None, MenuOpens::Other},
        {1, "VD_ViewLines", "VDPU_ViewLines", QT_TRANSLATE_NOOP("Menus", "Show &Outlines"), Command::OutlinesToggle, 0, Checkable, Glyph::None, MenuOpens::Other},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, MenuOpens::Other},
        {1, "VD_ViewSldSeq", "VDPU_ViewSldSeq", QT_TRANSLATE_NOOP("Menus", "Slideshow &Sequential"), Command::SlidesSaved, 0, Disabled, Glyph::None, MenuOpens::Other},
        {1, "VD_ViewSldRnd", "VDPU_ViewSldRnd", QT_TRANSLATE_NOOP("Menus", "Slideshow &Random"), Command::SlidesRandom, 0, Disabled, Glyph::None, MenuOpens::Other},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, MenuOpens::Other},
        {1, "VD_ViewAuto", "VDPU_ViewAuto", QT_TRANSLATE_NOOP("Menus", "&Automatic CT Strategies"), Command::AutoModeToggle, 0, 0, Glyph::None, MenuOpens::Other},
        {0, "VD_StratMenu", "VDPU_StratMenu", QT_TRANSLATE_NOOP("Menus", "&Creative Tessival Strategies"), Command::None, 0, 0, Glyph::None, MenuOpens::Other},
        {1, nullptr, nullptr, nullptr, Command::None, 0, StrategyItems, Glyph::None, MenuOpens::Other},
        {0, "VD_HelpMenu", "VDPU_HelpMenu", QT_TRANSLATE_NOOP("Menus", "&Help"), Command::None, 0, 0, Glyph::None, MenuOpens::Other},
        {1, "QuickStartInfo1", "VDPU_StartInfo", QT_TRANSLATE_NOOP("Menus", "&Quick Start Info..."), Command::QuickStartInfo, 0, 0, Glyph::None, MenuOpens::Other},
        {1, "VD_HelpHTML", "VDPU_HelpHTML", QT_TRANSLATE_NOOP("Menus", "&Help..."), Command::HelpPage, 0, 0, Glyph::None, MenuOpens::Other},
        {1, nullptr, nullptr, nullptr, Command::None, 0, 0, Glyph::None, MenuOpens::Other},
        {1, "VD_HelpAbout", "VDPU_HelpAbout", QT_TRANSLATE_NOOP("Menus", "&About..."), Command::AboutBox, 0, 0, Glyph::None, MenuOpens::Other},
    };
    // clang-format on
    count = std::size(rows);
    return rows;
}

// A strategy's caption gives its item a mnemonic itself: the first letter of its name's words
// not taken yet in the menu, else any letter of them, else a digit of its number.
QString WithMnemonic(const QString& caption, QSet<QChar>& taken) {
    // Captions are read as a number, a space and a name. For "12 Big Star" nameStart is 3; with b
    // already taken, the first loop passes B and picks S at 7, giving "12 Big &Star". Without a
    // space indexOf returns -1, nameStart is 0 and the whole caption counts as the name.
    const qsizetype nameStart = caption.indexOf(QLatin1Char(' ')) + 1;
    // Compared in lower case, since a mnemonic works the same for S and s.
    const auto free = [&](qsizetype i) { return !taken.contains(caption[i].toLower()); };
    qsizetype chosen = -1;
    for (qsizetype i = nameStart; i < caption.size() && chosen < 0; ++i)
        if (caption[i].isLetter() && (i == nameStart || caption[i - 1] == QLatin1Char(' ')) &&
            free(i))
            chosen = i;
    // This loop and the next run only while nothing is chosen, so a letter inside a word is second
    // choice and a digit before the name the last.
    for (qsizetype i = nameStart; i < caption.size() && chosen < 0; ++i)
        if (caption[i].isLetter() && free(i)) chosen = i;
    for (qsizetype i = 0; i < nameStart && chosen < 0; ++i)
        if (caption[i].isDigit() && free(i)) chosen = i;
    // With nothing free the item goes without a mnemonic, and taken stays as it was.
    if (chosen < 0) return caption;
    taken.insert(caption[chosen].toLower());
    return caption.left(chosen) + QLatin1Char('&') + caption.mid(chosen);
}

// The item of a strategy: its caption and menu names; it runs the strategy of its number.
MenuRow StrategyItem(const StrategyRow& strategy) {
    // The caption here is the plain one; Build hands addItem the one with the mnemonic separately.
    // A hidden strategy still gets its item, only invisible, and so still uses up a letter in
    // WithMnemonic.
    return {.level = 1,
            .mainName = strategy.menuItem,
            .popupName = strategy.popupItem,
            .caption = strategy.caption,
            .command = Command::NumberedStrategy,
            .number = strategy.number,
            .flags = strategy.hiddenInMenus ? Hidden : 0u,
            .glyph = Glyph::None,
            .opens = MenuOpens::Other};
}

} // namespace

// The object is a child of the bar and is deleted with it; it keeps references to both menus, so
// the pop-up must live as long. The order of the steps matters: Minimize and its separator, which
// only the pop-up has, are added before Build fills it and so stand on top, and SetChecked comes
// last because it finds items by name. Nothing here calls carryOut or state.
MainMenus::MainMenus(QMenuBar& bar, QMenu& popup, std::function<void(const KeyAction&)> carryOut,
                     std::function<RunState()> state)
    : QObject(&bar), bar_(bar), popup_(popup), carryOut_(std::move(carryOut)),
      state_(std::move(state)) {
    Build(bar_, false);
    auto* minimize = new QAction(QCoreApplication::translate("Menus", "&Minimize"), &popup_);
    minimize->setObjectName(QStringLiteral("VDPU_Minimize"));
    minimize->setShortcut(ShortcutOf(Command::MinimApp));
    minimize->setShortcutVisibleInContextMenu(true);
    connect(minimize, &QAction::triggered, this, [this] { carryOut_(Runs(Command::MinimApp)); });
    popup_.addAction(minimize);
    popup_.addSeparator();
    Build(popup_, true);
    // Show Outlines starts ticked; the settings then set every switch.
    SetChecked("VD_ViewLines", "VDPU_ViewLines", true);
}

// Walks the table once, with menu as the one being filled. The constructor calls it for the bar
// and then for the pop-up; popup picks the set of object names and leaves out the icons.
void MainMenus::Build(QWidget& top, bool popup) {
    std::size_t count = 0;
    const MenuRow* rows = MenuTable(count);
    // Shared by plain rows and strategy rows. The caption comes apart from the row, already
    // translated or given its mnemonic. The menu is the action's parent and deletes it.
    auto addItem = [this](QMenu* menu, const MenuRow& row, const QString& caption, bool popup) {
        auto* action = new QAction(caption, menu);
        action->setObjectName(QString::fromLatin1(popup ? row.popupName : row.mainName));
        action->setProperty("Tag", row.number);
        // Shown beside the caption; in the main window KeyboardRouting claims the key before the
        // short cut can fire and carries it out itself.
        action->setShortcut(ShortcutOf(row.command));
        action->setShortcutVisibleInContextMenu(true);
        action->setEnabled(!(row.flags & Disabled));
        // A click on a checkable item flips its tick before triggered is sent; ShowSwitches sets
        // the tick to the switch's real state.
        action->setCheckable(row.flags & Checkable);
        action->setVisible(!(row.flags & Hidden));
        if (!popup) action->setIcon(MakeMenuGlyph(row.glyph));
        // The KeyAction is copied into the lambda: a strategy's row is a temporary that is gone
        // once addItem returns, so a reference to the row would dangle.
        connect(action, &QAction::triggered, this,
                [this, command = KeyAction{row.command, ScrollDirection::None, row.number}] {
                    carryOut_(command);
                });
        menu->addAction(action);
    };
    QMenu* menu = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const MenuRow& row = rows[i];
        const char* name = popup ? row.popupName : row.mainName;
        if (row.level == 0) {
            menu = new QMenu(QCoreApplication::translate("Menus", row.caption), &top);
            menu->setObjectName(QString::fromLatin1(name));
            menu->menuAction()->setObjectName(QString::fromLatin1(name));
            // A screen reader names an open menu as its title says, without the ampersand.
            menu->setAccessibleName(menu->menuAction()->iconText());
            // top is either the menu bar or a QMenu; the cast in the else branch relies on that.
            if (auto* bar = qobject_cast<QMenuBar*>(&top))
                bar->addMenu(menu);
            else
                static_cast<QMenu&>(top).addMenu(menu);
            // Both the bar's menu and the pop-up's submenu are connected, so opening either one
            // refreshes the items of both.
            if (row.opens == MenuOpens::File)
                connect(menu, &QMenu::aboutToShow, this, &MainMenus::FileOpens);
            else if (row.opens == MenuOpens::View)
                connect(menu, &QMenu::aboutToShow, this, &MainMenus::ViewOpens);
            continue;
        }
        // Must be tested before the missing caption below, since this row has none either and
        // would turn into a separator. taken starts empty in each Build, so a strategy has the
        // same letter in the bar and in the pop-up.
        if (row.flags & StrategyItems) {
            QSet<QChar> taken;
            for (const StrategyRow& strategy : StrategyRows())
                addItem(menu, StrategyItem(strategy),
                        WithMnemonic(QString::fromUtf8(strategy.caption), taken), popup);
            continue;
        }
        if (!row.caption) {
            menu->addSeparator();
            continue;
        }
        addItem(menu, row, QCoreApplication::translate("Menus", row.caption), popup);
    }
}

// Call it whenever a switch may have changed by a key or from the settings, as the items don't
// follow the switches by themselves.
void MainMenus::ShowSwitches(const Session::Switches& switches) {
    SetChecked("VD_ViewTrans", "VDPU_ViewTrans", switches.UseTrans);
    SetChecked("VD_ViewLines", "VDPU_ViewLines", switches.ShowOutlines);
    SetChecked("VD_FileUseSave", "VDPU_FileUseSave", switches.UseSaveDir);
}

// The states are set only at this moment; while the menu stays closed they may lag behind the run,
// which no one sees.
void MainMenus::FileOpens() {
    const bool opened = state_().opened;
    SetEnabled("VD_FileRevert", "VDPU_FileRevert", opened);
    SetEnabled("VD_FileSave", "VDPU_FileSave", opened);
    SetEnabled("VD_FileSaveAs", "VDPU_FileSaveAs", opened);
}

void MainMenus::ViewOpens() {
    // Asked once, so that the three items are set from the same moment of the run.
    const RunState state = state_();
    SetEnabled("VD_ViewUndo", "VDPU_ViewUndo", state.undo);
    SetEnabled("VD_ViewSldSeq", "VDPU_ViewSldSeq", state.saved);
    SetEnabled("VD_ViewSldRnd", "VDPU_ViewSldRnd", state.saved);
}

// Tries both names under both menus. findChild searches the submenus too, where the actions live;
// a name belongs to one of the two trees, so the lookup in the other gives null and is skipped. A
// misspelt name would therefore change nothing and give no sign of it.
void MainMenus::SetEnabled(const char* mainItem, const char* popupItem, bool enabled) {
    for (const char* name : {mainItem, popupItem}) {
        const QString objectName = QString::fromLatin1(name);
        for (QObject* top : {static_cast<QObject*>(&bar_), static_cast<QObject*>(&popup_)})
            if (auto* action = top->findChild<QAction*>(objectName)) action->setEnabled(enabled);
    }
}

// Finds the items as SetEnabled does. setChecked sends toggled but not triggered, and carryOut
// hangs on triggered, so setting a tick never runs the item's command.
void MainMenus::SetChecked(const char* mainItem, const char* popupItem, bool checked) {
    for (const char* name : {mainItem, popupItem}) {
        const QString objectName = QString::fromLatin1(name);
        for (QObject* top : {static_cast<QObject*>(&bar_), static_cast<QObject*>(&popup_)})
            if (auto* action = top->findChild<QAction*>(objectName)) action->setChecked(checked);
    }
}
