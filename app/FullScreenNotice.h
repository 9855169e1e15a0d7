// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notice shown while a picture opens in full screen: a small black panel that says the right
// mouse button brings the menu, shown for as long as the window holds.

#include <QFrame>

#include <functional>

class FullScreenNotice : public QFrame {
    Q_OBJECT
public:
    explicit FullScreenNotice(QWidget* parent);

    // Shows the notice, painted at once, while hold runs, and hides it again.
    void ShowDuring(const std::function<void()>& hold);
};
