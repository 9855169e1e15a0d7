// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/VDAbout.h"
#include "app/VDStart.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "support/TestDoubles.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Records what the windows hand to the desktop instead of starting a program.
class ShellRecorder {
public:
    // The opener holds a pointer to this object, so the recorder must not be copied or moved while
    // installed. Returning true tells the window that the target was opened.
    ShellRecorder() {
        SetShellOpener([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
    }
    // Removes the opener before the object it points to is gone. A recorder declared ahead of a
    // window is also destroyed after it, so the window never outlives its opener.
    ~ShellRecorder() { SetShellOpener({}); }
    std::vector<std::string> opened;
};

// One row of expected looks. The last two fields have defaults, so plain controls leave them out:
// a row ending in "Gold, true" is bold, one ending in "Gold, false, true" is underlined only.
struct ControlCase {
    const char* name;
    QRect place; // relative to the control's parent
    QString text;
    QColor colour;
    bool bold = false;
    bool underline = false;
};

const QColor Gold(249, 207, 120);
const QColor LightGrey(170, 170, 170);

// The marker at the end makes a control of an unexpected type fail with a readable difference
// instead of matching an empty text.
QString TextOf(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (auto* edit = qobject_cast<const QTextEdit*>(w)) return edit->toPlainText();
    return QStringLiteral("<no text>");
}

// Each kind of control draws its text with a different palette role. The check box has to be
// caught before the last line, since it is a button too but paints its text like a label.
QColor ColourOf(const QWidget* w) {
    if (qobject_cast<const QTextEdit*>(w)) return w->palette().color(QPalette::Text);
    if (qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w))
        return w->palette().color(QPalette::WindowText);
    return w->palette().color(QPalette::ButtonText);
}

// Every control of the table is there, in place, with its text, colour and font, and its text
// fits inside it (no clipped words).
void ExpectControls(const QDialog& window, const std::vector<ControlCase>& cases) {
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The search goes through all levels, so controls inside the inner panel are found from
        // the window.
        const auto* w = window.findChild<QWidget*>(QString::fromLatin1(c.name));
        // A missing control ends this helper, not the test that called it: later rows go unchecked
        // and the caller carries on.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), c.place);
        EXPECT_EQ(TextOf(w), c.text);
        EXPECT_EQ(ColourOf(w), c.colour);
        // The size is in pixels, not points, so the text keeps its proportion to the fixed pixel
        // rectangles at any screen resolution.
        EXPECT_EQ(w->font().pixelSize(), 11);
        EXPECT_EQ(w->font().bold(), c.bold);
        EXPECT_EQ(w->font().underline(), c.underline);
        // Only labels are measured, as their text is a single line here. For the text box, which
        // has several lines, a separate test compares the document with the visible area.
        if (qobject_cast<const QLabel*>(w)) {
            const QFontMetrics metrics(w->font());
            EXPECT_LE(metrics.horizontalAdvance(c.text), c.place.width());
            EXPECT_LE(metrics.height(), c.place.height());
        }
    }
}

// The window keeps its size; its controls take their designed area in its middle, and it is
// wider than that only where its caption needs it.
void ExpectWindow(const QDialog& window, const QString& caption, QSize controls) {
    EXPECT_EQ(window.windowTitle(), caption);
    // The height is exact but the width is only a lower bound, because a long caption may widen
    // the window.
    EXPECT_EQ(window.height(), controls.height());
    EXPECT_GE(window.width(), controls.width());
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), window.size());
    EXPECT_EQ(window.maximumSize(), window.size());
    EXPECT_EQ(window.windowType(), Qt::Tool);
    // The title bar asks for no close button, which leaves the keys and the flat button as the
    // ways out that these tests cover.
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::black));
    const auto* logo = window.findChild<QLabel*>(QStringLiteral("AV_Image"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSize(56, 149));
    // Scaling is on, but label and picture have the same size, so the logo is drawn pixel for
    // pixel.
    EXPECT_TRUE(logo->hasScaledContents());
    EXPECT_EQ(logo->pixmap().size(), QSize(56, 149));
}

