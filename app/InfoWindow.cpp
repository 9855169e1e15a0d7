// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/InfoWindow.h"

#include "app/LinkLabel.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "resources/VeldraResources.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace {

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// The keys that close the window: either Enter, and Esc as in every dialog.
bool ClosesWindow(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
           event->key() == Qt::Key_Escape;
}

// The width a window manager's title bar needs to show caption whole: the caption, with room for
// the window's icon and three buttons around it (each about as wide as the bar is high, some two
// lines of text) and their gaps and margins. The bar's font is the window manager's own, which a
// program cannot ask for; the desktop's font in bold is about as wide as the usual ones.
int CaptionRoom(const QString& caption) {
    QFont font = QGuiApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) + 10 * metrics.height();
}

} // namespace

QFont InfoFont(bool bold, bool underline) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setStretch(79);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

std::string HelpPageUrl() {
    const std::string page = ProgramFolder() + "Includes" + PathDelim + "help.html";
    return QUrl::fromLocalFile(QString::fromStdString(page)).toString().toStdString();
}

void OpenHelpFile(bool byAddress) {
    const std::string page = ProgramFolder() + "Includes" + PathDelim + "help.html";
    const QString shown = QString::fromStdString(page);
    if (!FileExists(page)) {
        ShowMessage(QCoreApplication::translate("TInfoWindow",
                                                "The help page cannot be shown: %1 is missing.")
                        .arg(shown)
                        .toStdString());
        return;
    }
    if (!ShellOpen(byAddress ? HelpPageUrl() : page))
        ShowMessage(QCoreApplication::translate(
                        "TInfoWindow", "No program could be started to show the help page.\n\n"
                                       "Open %1 in a web browser to read it.")
                        .arg(shown)
                        .toStdString());
}

TInfoWindow::TInfoWindow(QWidget* owner, const QString& caption, QSize clientSize)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(caption);
    // A caption wider than the controls widens the window, the controls staying together in its
    // middle, so that the title bar shows the whole caption.
    const QSize size(std::max(clientSize.width(), CaptionRoom(caption)), clientSize.height());
    contentLeft_ = (size.width() - clientSize.width()) / 2;
    setFixedSize(size);
    setFont(InfoFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, InfoGrey);
    setPalette(palette);
    setAutoFillBackground(true);

    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

void TInfoWindow::OKDone() {
    accept();
}

void TInfoWindow::keyPressEvent(QKeyEvent* event) {
    // Only the release of a closing key counts.
    if (ClosesWindow(event)) closePressed = true;
    event->accept();
}

void TInfoWindow::keyReleaseEvent(QKeyEvent* event) {
    // The release of a key pressed elsewhere (Enter on the menu item that opened this window) is
    // not the user's answer to it.
    if (ClosesWindow(event) && closePressed) OKDone();
    event->accept();
}

QRect TInfoWindow::Placed(const QWidget* parent, const QRect& place) const {
    return parent == this ? place.translated(contentLeft_, 0) : place;
}

QFrame* TInfoWindow::AddPanel(const QRect& place) {
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setGeometry(Placed(this, place));
    panel->setAutoFillBackground(true);
    panel->setAccessibleName(windowTitle());
    return panel;
}

QLabel* TInfoWindow::AddLabel(QWidget* parent, const char* name, const QRect& place,
                              const QString& text, const QColor& colour, bool bold,
                              Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(Placed(parent, place));
    label->setFont(InfoFont(bold));
    label->setAlignment(align | Qt::AlignTop);
    SetTextColour(label, colour);
    return label;
}

QLabel* TInfoWindow::AddLogo(QWidget* parent, const QRect& place) {
    InitVeldraResources();
    auto* logo = new QLabel(parent);
    logo->setObjectName(QStringLiteral("AV_Image"));
    logo->setGeometry(place);
    logo->setScaledContents(true);
    logo->setPixmap(QPixmap(QString::fromLatin1(LogoResource)));
    logo->setAccessibleName(tr("VELDRA logo"));
    return logo;
}

TLinkLabel* TInfoWindow::AddLink(QWidget* parent, const char* name, const QRect& place,
                                 const QString& text) {
    auto* link = new TLinkLabel(text, parent);
    link->setObjectName(QString::fromLatin1(name));
    link->setGeometry(Placed(parent, place));
    link->setFont(InfoFont(false, true));
    link->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    link->setToolTip(QCoreApplication::translate("InfoWindow", "Click to visit out site!"));
    link->setAccessibleDescription(tr("Opens the help page"));
    SetTextColour(link, InfoGold);
    return link;
}

QToolButton* TInfoWindow::AddDoneButton(QWidget* parent, const char* name, const QRect& place,
                                        const QString& caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(Placed(parent, place));
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(InfoFont(true, true));
    SetTextColour(button, InfoGold);
    connect(button, &QToolButton::clicked, this, &TInfoWindow::OKDone);
    return button;
}
