// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the application object, its title, the main window, the message loop.

#include "app/MnemonicStyle.h"
#include "app/QtMessages.h"
#include "app/Translations.h"
#include "app/VDWind.h"

#include <QApplication>
#include <QMessageBox>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The man page veldra(1) is made from this text (in the C locale) and the version line at build
// time.
constexpr const char* HelpText = QT_TRANSLATE_NOOP(
    "CommandLine", "Usage: veldra [PICTURE | file:URI]\n"
                   "Turn one picture into new pictures with numbered creative strategies.\n"
                   "\n"
                   "The window opens PICTURE once its title picture is over, or starts\n"
                   "without one; a file: URI names a picture as a file manager passes it.\n"
                   "One picture opens at a time: of several, the first opens. Its keys,\n"
                   "menus and strategies are described in its help page (Help > Help...).\n"
                   "veldra-batch runs the same strategies from scripts.\n"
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
                   "      program's own folder PREFIX/bin\n");

// An exception escaping a command is shown in the standard error box and the run goes on.
class VeldraApplication final : public QApplication {
    Q_DECLARE_TR_FUNCTIONS(VeldraApplication)

public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            QMessageBox::critical(activeWindow(), applicationDisplayName(), e.what());
        } catch (...) {
            QMessageBox::critical(activeWindow(), applicationDisplayName(), tr("Unknown error"));
        }
        return false;
    }
};

// The command line, read before the application starts so that options and mistakes need no
// display: the picture to open (empty for none), or the exit status when the run ends here.
struct CommandLine {
    std::string picture;
    int exitStatus = -1;
};

// The toolkit's own options, which it takes from the command line itself (-platform wayland),
// with one or two dashes.
bool IsToolkitOption(std::string_view argument, bool& takesValue) {
    static constexpr std::string_view WithValue[] = {
        "-platform", "-platformpluginpath", "-platformtheme",   "-plugin",       "-display",
        "-style",    "-stylesheet",         "-qwindowgeometry", "-qwindowtitle", "-qwindowicon",
        "-session"};
    static constexpr std::string_view Flags[] = {"-reverse", "-nograb", "-dograb", "-sync"};
    if (argument.substr(0, 2) == "--") argument.remove_prefix(1);
    takesValue =
        std::find(std::begin(WithValue), std::end(WithValue), argument) != std::end(WithValue);
    return takesValue || std::find(std::begin(Flags), std::end(Flags), argument) != std::end(Flags);
}

// Writes a text of the command line in the session's language, its parts (names as typed, byte
// for byte) put in for %1.
void Say(std::FILE* stream, const Translations& texts, const char* text,
         const std::vector<std::string>& parts = {}) {
    const std::string pattern = texts.Translate("CommandLine", text).toStdString();
    std::fputs(UserText::FillParts(pattern, parts).c_str(), stream);
}

CommandLine ReadCommandLine(int argc, char** argv, const Translations& texts) {
    CommandLine line;
    std::vector<std::string> pictures;
    bool options = true, platformNamed = false, takesValue = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (options && IsToolkitOption(argument, takesValue)) {
            platformNamed = platformNamed || argument.find("platform") != std::string_view::npos;
            if (takesValue) ++i;
        } else if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            Say(stdout, texts, HelpText);
            line.exitStatus = 0;
            return line;
        } else if (options && argument == "--version") {
            std::printf("veldra %s\n", VELDRA_VERSION);
            line.exitStatus = 0;
            return line;
        } else if (options && argument.size() > 1 && argument.front() == '-') {
            Say(stderr, texts,
                QT_TRANSLATE_NOOP("CommandLine",
                                  "veldra: unknown option '%1'\nTry 'veldra --help'.\n"),
                {argv[i]});
            line.exitStatus = 2;
            return line;
        } else if (argument.substr(0, 5) == "file:" ||
                   argument.find("://") != std::string_view::npos) {
            const QUrl url(QString::fromLocal8Bit(argv[i]));
            const QString host = url.host();
            if (!url.isLocalFile() || !(host.isEmpty() || host == QLatin1String("localhost"))) {
                Say(stderr, texts,
                    QT_TRANSLATE_NOOP("CommandLine", "veldra: not a local file: %1\n"), {argv[i]});
                line.exitStatus = 2;
                return line;
            }
            pictures.push_back(url.toLocalFile().toStdString());
        } else {
            pictures.emplace_back(argument);
        }
    }
    if (pictures.size() > 1)
        Say(stderr, texts,
            QT_TRANSLATE_NOOP("CommandLine", "veldra: one picture opens at a time; opening %1\n"),
            {pictures.front()});
    if (!pictures.empty()) line.picture = pictures.front();
    // Said plainly here rather than by the toolkit's abort.
    if (!platformNamed && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        Say(stderr, texts,
            QT_TRANSLATE_NOOP("CommandLine", "veldra: no display to show the window on (neither "
                                             "DISPLAY nor WAYLAND_DISPLAY is set)\n"));
        line.exitStatus = 1;
    }
    return line;
}

} // namespace

int main(int argc, char** argv) {
    Translations texts;
    const CommandLine line = ReadCommandLine(argc, argv, texts);
    if (line.exitStatus >= 0) return line.exitStatus;
    VeldraApplication app(argc, argv);
    texts.Install();
    // Mnemonics are underlined only while Alt is held, so the menus look as they always did.
    QApplication::setStyle(new MnemonicStyle);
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
        if (!line.picture.empty()) window->OpenAfterTitle(line.picture);
        window->show();
        app.exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("VELDRA"), e.what());
    }
    SetMessageService(nullptr);
    return 0;
}
