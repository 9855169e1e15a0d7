// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
// Opens a target through the replacement function when one is set, otherwise through the desktop,
// and passes on its answer.
std::function<bool(const std::string&)> opener;
}

bool ShellOpen(const std::string& target) {
    if (opener) return opener(target);
    const QString text = QString::fromStdString(target);
    // Text without "://" is taken as a path, so a # in a file name stays part of it.
    const QUrl url = text.contains(QStringLiteral("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
    return QDesktopServices::openUrl(url);
}

void SetShellOpener(std::function<bool(const std::string&)> fn) {
    opener = std::move(fn);
}
