// SPDX-License-Identifier: GPL-3.0-or-later
#include "StrategyFixtures.h"

#include <cmath>

// Supplies the strategy tests with pictures computed from pixel coordinates and with a loader that
// serves them from memory, so no image files are needed. The pictures depend on nothing but x and
// y and are the same in every run, which the recorded results rely on: changing a formula here
// invalidates them.
std::unique_ptr<TImageDef> ApplyTo(CTStrategy& strategy, const TImageDef& source) {
    auto target = std::make_unique<TImageDef>();
    target->SetSize(source.Width, source.Height);
    const TRect client{0, 0, source.Width, source.Height};
    strategy.Apply(source, *target, client, client);
    return target;
}

std::unique_ptr<TImageDef> StandardPicture() {
    return MakePicture(88, 60, [](int x, int y) -> Bgr {
        if (x < StandardRect.left || x >= StandardRect.right) return {0, 0, 0};
        const int u = x - StandardRect.left;
        // u runs from 0 to 75 and y to 59, so the channels stay within 60 to 217 and fit in a
        // byte.
        Bgr c{std::uint8_t(210 - 2 * u), std::uint8_t(40 + 3 * y), std::uint8_t(60 + 2 * u)};
        if (((x + y) / 6) % 2 == 0) c = {std::uint8_t(c.b / 2), std::uint8_t(c.g / 2), c.r};
        const int dx = x - 44, dy = y - 30;
        if (dx * dx + dy * dy < 144) c = {240, 235, 230};
        // The small disc must come after the large one, which would otherwise paint over it.
        if (dx * dx + dy * dy < 25) c = {20, 20, 200};
        return c;
    });
}

std::unique_ptr<TImageDef> RingsPicture() {
    return MakePicture(88, 60, [](int x, int y) -> Bgr {
        const int ring = int(std::sqrt(double((x - 30) * (x - 30) + (y - 25) * (y - 25)))) / 5;
        return ring % 2 ? Bgr{180, 40, 200} : Bgr{30, 200, 60};
    });
}

namespace {

Bgr StencilPixel(int x, int y, int discX, int discY, int radius) {
    const int dx = x - discX, dy = y - discY;
    // Besides the disc, four rows in every twenty are bright: 0 to 3, 20 to 23 and so on.
    const bool bright = dx * dx + dy * dy < radius * radius || (y / 4) % 5 == 0;
    return bright ? Bgr{230, 220, 210} : Bgr{12, 15, 10};
}

} // namespace

std::unique_ptr<TImageDef> LargeStencil() {
    return MakePicture(130, 96, [](int x, int y) {
        return x % 40 < 20 ? StencilPixel(x, y, 50, 40, 22) : StencilPixel(x, y, 90, 60, 30);
    });
}

std::unique_ptr<TImageDef> SmallStencil() {
    return MakePicture(30, 22, [](int x, int y) { return StencilPixel(x, y, 12, 10, 7); });
}

PictureLoader MemoryPictures::Loader() {
    // The loader refers to this object, which must outlive it.
    return [this](const std::string& fileName) -> std::unique_ptr<TImageDef> {
        // Counted before the lookup, so failed loads count too.
        ++loads;
        const auto it = makers_.find(fileName);
        if (it == makers_.end()) return nullptr;
        std::unique_ptr<TImageDef> image = it->second();
        if (image->Width <= 1) return nullptr;
        return image;
    };
}
