// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line of text that works as a link: a pointing hand over it and a click signal; a screen
// reader knows it as a link named by its text.

#include <QLabel>

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& text, QWidget* parent);

signals:
    // The left button was pressed and released over the text.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
