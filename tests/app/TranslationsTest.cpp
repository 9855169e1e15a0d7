// SPDX-License-Identifier: GPL-3.0-or-later
// The window's texts in the session's language: the program's translation and Qt's own are
// loaded for German and French, and English, C and languages without a translation keep the
// source texts. Every menu, in every language, gives each item a mnemonic of its own.

#include "app/Translations.h"
#include "app/MainMenus.h"
#include "app/QtMessages.h"
#include "app/VDAbout.h"
#include "app/VDStart.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct LanguageCase {
    const char* locale;
    const char* language; // loaded, or empty for the source texts
    const char* fileMenu;
    const char* strategy05; // a strategy caption: its name is the same in every language
    const char* cannotOpen; // "The picture could not be opened: %1 (%2)" filled in
    const char* qtCancel;   // Qt's own word for its dialogs' Cancel button
    const char* notLocal;   // the command line's "veldra: not a local file: %1\n"
};

constexpr LanguageCase Cases[] = {
    {"C", "", "&File", "05 Distort", "The picture could not be opened: 50%2.png (%1 damaged)",
     "Cancel", "veldra: not a local file: %1\n"},
    {"en_GB", "", "&File", "05 Distort", "The picture could not be opened: 50%2.png (%1 damaged)",
     "Cancel", "veldra: not a local file: %1\n"},
    {"sv_SE", "", "&File", "05 Distort", "The picture could not be opened: 50%2.png (%1 damaged)",
     "Cancel", "veldra: not a local file: %1\n"},
    {"de_DE", "de", "&Datei", "05 Distort",
     "Das Bild konnte nicht geöffnet werden: 50%2.png (%1 damaged)", "Abbrechen",
     "veldra: keine lokale Datei: %1\n"},
    {"fr_FR", "fr", "&Fichier", "05 Distort",
     "L’image n’a pas pu être ouverte\u00a0: 50%2.png (%1 damaged)", "Annuler",
     "veldra\u00a0: ce n’est pas un fichier local\u00a0: %1\n"},
};

// The session's locale for one case, put back afterwards.
class SessionLocale {
public:
    explicit SessionLocale(const char* name) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    ~SessionLocale() { QLocale::setDefault(QLocale::system()); }
};

struct Menus {
    Menus()
        : menus(
              bar, popup, [](const KeyAction&) {}, [] { return MainMenus::RunState{}; }) {}
    QMenuBar bar;
    QMenu popup;
    MainMenus menus;
};

// Every label and button of a small window shows its whole text in the place it was laid out
// for, and its text box needs no scrolling.
void ExpectWholeTexts(QDialog& window) {
    window.show();
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        QString text;
        int room = control->contentsRect().width();
        if (const auto* label = qobject_cast<const QLabel*>(control)) text = label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            text = button->text();
            // A check box's text stands beside its box.
            if (qobject_cast<const QCheckBox*>(control)) room -= 20;
        }
        if (text.isEmpty()) continue;
        EXPECT_LE(control->fontMetrics().horizontalAdvance(text), room)
            << text.toStdString() << " is cut in " << window.windowTitle().toStdString();
    }
    for (const QTextEdit* box : window.findChildren<QTextEdit*>()) {
        EXPECT_LE(box->document()->idealWidth(), box->viewport()->width());
        EXPECT_LE(box->document()->size().height(), box->viewport()->height());
    }
}

// The mnemonic letter of a text ("Save &As..." gives 'a'), or a null character.
QChar MnemonicOf(const QString& text) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    return mnemonic.isEmpty() ? QChar() : QChar(mnemonic[0].key()).toLower();
}

// Every item of the menu and of its submenus has a mnemonic none of its menu's others has.
void ExpectMnemonicsOfTheirOwn(const QMenu& menu) {
    QSet<QChar> taken;
    for (const QAction* item : menu.actions()) {
        if (item->isSeparator()) continue;
        const QChar letter = MnemonicOf(item->text());
        EXPECT_FALSE(letter.isNull()) << item->text().toStdString() << " has no mnemonic";
        EXPECT_FALSE(taken.contains(letter))
            << item->text().toStdString() << " repeats a mnemonic in "
            << menu.title().toStdString();
        taken.insert(letter);
        if (item->menu()) ExpectMnemonicsOfTheirOwn(*item->menu());
    }
}

} // namespace

TEST(TranslationsTest, TextsFollowTheSessionsLanguage) {
    for (const LanguageCase& c : Cases) {
        SCOPED_TRACE(c.locale);
        const SessionLocale locale(c.locale);
        Translations texts;
        texts.Install();
        EXPECT_EQ(texts.Language().left(2), QString::fromLatin1(c.language));

        Menus m;
        const QList<QAction*> titles = m.bar.actions();
        ASSERT_FALSE(titles.isEmpty());
        EXPECT_EQ(titles.front()->text(), QString::fromUtf8(c.fileMenu));
        const auto* strategy = m.bar.findChild<QAction*>(QStringLiteral("VD_StratDistort"));
        ASSERT_NE(strategy, nullptr);
        EXPECT_EQ(strategy->text().remove(QLatin1Char('&')), QString::fromUtf8(c.strategy05));
        // The parts go in as they are, even where they look like the pattern's own marks.
        EXPECT_EQ(
            Translated({"The picture could not be opened: %1 (%2)", {"50%2.png", "%1 damaged"}}),
            QString::fromUtf8(c.cannotOpen));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                  QString::fromUtf8(c.qtCancel));
        // The command line speaks the same language before the application is made.
        EXPECT_EQ(texts.Translate("CommandLine", "veldra: not a local file: %1\n"),
                  QString::fromUtf8(c.notLocal));
    }
}

TEST(TranslationsTest, EveryMenuItemHasAMnemonicOfItsOwnInEveryLanguage) {
    for (const char* name : {"C", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(name);
        const SessionLocale locale(name);
        Translations texts;
        texts.Install();
        Menus m;
        QSet<QChar> titles;
        for (const QAction* title : m.bar.actions()) {
            const QChar letter = MnemonicOf(title->text());
            EXPECT_FALSE(letter.isNull()) << title->text().toStdString();
            EXPECT_FALSE(titles.contains(letter)) << title->text().toStdString();
            titles.insert(letter);
            ExpectMnemonicsOfTheirOwn(*title->menu());
        }
        ExpectMnemonicsOfTheirOwn(m.popup);
    }
}

TEST(TranslationsTest, TheSmallWindowsShowTheirWholeTextsInEveryLanguage) {
    for (const char* name : {"C", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(name);
        const SessionLocale locale(name);
        Translations texts;
        texts.Install();
        bool showStart = true;
        TVDStartInfo start(nullptr, showStart);
        ExpectWholeTexts(start);
        TAboutVeldra about(nullptr);
        ExpectWholeTexts(about);
    }
}
