// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/VDAbout.h"

#include "app/LinkLabel.h"

#include <QCoreApplication>
#include <QFrame>

namespace {

// QT_TRANSLATE_NOOP only marks a literal for the translation tools and the lookup happens here, so
// the context must stay "About" in both places; otherwise the English text comes back.
QString Tr(const char* text) {
    return QCoreApplication::translate("About", text);
}

} // namespace

TAboutVeldra::TAboutVeldra(QWidget* owner)
    : TInfoWindow(owner, Tr(QT_TRANSLATE_NOOP("About", "About VELDRA")), QSize(290, 217)) {
    QFrame* panel = AddPanel(QRect(8, 8, 274, 172));
    AddLogo(panel, QRect(10, 10, 56, 149));
    // The name bypasses Tr, so it reads the same in each language.
    AddLabel(panel, "AV_Veldra", QRect(85, 24, 166, 13),
             QStringLiteral("VELDRA Tessival Duvuzizov"), InfoGold, true, Qt::AlignHCenter);
    AddLabel(panel, "AV_Version", QRect(140, 39, 53, 13),
             Tr(QT_TRANSLATE_NOOP("About", "Version 1.8")), InfoLightGrey, false, Qt::AlignHCenter);
    // The licence, so whoever passes the program on knows the terms it comes with.
    AddLabel(panel, "AV_Licence", QRect(74, 66, 196, 13),
             Tr(QT_TRANSLATE_NOOP("About", "Licence: GPL-3.0-or-later")), InfoLightGrey, false,
             Qt::AlignHCenter);
    // Same left edge and width as the licence line, so the two centre on one axis.
    AddLabel(panel, "AV_Warranty", QRect(74, 81, 196, 13),
             Tr(QT_TRANSLATE_NOOP("About", "Free software, without any warranty")), InfoLightGrey,
             false, Qt::AlignHCenter);
    AddLabel(panel, "AV_WebLabel", QRect(74, 131, 47, 13),
             Tr(QT_TRANSLATE_NOOP("About", "Web Site:")), InfoLightGrey);
    TLinkLabel* site =
        AddLink(panel, "AV_Website", QRect(126, 130, 141, 17), QStringLiteral("help.html"));
    connect(site, &TLinkLabel::clicked, this, &TAboutVeldra::WebsiteClick);
    // Added to the window and not to the panel, whose rectangle ends at y = 180; the button starts
    // at 188 and ends at 210, within the height of 217.
    AddDoneButton(this, "AV_OK", QRect(124, 188, 50, 22), Tr(QT_TRANSLATE_NOOP("About", "Done")));
}

void TAboutVeldra::WebsiteClick() {
    // The program's site is its installed help page.
    OpenHelpFile(true);
}
