// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's style, with the menus' mnemonics underlined only while Alt is held: the menus
// look as they always did, and Alt shows which letter opens or picks what. The dialogs' own
// mnemonics stay as the style draws them.

#include <QProxyStyle>

class MnemonicStyle final : public QProxyStyle {
public:
    MnemonicStyle();

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    void ShowUnderlines(bool shown);

    bool altHeld_ = false;
};
