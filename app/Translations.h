// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's texts in the session's language (LC_ALL, LC_MESSAGES, LANG, and LANGUAGE's list
// of preferences), with Qt's own texts of its dialogs in the same language. Loaded before the
// application starts, so that --help speaks the language too; installed once it runs.

#include <QString>
#include <QTranslator>

class Translations {
public:
    // Loads the first language of the session's list that the program has texts for; an
    // English or C locale, or a list that names English before any of those, keeps the source
    // texts, and so does a language the program has no texts for (Qt's own stay English too).
    Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // The language loaded ("de", "fr"), or empty for the source texts.
    const QString& Language() const { return language_; }
    // A text in the loaded language, before the application is made; the source text without.
    QString Translate(const char* context, const char* text) const;
    // Hands both translators to the running application.
    void Install();

private:
    QTranslator program_;
    QTranslator qt_;
    bool qtLoaded_ = false;
    QString language_;
};
