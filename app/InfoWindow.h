// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two small information windows (quick start and About) have in common: a black
// fixed-size tool window without a close box, centred on the screen, that closes with the result
// OK when Enter or Esc is released, and builders for their gold and grey controls.

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>

#include <string>

class QFrame;
class QLabel;
class QToolButton;
class TLinkLabel;

inline const QColor InfoGold{249, 207, 120};
inline const QColor InfoLightGrey{170, 170, 170};
inline const QColor InfoGrey{128, 128, 128};

// The windows' 11-pixel sans-serif font. DejaVu Sans is narrowed to the widths of the classic
// dialog font the layout was drawn for, so every text fits the box it was given.
QFont InfoFont(bool bold = false, bool underline = false);

// The file:// address of Includes/help.html beside the program, the product's own pages.
std::string HelpPageUrl();
// Opens Includes/help.html beside the program with the desktop's default program, named by its
// path or, byAddress, by its file:// address. When the page is missing, or no program could be
// started for it, a message box says so.
void OpenHelpFile(bool byAddress = false);

class TInfoWindow : public QDialog {
    Q_OBJECT
public:
    // Closes the window with the result OK.
    void OKDone();

protected:
    // The controls take clientSize; the window is wider where the caption needs it.
    TInfoWindow(QWidget* owner, const QString& caption, QSize clientSize);

    // Releasing Enter (either key) or Esc closes the window; other keys do nothing.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool closePressed = false; // Enter or Esc went down while this window had the keys

    // The builders place each control at its fixed place inside parent (a place in the window
    // itself counts from the controls' left edge) and name it.
    QFrame* AddPanel(const QRect& place);
    QLabel* AddLabel(QWidget* parent, const char* name, const QRect& place, const QString& text,
                     const QColor& colour, bool bold = false, Qt::Alignment align = Qt::AlignLeft);
    // The logo picture, stretched to place.
    QLabel* AddLogo(QWidget* parent, const QRect& place);
    // Gold underlined text with the hint "Click to visit out site!".
    TLinkLabel* AddLink(QWidget* parent, const char* name, const QRect& place, const QString& text);
    // A flat button with a bold underlined gold caption that closes the window.
    QToolButton* AddDoneButton(QWidget* parent, const char* name, const QRect& place,
                               const QString& caption);

private:
    QRect Placed(const QWidget* parent, const QRect& place) const;

    int contentLeft_ = 0; // where the controls' area starts in a window widened for its caption
};
