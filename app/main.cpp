// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the application object, its title, the main window, the message loop.

#include "QtMessages.h"
#include "VDWind.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <exception>

namespace {

// An exception escaping a command is shown in the standard error box and the run goes on.
class VeldraApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            QMessageBox::critical(activeWindow(), applicationDisplayName(), e.what());
        } catch (...) {
            QMessageBox::critical(activeWindow(), applicationDisplayName(),
                                  QStringLiteral("Unknown error"));
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    VeldraApplication app(argc, argv);
    // The application's title; left out of the window captions, which the window sets itself.
    QApplication::setApplicationName(QStringLiteral("VELDRA"));
    QGuiApplication::setDesktopFileName(QStringLiteral("veldra"));
    QtMessages messages;
    SetMessageService(&messages);
    try {
        auto* window = new TVeldraWind;
        // "veldra PICTURE", as file managers start it, opens that picture after the title.
        const QStringList arguments = QApplication::arguments();
        if (arguments.size() > 1) window->OpenAfterTitle(arguments.at(1).toStdString());
        window->show();
        app.exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("VELDRA"), e.what());
    }
    SetMessageService(nullptr);
    return 0;
}