TEST(QuickStartWindow, HasEveryControlInPlace) {
    bool showStart = true;
    TVDStartInfo window(nullptr, showStart);
    ExpectWindow(window, QStringLiteral("Starting the Tessival Duvuzizov"), QSize(290, 229));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("AV_Image"))->geometry(),
              QRect(20, 14, 56, 149));
    const QWidget* panel = window.findChild<QLabel*>(QStringLiteral("AV_Image"))->parentWidget();
    // The panel stays 290 wide and is centred in whatever width the caption asks for: a window 350
    // wide puts it at x 30. The division drops a remainder, so at 291 it stays at 0.
    EXPECT_EQ(panel->geometry(), QRect((window.width() - 290) / 2, 0, 290, 229));
    const QString info = QStringLiteral(
        "Open an image and press ESC\nto toggle Full Screen mode\nType a number between 01 - 14\n"
        "\nA = AutoMode\nSingle tap Space Bar = Pause\nDouble tap Space Bar = Stop\n"
        "All Arrow Keys = Mirrors\nRight mouse click = Options");
    // The rectangles count from the panel's corner, not the window's, so they stay the same when
    // the window grows wider.
    ExpectControls(window,
                   {
                       {"VS_Veldra", {106, 12, 166, 13}, "VELDRA Tessival Duvuzizov", Gold, true},
                       {"VS_Version", {162, 26, 53, 13}, "Version 1.8", LightGrey},
                       {"VS_FineArt", {133, 40, 113, 13}, "Fine Art from any image!", LightGrey},
                       {"VS_Info", {104, 64, 170, 126}, info, Gold},
                       {"VS_NoShow", {16, 176, 76, 17}, "Don't show", LightGrey},
                       {"VS_See", {16, 204, 19, 13}, "See", LightGrey},
                       {"AV_Website", {40, 204, 32, 17}, "HELP", Gold, false, true},
                       {"VS_Moreinf", {74, 204, 58, 13}, "for more info", LightGrey},
                       {"VS_Done", {233, 198, 41, 22}, "Exit", Gold, true, true},
                   });
    for (const char* name : {"VS_Veldra", "VS_Version"})
        EXPECT_TRUE(window.findChild<QLabel*>(QString::fromLatin1(name))->alignment() &
                    Qt::AlignHCenter)
            << name;
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("AV_Website"))->toolTip(),
              QStringLiteral("Click to visit out site!"));
}

// The window manager's title bar shows the caption in a font of its own beside the window's icon
// and buttons: the caption in the desktop's bold font, with room for four buttons of the bar's
// height, fits.
TEST(QuickStartWindow, IsWideEnoughForItsWholeCaption) {
    bool showStart = true;
    TVDStartInfo window(nullptr, showStart);
    QFont bold = QGuiApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Four buttons, each allowed twice the font's height: with a height of 15 that is 120 pixels
    // on top of the caption.
    EXPECT_GE(window.width(),
              metrics.horizontalAdvance(window.windowTitle()) + 4 * 2 * metrics.height());
}

TEST(QuickStartWindow, InfoTextIsCentredReadOnlyAndFitsWithoutScrolling) {
    bool showStart = true;
    TVDStartInfo window(nullptr, showStart);
    auto* info = window.findChild<QTextEdit*>(QStringLiteral("VS_Info"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isReadOnly());
    // A click can give the text box the focus, but the Tab key passes it by.
    EXPECT_EQ(info->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(info->palette().color(QPalette::Base), QColor(Qt::black));
    // Alignment belongs to each paragraph and not to the document, so every line has to be checked
    // by itself.
    for (auto block = info->document()->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.blockFormat().alignment(), Qt::AlignHCenter) << block.text().toStdString();
    // The text is laid out for its real width only once the window is shown, so the measurements
    // have to come after this.
    window.show();
    // A document no taller and no wider than the viewport needs no scroll bars.
    EXPECT_LE(info->document()->size().height(), info->viewport()->height());
    EXPECT_LE(info->document()->idealWidth(), info->viewport()->width());
}

TEST(QuickStartWindow, DontShowStartsFromTheFlagAndWritesItBack) {
    for (const bool start : {true, false}) {
        SCOPED_TRACE(start);
        // The window keeps a reference to this flag and writes to it, so the flag is declared
        // first and outlives the window.
        bool showStart = start;
        TVDStartInfo window(nullptr, showStart);
        auto* box = window.findChild<QCheckBox*>(QStringLiteral("VS_NoShow"));
        ASSERT_NE(box, nullptr);
        // The box asks the opposite of the flag: ticked means the window is not to be shown, so
        // showStart true gives an empty box.
        EXPECT_EQ(box->isChecked(), !start);
        EXPECT_EQ(box->focusPolicy(), Qt::ClickFocus);
        window.show();
        QTest::mouseClick(box, Qt::LeftButton);
        // The flag changes at the click itself, while the window is still open, and a second click
        // brings the first value back.
        EXPECT_EQ(showStart, !start);
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(showStart, start);
    }
}

TEST(QuickStartWindow, TickedBoxSurvivesClosingAndShowsTickedNextTime) {
    bool showStart = true;
    {
        TVDStartInfo window(nullptr, showStart);
        window.show();
        QTest::mouseClick(window.findChild<QCheckBox*>(QStringLiteral("VS_NoShow")),
                          Qt::LeftButton);
        // keyClick sends a press and then a release, and it is the release that closes the window.
        QTest::keyClick(&window, Qt::Key_Return);
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    EXPECT_FALSE(showStart);
    // Nothing but the flag links the two windows. Building the second must tick the box without
    // counting as a click, so the flag stays false.
    TVDStartInfo again(nullptr, showStart);
    EXPECT_TRUE(again.findChild<QCheckBox*>(QStringLiteral("VS_NoShow"))->isChecked());
    EXPECT_FALSE(showStart);
}

// The help page as the program installs it beside itself.
void InstallHelpPage(const TempEnvironment& environment) {
    // The folder has to come first, as a file stream creates no folders. ProgramDir already ends
    // in a slash, so the names are simply appended.
    std::filesystem::create_directories(environment.ProgramDir() + "Includes");
    std::ofstream(environment.ProgramDir() + "Includes/help.html") << "<html></html>";
}

TEST(QuickStartWindow, HelpLinkOpensTheHelpFileBesideTheProgram) {
    TempEnvironment environment;
    InstallHelpPage(environment);
    // The recorder must be in place before the click, or the link would start a real program.
    ShellRecorder shell;
    bool showStart = true;
    TVDStartInfo window(nullptr, showStart);
    window.show();
    QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("AV_Website")), Qt::LeftButton);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0], environment.ProgramDir() + "Includes/help.html");
    // Following the link leaves the window open.
    EXPECT_TRUE(window.isVisible());
}

