// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/InfoWindow.h"

#include "app/LinkLabel.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "resources/VeldraResources.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>
#include <QUrl>

namespace {

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

bool IsEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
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

void OpenHelpFile() {
    ShellOpen(ProgramFolder() + "Includes" + PathDelim + "help.html");
}

TInfoWindow::TInfoWindow(QWidget* owner, const QString& caption, QSize clientSize)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(caption);
    setFixedSize(clientSize);
    setFont(InfoFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, InfoGrey);
    setPalette(palette);
    setAutoFillBackground(true);

    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(clientSize.width() / 2, clientSize.height() / 2));
    }
}

void TInfoWindow::OKDone() {
    accept();
}

void TInfoWindow::keyPressEvent(QKeyEvent* event) {
    // Only the release of Enter counts; in particular Escape does not close the window.
    if (IsEnter(event)) enterPressed = true;
    event->accept();
}

void TInfoWindow::keyReleaseEvent(QKeyEvent* event) {
    // The release of an Enter pressed elsewhere (on the menu item that opened this window) is
    // not the user's answer to it.
    if (IsEnter(event) && enterPressed) OKDone();
    event->accept();
}

QFrame* TInfoWindow::AddPanel(const QRect& place) {
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setGeometry(place);
    panel->setAutoFillBackground(true);
    return panel;
}

QLabel* TInfoWindow::AddLabel(QWidget* parent, const char* name, const QRect& place,
                              const QString& text, const QColor& colour, bool bold,
                              Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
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
    return logo;
}

TLinkLabel* TInfoWindow::AddLink(QWidget* parent, const char* name, const QRect& place,
                                 const QString& text) {
    auto* link = new TLinkLabel(text, parent);
    link->setObjectName(QString::fromLatin1(name));
    link->setGeometry(place);
    link->setFont(InfoFont(false, true));
    link->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    link->setToolTip(QCoreApplication::translate("InfoWindow", "Click to visit out site!"));
    SetTextColour(link, InfoGold);
    return link;
}

QToolButton* TInfoWindow::AddDoneButton(QWidget* parent, const char* name, const QRect& place,
                                        const QString& caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(InfoFont(true, true));
    SetTextColour(button, InfoGold);
    connect(button, &QToolButton::clicked, this, &TInfoWindow::OKDone);
    return button;
}
