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

// The key that runs a command, named as the help names it.
QString KeyOf(Command command) {
    const KeyBinding* key = KeyFor(command);
    return key ? QString::fromStdString(KeyName(*key)) : QString();
}

// The lines of the quick-start text, its keys from the key table.
QStringList QuickKeys() {
    return {
        QStringLiteral("Open an image and press ") + KeyOf(Command::FullScrMode).toUpper(),
        QStringLiteral("to toggle Full Screen mode"),
        QStringLiteral("Type a number between 01 - 14"),
        QString(),
        KeyOf(Command::AutoModeToggle) + QStringLiteral(" = AutoMode"),
        QStringLiteral("Single tap ") + KeyOf(Command::SpaceTap) + QStringLiteral(" Bar = Pause"),
        QStringLiteral("Double tap ") + KeyOf(Command::SpaceTap) + QStringLiteral(" Bar = Stop"),
        QStringLiteral("All Arrow Keys = Mirrors"),
        QStringLiteral("Right mouse click = Options"),
    };
}

QTextEdit* MakeInfoText(QWidget* parent) {
    auto* info = new QTextEdit(parent);
    info->setObjectName(QStringLiteral("VS_Info"));
    info->setAccessibleName(QCoreApplication::translate("TVDStartInfo", "Keys"));
    info->setGeometry(104, 64, 170, 126);
    info->setFrameShape(QFrame::NoFrame);
    info->setReadOnly(true);
    info->setFocusPolicy(Qt::ClickFocus);
    info->setLineWrapMode(QTextEdit::NoWrap);
    info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    info->setFont(InfoFont());
    QPalette palette = info->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, InfoGold);
    info->setPalette(palette);
    info->setPlainText(QuickKeys().join(QLatin1Char('\n')));
    QTextCursor all(info->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    return info;
}

} // namespace

TVDStartInfo::TVDStartInfo(QWidget* owner, bool& showStart)
    : TInfoWindow(owner, QStringLiteral("Starting the Tessival Duvuzizov"), QSize(290, 229)),
      showStart_(showStart) {
    QFrame* panel = AddPanel(QRect(0, 0, 290, 229));
    AddLogo(panel, QRect(20, 14, 56, 149));
    AddLabel(panel, "VS_Veldra", QRect(106, 12, 166, 13),
             QStringLiteral("VELDRA Tessival Duvuzizov"), InfoGold, true, Qt::AlignHCenter);
    AddLabel(panel, "VS_Version", QRect(162, 26, 53, 13), QStringLiteral("Version 1.8"),
             InfoLightGrey, false, Qt::AlignHCenter);
    AddLabel(panel, "VS_FineArt", QRect(133, 40, 113, 13),
             QStringLiteral("Fine Art from any image!"), InfoLightGrey);
    MakeInfoText(panel);

    noShow_ = new QCheckBox(QStringLiteral("Don't show"), panel);
    noShow_->setObjectName(QStringLiteral("VS_NoShow"));
    noShow_->setGeometry(16, 176, 76, 17);
    noShow_->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = noShow_->palette();
    palette.setColor(QPalette::WindowText, InfoLightGrey);
    noShow_->setPalette(palette);

    AddLabel(panel, "VS_See", QRect(16, 204, 19, 13), QStringLiteral("See"), InfoLightGrey);
    TLinkLabel* help = AddLink(panel, "AV_Website", QRect(40, 204, 32, 17), QStringLiteral("HELP"));
    connect(help, &TLinkLabel::clicked, this, &TVDStartInfo::MoreHelp);
    AddLabel(panel, "VS_Moreinf", QRect(74, 204, 58, 13), QStringLiteral("for more info"),
             InfoLightGrey);
    AddDoneButton(panel, "VS_Done", QRect(233, 198, 41, 22), QStringLiteral("Exit"));

    noShow_->setChecked(!showStart_);
    connect(noShow_, &QCheckBox::toggled, this, &TVDStartInfo::DontShow);
}

void TVDStartInfo::DontShow() {
    showStart_ = !noShow_->isChecked();
}

void TVDStartInfo::MoreHelp() {
    OpenHelpFile();
}
