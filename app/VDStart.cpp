// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/VDStart.h"

#include "app/LinkLabel.h"
#include "session/KeyTable.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The key that runs a command, named as the help names it, in the words Qt uses for its keys in
// the user's language ("Space" is "Leertaste" in German).
QString KeyOf(Command command) {
    // A command without a key gives an empty string, so its line shows a gap instead of failing.
    // Where no translation is loaded, translate() returns the English name unchanged.
    const KeyBinding* key = KeyFor(command);
    return key ? QCoreApplication::translate("QShortcut", KeyName(*key).c_str()) : QString();
}

// The context must be the same "QuickStart" that the QT_TRANSLATE_NOOP marks carry. The macro only
// marks a text for the translation tools and yields it unchanged; the lookup happens here, at run
// time.
QString Tr(const char* text) {
    return QCoreApplication::translate("QuickStart", text);
}

// The lines of the quick-start text, its keys from the key table.
QStringList QuickKeys() {
    // Each text is translated before its key is filled in, so a translation can put %1 wherever
    // its grammar needs it. The empty string makes the blank line between the two groups.
    return {
        Tr(QT_TRANSLATE_NOOP("QuickStart", "Open an image and press %1"))
            .arg(KeyOf(Command::FullScrMode).toUpper()),
        Tr(QT_TRANSLATE_NOOP("QuickStart", "to toggle Full Screen mode")),
        Tr(QT_TRANSLATE_NOOP("QuickStart", "Type a number between 01 - 14")),
        QString(),
        Tr(QT_TRANSLATE_NOOP("QuickStart", "%1 = AutoMode")).arg(KeyOf(Command::AutoModeToggle)),
        Tr(QT_TRANSLATE_NOOP("QuickStart", "Single tap %1 Bar = Pause"))
            .arg(KeyOf(Command::SpaceTap)),
        Tr(QT_TRANSLATE_NOOP("QuickStart", "Double tap %1 Bar = Stop"))
            .arg(KeyOf(Command::SpaceTap)),
        Tr(QT_TRANSLATE_NOOP("QuickStart", "All Arrow Keys = Mirrors")),
        Tr(QT_TRANSLATE_NOOP("QuickStart", "Right mouse click = Options")),
    };
}

// Builds the read-only key list inside the given panel, which owns it. Wrapping and both scroll
// bars are off, so a line too long or one too many for the 170 by 126 box is cut off; check this
// when adding lines or translations.
QTextEdit* MakeInfoText(QWidget* parent) {
    auto* info = new QTextEdit(parent);
    info->setObjectName(QStringLiteral("VS_Info"));
    info->setAccessibleName(QCoreApplication::translate("TVDStartInfo", "Keys"));
    info->setGeometry(104, 64, 170, 126);
    info->setFrameShape(QFrame::NoFrame);
    info->setReadOnly(true);
    // Focus comes by mouse click only, so the Tab key passes the text by.
    info->setFocusPolicy(Qt::ClickFocus);
    info->setLineWrapMode(QTextEdit::NoWrap);
    info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    info->setFont(InfoFont());
    QPalette palette = info->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, InfoGold);
    info->setPalette(palette);
    // The text must be in place before it is centred, as the format below is applied to the
    // paragraphs that exist at that moment. Each newline starts a new paragraph.
    info->setPlainText(QuickKeys().join(QLatin1Char('\n')));
    QTextCursor all(info->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // Merging changes the alignment alone and leaves the other paragraph settings as they were.
    all.mergeBlockFormat(centred);
    return info;
}

} // namespace

// Lays everything out at fixed pixel positions on one panel as large as the window, 290 by 229. A
// longer text needs its rectangle, and perhaps its neighbours, moved by hand.
TVDStartInfo::TVDStartInfo(QWidget* owner, bool& showStart)
    : TInfoWindow(owner, Tr(QT_TRANSLATE_NOOP("QuickStart", "Starting the Tessival Duvuzizov")),
                  QSize(290, 229)),
      showStart_(showStart) {
    QFrame* panel = AddPanel(QRect(0, 0, 290, 229));
    AddLogo(panel, QRect(20, 14, 56, 149));
    AddLabel(panel, "VS_Veldra", QRect(106, 12, 166, 13),
             QStringLiteral("VELDRA Tessival Duvuzizov"), InfoGold, true, Qt::AlignHCenter);
    AddLabel(panel, "VS_Version", QRect(162, 26, 53, 13),
             Tr(QT_TRANSLATE_NOOP("QuickStart", "Version 1.8")), InfoLightGrey, false,
             Qt::AlignHCenter);
    AddLabel(panel, "VS_FineArt", QRect(133, 40, 113, 13),
             Tr(QT_TRANSLATE_NOOP("QuickStart", "Fine Art from any image!")), InfoLightGrey);
    MakeInfoText(panel);

    noShow_ = new QCheckBox(Tr(QT_TRANSLATE_NOOP("QuickStart", "Don't show")), panel);
    noShow_->setObjectName(QStringLiteral("VS_NoShow"));
    noShow_->setGeometry(16, 176, 76, 17);
    noShow_->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = noShow_->palette();
    palette.setColor(QPalette::WindowText, InfoLightGrey);
    noShow_->setPalette(palette);

    AddLabel(panel, "VS_See", QRect(16, 204, 19, 13), Tr(QT_TRANSLATE_NOOP("QuickStart", "See")),
             InfoLightGrey);
    TLinkLabel* help = AddLink(panel, "AV_Website", QRect(40, 204, 32, 17),
                               Tr(QT_TRANSLATE_NOOP("QuickStart", "HELP")));
    connect(help, &TLinkLabel::clicked, this, &TVDStartInfo::MoreHelp);
    AddLabel(panel, "VS_Moreinf", QRect(74, 204, 58, 13),
             Tr(QT_TRANSLATE_NOOP("QuickStart", "for more info")), InfoLightGrey);
    AddDoneButton(panel, "VS_Done", QRect(233, 198, 41, 22),
                  Tr(QT_TRANSLATE_NOOP("QuickStart", "Exit")));

    // The box is set before its signal is connected, so merely opening the window does not write
    // the flag.
    noShow_->setChecked(!showStart_);
    connect(noShow_, &QCheckBox::toggled, this, &TVDStartInfo::DontShow);
}

// Reads the box itself and stores the opposite, since the box says "don't" while the flag says
// "show".
void TVDStartInfo::DontShow() {
    showStart_ = !noShow_->isChecked();
}

// Leads to the same help file as the Help menu and leaves this window open.
void TVDStartInfo::MoreHelp() {
    OpenHelpFile();
}
