// SPDX-License-Identifier: GPL-3.0-or-later
#include "CodecTestTools.h"

#include <algorithm>

std::unique_ptr<TImageDef> GradientPicture(int width, int height) {
    return MakePicture(width, height, [&](int x, int y) {
        return Bgr{std::uint8_t(255 * x / std::max(1, width - 1)),
                   std::uint8_t(255 * y / std::max(1, height - 1)),
                   std::uint8_t(128 + 64 * (x + y) / std::max(1, width + height))};
    });
}

std::unique_ptr<TImageDef> NoisePicture(int width, int height) {
    std::uint32_t state = 2024;
    auto next = [&state] {
        return state = state * 1664525u + 1013904223u, std::uint8_t(state >> 24);
    };
    return MakePicture(width, height, [&](int, int) { return Bgr{next(), next(), next()}; });
}

void CodecTest::ExpectEveryReaderRefuses(const std::vector<RefusedFile>& files,
                                         const std::string& fileName,
                                         const std::vector<PictureReader>& readers) {
    const std::string path = File(fileName);
    for (const RefusedFile& c : files) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        WriteFileBytes(path, c.content);
        auto image = NewPicture();
        for (const PictureReader& read : readers)
            EXPECT_FALSE(read(path, image.get()));
        if (*c.message)
            EXPECT_EQ(messages.shown, std::vector<std::string>(readers.size(), c.message));
        else
            EXPECT_TRUE(messages.shown.empty());
        if (c.unsized) {
            EXPECT_EQ(image->Width, 1);
        }
    }
}
