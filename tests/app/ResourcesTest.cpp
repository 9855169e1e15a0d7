// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/VeldraResources.h"

#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct PictureCase {
    const char* path;
    const char* format;
    int width, height;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its path instead
// of dumping the struct's raw bytes.
void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.path;
}

class ResourcePicture : public testing::TestWithParam<PictureCase> {};

// The resources are registered before the reader looks up the path. The format comes from the
// reader itself, so a picture stored in another format fails even when its size matches.
TEST_P(ResourcePicture, DecodesWithItsFormatAndSize) {
    const PictureCase& c = GetParam();
    InitVeldraResources();
    QImageReader reader(QString::fromLatin1(c.path));
    EXPECT_EQ(reader.format(), QByteArray(c.format));
    const QImage image = reader.read();
    // A null image has no size worth comparing, so the test stops here with the reader's own error
    // text.
    ASSERT_FALSE(image.isNull()) << c.path << ": " << reader.errorString().toStdString();
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ResourcePicture,
                         testing::Values(PictureCase{TitleResource, "jpeg", 1024, 768},
                                         PictureCase{SealResource, "jpeg", 31, 82},
                                         PictureCase{LogoResource, "bmp", 56, 149}),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             // Parameter names must be unique and hold only letters, digits and
                             // underscores, so the colon and slash have to go.
                             return std::string(info.param.path + 2); // past ":/"
                         });

TEST(ResourcePictures, LogoHasEightBitsPerPixelOnABlackGround) {
    InitVeldraResources();
    const QImage logo(QString::fromLatin1(LogoResource));
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.format(), QImage::Format_Indexed8);
    EXPECT_LE(logo.colorCount(), 256);
    // The windows behind the logo are black; its corners must be too.
    EXPECT_EQ(logo.pixel(0, 0), qRgb(0, 0, 0));
    // The last pixel of the 56 by 149 logo, since coordinates count from zero.
    EXPECT_EQ(logo.pixel(55, 148), qRgb(0, 0, 0));
}

} // namespace
