// SPDX-License-Identifier: GPL-3.0-or-later
// Window tests run in-process on Qt's offscreen platform: no display is needed.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
