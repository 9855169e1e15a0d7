// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About window: the logo, the program's name, version and licence, and its web site.

#include "app/InfoWindow.h"

class TAboutVeldra : public TInfoWindow {
    Q_OBJECT
public:
    explicit TAboutVeldra(QWidget* owner);

private:
    void WebsiteClick();
};
