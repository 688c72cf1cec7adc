/*
 * Checks the shared TextureCache with pictures named relative to the fixture's search path:
 * repeated loads, late decoding, removal, reloading and the premultiplied flag. Every test starts
 * with a PictureFixture, whose destructor removes all textures, so neither entries nor counts
 * carry over to the next test.
 */
#include <gtest/gtest.h>

#include "PictureFixtures.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

TEST(TextureCache, LoadsOnceWithTheFileSizeAndDecodesOnlyWhenAsked) {
    PictureFixture files;
    files.png("welcome/logo.png", 120, 80);
    auto& cache = TextureCache::shared();

    Texture* texture = cache.addImage("welcome/logo.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(120, 80));
    EXPECT_EQ(texture->getName(), "welcome/logo.png");
    EXPECT_EQ(cache.addImage("welcome/logo.png"), texture);
    EXPECT_EQ(cache.textureForKey("welcome/logo.png"), texture);
    // Has to come before the image() call below, which asks for the pixels.
    EXPECT_FALSE(texture->isDecoded());
    ASSERT_NE(texture->image(), nullptr);
    EXPECT_EQ(texture->image()->width(), 120);
}

TEST(TextureCache, MissingFilesAndUnknownRemovalsAreHarmless) {
    PictureFixture files;
    auto& cache = TextureCache::shared();
    {
        LogCapture log;
        EXPECT_EQ(cache.addImage("attackAnimation/x/x1.png"), nullptr);
        EXPECT_TRUE(log.contains("attackAnimation/x/x1.png"));
    }
    cache.removeTextureForKey("attackAnimation/x/x1.png");
    cache.removeTexture(nullptr);
    // The failed load must not leave an entry behind either.
    EXPECT_EQ(cache.count(), 0u);
}

TEST(TextureCache, RemovedTexturesStayValidForTheirHolders) {
    PictureFixture files;
    files.png("a.png", 4, 4);
    auto& cache = TextureCache::shared();
    RefPtr<Texture> held = cache.addImage("a.png");
    cache.removeTextureForKey("a.png");
    EXPECT_EQ(cache.textureForKey("a.png"), nullptr);
    EXPECT_EQ(held->getPixelsWide(), 4);
    // The held texture still occupies its memory, so a newly loaded one cannot happen to get the
    // same address.
    EXPECT_NE(cache.addImage("a.png"), held.get());
}

TEST(TextureCache, ReloadRereadsEveryFile) {
    PictureFixture files;
    files.png("a.png", 4, 4);
    auto& cache = TextureCache::shared();
    Texture* texture = cache.addImage("a.png");
    // Asks for the pixels now, so that isDecoded() being false at the end shows that the reload
    // dropped them.
    texture->image();
    // Overwrites the same file with another size; the pointer obtained before must then report 6 ×
    // 2.
    files.png("a.png", 6, 2);
    cache.reloadAllTextures();
    EXPECT_EQ(texture->getContentSize(), Size(6, 2));
    EXPECT_FALSE(texture->isDecoded());
}

TEST(TextureCache, PvrNamedTexturesGetThePremultipliedFlag) {
    PictureFixture files;
    files.png("skill/otherPvr/focus.pvr.ccz", 8, 8);  // our content is PNG under any name
    files.png("plain.png", 8, 8);
    auto& cache = TextureCache::shared();
    cache.setPVRImagesHavePremultipliedAlpha(true);
    EXPECT_TRUE(cache.addImage("skill/otherPvr/focus.pvr.ccz")->hasPremultipliedAlpha());
    EXPECT_FALSE(cache.addImage("plain.png")->hasPremultipliedAlpha());
    // The setting lives in the shared cache and the fixture does not put it back, so it is
    // switched off here for the tests that follow.
    cache.setPVRImagesHavePremultipliedAlpha(false);
}

}  // namespace
