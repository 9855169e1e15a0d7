// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The quick-start window: the logo, the program's name and version, the most useful keys, a
// "Don't show" box and links to the help file. Shown modally after the title display and from
// Help > "Quick Start Info...".

#include "app/InfoWindow.h"

class QCheckBox;

class TVDStartInfo : public TInfoWindow {
    Q_OBJECT
public:
    // showStart is the main window's flag, which must outlive this window. "Don't show" starts
    // ticked exactly when the flag is false, and every change of the box writes the flag at once:
    // ticked means false.
    TVDStartInfo(QWidget* owner, bool& showStart);

private:
    void DontShow();
    void MoreHelp();

    bool& showStart_;
    QCheckBox* noShow_ = nullptr;
};
