// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures and a stencil loader shared by the strategy tests.

#include "strategies/CTStrategy.h"
#include "support/PictureTools.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// A colour that names its position, so a test can tell where a pixel came from.
inline Bgr Code(int x, int y) {
    return {std::uint8_t(x & 0xFF), std::uint8_t(y & 0xFF),
            std::uint8_t(0x80 | ((x >> 8) << 3) | (y >> 8))};
}
inline std::unique_ptr<TImageDef> CodedPicture(int width, int height) {
    return MakePicture(width, height, Code);
}
inline std::unique_ptr<TImageDef> FilledPicture(int width, int height, Bgr colour) {
    return MakePicture(width, height, [colour](int, int) { return colour; });
}

// The result of strategy on source, drawn into a new target of the source's size, with the
// whole picture as picture rectangle and client rectangle.
std::unique_ptr<TImageDef> ApplyTo(CTStrategy& strategy, const TImageDef& source);

// The standard input: 88 × 60 with the picture in StandardRect and black margins beside it,
// as right after opening a picture narrower than the window.
constexpr TRect StandardRect{6, 0, 82, 60};
constexpr TRect StandardClient{0, 0, 88, 60};
std::unique_ptr<TImageDef> StandardPicture();
// A second picture of the same size: rings.
std::unique_ptr<TImageDef> RingsPicture();
// Stencils: bright discs and a bar on dark, large enough to be cut (130 × 96) or small enough
// to be stretched (30 × 22).
std::unique_ptr<TImageDef> LargeStencil();
std::unique_ptr<TImageDef> SmallStencil();

// Serves pictures made in memory by file name and counts the loads. A name without a maker
// behaves like a file that does not exist; a 1 × 1 picture stands for a file that could not be
// decoded and is handed back with a false result, as the image library does.
class MemoryPictures {
public:
    using Maker = std::function<std::unique_ptr<TImageDef>()>;
    void Add(const std::string& name, Maker maker) { makers_[name] = std::move(maker); }
    void Remove(const std::string& name) { makers_.erase(name); }
    PictureLoader Loader();
    int loads = 0;

private:
    std::map<std::string, Maker> makers_;
};
