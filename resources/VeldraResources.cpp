// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/VeldraResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
void InitVeldraResources() {
    Q_INIT_RESOURCE(resources);
}
