// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

Translations::Translations() {
    const QLocale session;
    // The C locale asks for the program's own words, whatever LANGUAGE lists.
    if (session.language() == QLocale::C) return;
    for (const QString& name : session.uiLanguages()) {
        const QLocale preferred(name);
        if (preferred.language() == QLocale::English || preferred.language() == QLocale::C) return;
        if (program_.load(preferred, QStringLiteral("veldra"), QStringLiteral("_"),
                          QStringLiteral(":/translations"))) {
            language_ = program_.language();
            // Qt's own texts: the buttons and labels of its file dialog and message boxes.
            // Without them (the package of Qt's translations is only recommended) they stay
            // English.
            qtLoaded_ = qt_.load(preferred, QStringLiteral("qtbase"), QStringLiteral("_"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath));
            return;
        }
    }
}

QString Translations::Translate(const char* context, const char* text) const {
    const QString translated = program_.translate(context, text);
    return translated.isEmpty() ? QString::fromUtf8(text) : translated;
}

void Translations::Install() {
    if (language_.isEmpty()) return;
    if (qtLoaded_) QCoreApplication::installTranslator(&qt_);
    QCoreApplication::installTranslator(&program_);
}