TEST(AboutWindow, HasEveryControlInPlace) {
    TAboutVeldra window(nullptr);
    ExpectWindow(window, QStringLiteral("About VELDRA"), QSize(290, 217));
    const auto* logo = window.findChild<QLabel*>(QStringLiteral("AV_Image"));
    EXPECT_EQ(logo->geometry(), QRect(10, 10, 56, 149));
    const QWidget* panel = logo->parentWidget();
    // The controls of the first rows sit in this panel, so the logo at 10,10 appears at 18,18 in
    // the window.
    EXPECT_EQ(panel->geometry(), QRect(8, 8, 274, 172));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::black));
    ExpectControls(
        window,
        {
            {"AV_Veldra", {85, 24, 166, 13}, "VELDRA Tessival Duvuzizov", Gold, true},
            {"AV_Version", {140, 39, 53, 13}, "Version 1.8", LightGrey},
            {"AV_Licence", {74, 66, 196, 13}, "Licence: GPL-3.0-or-later", LightGrey},
            {"AV_Warranty", {74, 81, 196, 13}, "Free software, without any warranty", LightGrey},
            {"AV_WebLabel", {74, 131, 47, 13}, "Web Site:", LightGrey},
            {"AV_Website", {126, 130, 141, 17}, "help.html", Gold, false, true},
            {"AV_OK", {124, 188, 50, 22}, "Done", Gold, true, true},
        });
    // The button belongs to the window and not to the panel. Its place is therefore in window
    // coordinates: y 188 lies just below the panel, which ends at 180.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("AV_OK"))->parentWidget(), &window);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("AV_Website"))->toolTip(),
              QStringLiteral("Click to visit out site!"));
}

TEST(AboutWindow, WebSiteLinkOpensTheInstalledHelpPage) {
    TempEnvironment environment;
    InstallHelpPage(environment);
    ShellRecorder shell;
    TAboutVeldra window(nullptr);
    window.show();
    QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("AV_Website")), Qt::LeftButton);
    ASSERT_EQ(shell.opened.size(), 1u);
    // The target is a file URL made from ProgramFolder, which has to name the temporary
    // environment's folder while that is in force.
    EXPECT_EQ(shell.opened[0], "file://" + ProgramFolder() + "Includes/help.html");
}

// Both windows close with the result OK on the release of Enter or Esc, wherever the focus is,
// and on their flat button; other keys leave them open.
struct CloseCase {
    const char* window;
    const char* focus; // object name, or null for the window itself
    Qt::Key key;
    bool closes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CloseCase. It names the case in failure messages, and a null focus must not reach the stream as
// a string.
void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.window << (c.focus ? " " : "") << (c.focus ? c.focus : "");
}

class InfoWindowClosing : public testing::TestWithParam<CloseCase> {};

// Anything other than "start" gives the About window. The start window keeps the reference to
// showStart, so the caller's flag must outlive the returned window; the About window ignores it.
std::unique_ptr<TInfoWindow> MakeWindow(const char* which, bool& showStart) {
    if (std::string(which) == "start") return std::make_unique<TVDStartInfo>(nullptr, showStart);
    return std::make_unique<TAboutVeldra>(nullptr);
}

