/*
 * Checks how pictures held in memory are recognised and decoded. Each test writes its files
 * through PictureFixture, reads them back as strings and passes the bytes to Image::readInfo or
 * Image::decode together with a name. PNG pixels must match exactly, JPEG pixels only nearly, and
 * unusable input must give no image and a log line with the name.
 */
#include <gtest/gtest.h>

#include "PictureFixtures.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

std::string bytesOf(const std::string& path) { return FileUtils::shared().getStringFromFile(path); }

TEST(Image, PngHeaderAndPixels) {
    PictureFixture files;
    const std::string bytes = bytesOf(files.png("a.png", 33, 17));

    auto info = Image::readInfo(bytes, "a.png");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, ImageFormat::Png);
    EXPECT_EQ(info->width, 33);
    EXPECT_EQ(info->height, 17);
    EXPECT_TRUE(info->hasAlpha);

    auto image = Image::decode(bytes, "a.png");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixels().size(), 33u * 17u * 4u);
    // Rows run top to bottom as stored: pixel (x=5, y=9) holds (5, 9, 7, 255).
    const uint8_t* p = &image->pixels()[(9 * 33 + 5) * 4];
    EXPECT_EQ(p[0], 5);
    EXPECT_EQ(p[1], 9);
    EXPECT_EQ(p[2], 7);
    EXPECT_EQ(p[3], 255);
}

TEST(Image, JpegHeaderAndPixels) {
    PictureFixture files;
    const std::string bytes = bytesOf(files.jpeg("bg.jpg", 40, 24));

    auto info = Image::readInfo(bytes, "bg.jpg");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, ImageFormat::Jpeg);
    EXPECT_EQ(info->width, 40);
    EXPECT_EQ(info->height, 24);

    auto image = Image::decode(bytes, "bg.jpg");
    ASSERT_TRUE(image);
    // Pixel (10, 10) starts at byte (10 * 40 + 10) * 4 = 1640. The fixture paints 128 grey, but
    // JPEG is lossy, so a difference of 2 is allowed; JPEG stores no alpha, so the decoder has to
    // supply the 255.
    const uint8_t* p = &image->pixels()[(10 * 40 + 10) * 4];
    EXPECT_NEAR(p[0], 128, 2);
    EXPECT_EQ(p[3], 255);
}

// The format is told by the signature; damaged files are refused with a line naming them.
TEST(Image, DamagedOrForeignBytesAreRefused) {
    PictureFixture files;
    const std::string png = bytesOf(files.png("a.png", 8, 8));
    const std::string jpg = bytesOf(files.jpeg("b.jpg", 8, 8));
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"text", "hello, not a picture"},
        {"empty", ""},
        {"png header only", png.substr(0, 12)},
        {"truncated png", png.substr(0, png.size() / 2)},
        {"truncated jpeg", jpg.substr(0, 40)},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that a line logged for an earlier one cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_FALSE(Image::decode(c.bytes, "broken.png")) << c.what;
        EXPECT_TRUE(log.contains("broken.png")) << c.what;
    }
}

}  // namespace
