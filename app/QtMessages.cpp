// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtMessages.h"

#include <QApplication>
#include <QMessageBox>

QString Translated(const UserText& text) {
    // The pattern is looked up before its parts go in: translations are keyed by the source text,
    // so a filled-in message would find none.
    const QString pattern = QCoreApplication::translate(MessageContext, text.pattern.c_str());
    return QString::fromStdString(UserText::FillParts(pattern.toStdString(), text.parts));
}

void QtMessages::ShowMessage(const UserText& text) {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                             Translated(text));
}

// Unlike in ShowMessage, the title comes from the caller and is translated too.
void QtMessages::ShowError(const UserText& title, const UserText& text) {
    QMessageBox::critical(QApplication::activeWindow(), Translated(title), Translated(text));
}
