// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtMessages.h"

#include <QApplication>
#include <QMessageBox>

void QtMessages::ShowMessage(const std::string& text) {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                             QString::fromStdString(text));
}

void QtMessages::ShowError(const std::string& title, const std::string& text) {
    QMessageBox::critical(QApplication::activeWindow(), QString::fromStdString(title),
                          QString::fromStdString(text));
}
