// SPDX-License-Identifier: GPL-3.0-or-later
// The client area on its own, without a window: it paints whatever its owner's callback hands
// it, at its own device-pixel size.

#include "app/VeldraCanvas.h"
#include "support/PictureTools.h"

#include <QBackingStore>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

TEST(VeldraCanvas, ShowsThePictureItsCallbackPresentsAndBlackBeyondIt) {
    // Blue grows with x and green with y, up to 190 and 180, so no value overflows its byte and a
    // shifted picture shows other colours. The constant red keeps even pixel (0, 0) apart from
    // black.
    const auto picture = MakePicture(20, 10, [](int x, int y) {
        return Bgr{std::uint8_t(10 * x), std::uint8_t(20 * y), 200};
    });
    int paints = 0;
    // Declared before it is made because the callback captures it by reference and uses it only
    // once a paint comes.
    std::unique_ptr<VeldraCanvas> canvas;
    canvas = std::make_unique<VeldraCanvas>(nullptr, [&](QPainter& painter) {
        ++paints;
        canvas->Present(*picture, painter);
    });
    canvas->resize(40, 30);
    EXPECT_EQ(canvas->DeviceWidth(), 40);
    EXPECT_EQ(canvas->DeviceHeight(), 30);

    // Grabbing renders the canvas without showing it, which runs the callback.
    const QImage shown = canvas->grab().toImage();
    EXPECT_GE(paints, 1);
    ASSERT_EQ(shown.size(), QSize(40, 30));
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{19, 0}, std::pair{7, 9}}) {
        const Bgr p = PixelAt(*picture, x, y);
        EXPECT_EQ(shown.pixel(x, y), qRgb(p.r, p.g, p.b)) << x << "," << y;
    }
    // The first column and first row past the picture, then the canvas's far corner.
    for (const auto& [x, y] : {std::pair{20, 0}, std::pair{0, 10}, std::pair{39, 29}})
        EXPECT_EQ(shown.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
}

// On the window's own buffer the canvas writes the picture at its place in the window, and only
// inside the area being painted: a partial repaint leaves the rest of the canvas, and the window
// around it, as they were.
TEST(VeldraCanvas, PaintsTheWindowsBufferAtItsPlaceAndOnlyWhereAsked) {
    // Held by reference in the callback, so assigning a new picture below changes what the next
    // paint presents.
    auto picture = MakePicture(20, 10, [](int x, int y) {
        return Bgr{std::uint8_t(10 * x), std::uint8_t(20 * y), 200};
    });
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    window.setPalette(palette);
    window.resize(60, 50);
    // The window, as parent, deletes the canvas.
    VeldraCanvas* canvas = nullptr;
    canvas =
        new VeldraCanvas(&window, [&](QPainter& painter) { canvas->Present(*picture, painter); });
    // The canvas covers x 7 to 46 and y 5 to 34 of the window.
    canvas->setGeometry(7, 5, 40, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    canvas->repaint();

    // The pixels are read straight from the window's buffer, so its device type and format are
    // checked first.
    auto* buffer = static_cast<QImage*>(window.backingStore()->paintDevice());
    ASSERT_EQ(buffer->devType(), QInternal::Image);
    ASSERT_EQ(buffer->format(), QImage::Format_RGB32)
        << "the canvas would paint through the painter";
    const auto shown = [&](int x, int y) { return buffer->pixel(7 + x, 5 + y); };
    const auto rgb = [](Bgr p) { return qRgb(p.r, p.g, p.b); };
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{19, 0}, std::pair{7, 9}, std::pair{19, 9}})
        EXPECT_EQ(shown(x, y), rgb(PixelAt(*picture, x, y))) << x << "," << y;
    for (const auto& [x, y] : {std::pair{20, 0}, std::pair{0, 10}, std::pair{39, 29}})
        EXPECT_EQ(shown(x, y), qRgb(0, 0, 0)) << x << "," << y;
    // One pixel beyond each edge: left 7 - 1 = 6, top 5 - 1 = 4, right 7 + 40 = 47, bottom 5 + 30
    // = 35.
    for (const auto& [x, y] :
         {std::pair{6, 5}, std::pair{7, 4}, std::pair{47, 20}, std::pair{20, 35}})
        EXPECT_EQ(buffer->pixel(x, y), qRgb(1, 2, 3)) << "window at " << x << "," << y;

    // Bgr lists blue first, so this reads back as qRgb(7, 8, 9). The old picture's red is 200
    // throughout, so a pixel left alone cannot match it.
    picture = MakePicture(20, 10, [](int, int) { return Bgr{9, 8, 7}; });
    // Covers x 2 to 6 and y 3 to 6. The points checked outside it touch its edges yet lie within
    // the 20 by 10 picture, so only the clipping can keep the new colour from them.
    canvas->repaint(QRect(2, 3, 5, 4));
    for (const auto& [x, y] : {std::pair{2, 3}, std::pair{6, 6}})
        EXPECT_EQ(shown(x, y), qRgb(7, 8, 9)) << x << "," << y;
    for (const auto& [x, y] : {std::pair{1, 3}, std::pair{7, 3}, std::pair{2, 2}, std::pair{2, 7}})
        EXPECT_NE(shown(x, y), qRgb(7, 8, 9)) << "outside the repaint at " << x << "," << y;
}
