// SPDX-License-Identifier: GPL-3.0-or-later
// The client area on its own, without a window: it paints whatever its owner's callback hands
// it, at its own device-pixel size.

#include "VeldraCanvas.h"
#include "PictureTools.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

TEST(VeldraCanvas, ShowsThePictureItsCallbackPresentsAndBlackBeyondIt) {
    const auto picture = MakePicture(20, 10, [](int x, int y) {
        return Bgr{std::uint8_t(10 * x), std::uint8_t(20 * y), 200};
    });
    int paints = 0;
    std::unique_ptr<VeldraCanvas> canvas;
    canvas = std::make_unique<VeldraCanvas>(nullptr, [&](QPainter& painter) {
        ++paints;
        canvas->Present(*picture, painter);
    });
    canvas->resize(40, 30);
    EXPECT_EQ(canvas->DeviceWidth(), 40);
    EXPECT_EQ(canvas->DeviceHeight(), 30);

    const QImage shown = canvas->grab().toImage();
    EXPECT_GE(paints, 1);
    ASSERT_EQ(shown.size(), QSize(40, 30));
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{19, 0}, std::pair{7, 9}}) {
        const Bgr p = PixelAt(*picture, x, y);
        EXPECT_EQ(shown.pixel(x, y), qRgb(p.r, p.g, p.b)) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{20, 0}, std::pair{0, 10}, std::pair{39, 29}})
        EXPECT_EQ(shown.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}