TEST_P(InfoWindowClosing, ClosesOnlyOnEnterOrEscReleased) {
    const CloseCase& c = GetParam();
    bool showStart = true;
    auto window = MakeWindow(c.window, showStart);
    window->show();
    // Keys go to the window itself unless the case names a control. A key sent to the text box or
    // the check box has to close the window as well, though it arrives at the child first.
    QWidget* target = window.get();
    if (c.focus) {
        target = window->findChild<QWidget*>(QString::fromLatin1(c.focus));
        ASSERT_NE(target, nullptr);
    }
    QTest::keyPress(target, c.key);
    // This matters most for Esc, since a plain QDialog would already reject on the press.
    EXPECT_TRUE(window->isVisible()) << "a key press alone must not close the window";
    QTest::keyRelease(target, c.key);
    EXPECT_EQ(window->isVisible(), !c.closes);
    // A dialog that was never finished still has the result Rejected, its starting value, so this
    // holds for the keys that leave the window open. Esc has to give Accepted here, not the usual
    // Rejected.
    EXPECT_EQ(window->result(), c.closes ? QDialog::Accepted : QDialog::Rejected);
}

TEST(InfoWindows, TheReleaseOfAKeyPressedBeforeTheyOpenedDoesNotCloseThem) {
    for (const char* which : {"start", "about"})
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            bool showStart = true;
            auto window = MakeWindow(which, showStart);
            window->show();
            // Stands for a key held down while the window appears, such as the one that opened it.
            // The window has to remember whether it saw the press, and the full click that follows
            // shows that the stray release did not disturb this.
            QTest::keyRelease(window.get(), key);
            EXPECT_TRUE(window->isVisible()) << which;
            QTest::keyClick(window.get(), key);
            EXPECT_FALSE(window->isVisible()) << which;
        }
}

INSTANTIATE_TEST_SUITE_P(Keys, InfoWindowClosing,
                         testing::Values(CloseCase{"start", nullptr, Qt::Key_Return, true},
                                         CloseCase{"start", nullptr, Qt::Key_Enter, true},
                                         CloseCase{"start", "VS_NoShow", Qt::Key_Return, true},
                                         CloseCase{"start", "VS_Info", Qt::Key_Return, true},
                                         CloseCase{"start", nullptr, Qt::Key_Escape, true},
                                         CloseCase{"start", "VS_Info", Qt::Key_Escape, true},
                                         CloseCase{"start", "VS_NoShow", Qt::Key_Escape, true},
                                         CloseCase{"start", "VS_Info", Qt::Key_A, false},
                                         CloseCase{"about", nullptr, Qt::Key_Return, true},
                                         CloseCase{"about", nullptr, Qt::Key_Enter, true},
                                         CloseCase{"about", nullptr, Qt::Key_Escape, true},
                                         CloseCase{"about", nullptr, Qt::Key_Space, false}),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                             const CloseCase& c = info.param;
                             // Test names may hold only letters, digits and underscores and must
                             // differ from each other. The portable key name with blanks removed
                             // meets this, giving for instance start_VS_Info_Esc or
                             // about_window_Return.
                             const QString key =
                                 QKeySequence(c.key).toString().remove(QLatin1Char(' '));
                             return std::string(c.window) + "_" + (c.focus ? c.focus : "window") +
                                    "_" + key.toStdString();
                         });

TEST(InfoWindowButtons, FlatButtonClosesWithOk) {
    bool showStart = true;
    for (const auto& [which, name] : {std::pair{"start", "VS_Done"}, std::pair{"about", "AV_OK"}}) {
        SCOPED_TRACE(name);
        auto window = MakeWindow(which, showStart);
        window->show();
        auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        // The button takes no focus, so clicking it does not move the focus away from the text or
        // the check box, and Tab does not reach it.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Accepted);
    }
}

} // namespace

// A screen reader finds every control of both windows by a name, and the links as links.
TEST(InfoWindows, EveryControlHasAnAccessibleNameAndTheLinksAreLinks) {
    bool showStart = true;
    for (const char* which : {"start", "about"}) {
        SCOPED_TRACE(which);
        auto window = MakeWindow(which, showStart);
        window->show();
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // Qt owns and caches these interfaces, so they are not deleted here.
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(face, nullptr);
            if (face->role() == QAccessible::ScrollBar || !control->isVisibleTo(window.get()) ||
                control->objectName().startsWith(QStringLiteral("qt_")))
                continue;
            EXPECT_FALSE(face->text(QAccessible::Name).isEmpty())
                << control->metaObject()->className() << " " << control->objectName().toStdString();
        }
        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(
            window->findChild<QWidget*>(QStringLiteral("AV_Website")));
        EXPECT_EQ(link->role(), QAccessible::Link);
        // The link has to be read out with the words it shows, "HELP" in one window and
        // "help.html" in the other, rather than with its tool tip.
        EXPECT_EQ(link->text(QAccessible::Name), qobject_cast<QLabel*>(link->object())->text());
    }
}
