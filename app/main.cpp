// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the application object, its title, the main window, the message loop.

#include "QtMessages.h"
#include "VDWind.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <string_view>

namespace {

// The man page veldra(1) is made from this text and the version line at build time.
constexpr const char* HelpText =
    "Usage: veldra [PICTURE]\n"
    "Turn one picture into new pictures with numbered creative strategies.\n"
    "\n"
    "The window opens PICTURE once its title picture is over, or starts\n"
    "without one. Its keys, menus and strategies are described in its help\n"
    "page (Help > Help...). veldra-batch runs the same strategies from\n"
    "scripts.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "\n"
    "Files:\n"
    "  ~/.config/VELDRA/veldra.ini\n"
    "      the settings (below $XDG_CONFIG_HOME when it is set)\n"
    "  ~/.local/share/veldra/Stencils/\n"
    "      your own stencil pictures, used beside the installed ones (below\n"
    "      $XDG_DATA_HOME when it is set)\n"
    "  $XDG_RUNTIME_DIR/veldra/\n"
    "      short-lived files (~/.cache/veldra/ without a runtime folder)\n"
    "  PREFIX/share/veldra/\n"
    "      the help page and the installed stencils, found from the\n"
    "      program's own folder PREFIX/bin\n";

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
    // Answered before the application starts, so they need no display.
    if (argc == 2) {
        const std::string_view option = argv[1];
        if (option == "--help" || option == "-h") {
            std::fputs(HelpText, stdout);
            return 0;
        }
        if (option == "--version") {
            std::printf("veldra %s\n", VELDRA_VERSION);
            return 0;
        }
    }
    VeldraApplication app(argc, argv);
    // The application's title; left out of the window captions, which the window sets itself.
    QApplication::setApplicationName(QStringLiteral("VELDRA"));
    // The desktop entry's name: Wayland's app id and the X11 class, by which the desktop finds
    // the program's icon and name for its windows.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELDRA_APP_ID));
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
