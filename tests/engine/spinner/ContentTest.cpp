// The visual kinds on the game's generated content: the spinner's sheet and the digit strips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../core/EngineFixture.h"
#include "engine/label/Label.h"
#include "engine/spinner/ActivityIndicator.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"
#include "engine/textures/TextureCache.h"

using namespace engine;

namespace {

// GTEST_SKIP returns from SetUp, so the search path is set only when the directory is there. gtest
// then leaves out the test body but still runs TearDown, which empties both shared caches and the
// search paths so that no generated picture reaches a later test.
class GeneratedContent : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* dir = std::getenv("GX_RESOURCE_DIR");
        // The null check has to come first: building a std::string from a null pointer is
        // undefined.
        if (!dir || !FileUtils::shared().isDirectoryExist(std::string(dir) + "/activity")) GTEST_SKIP() << "no generated content";
        FileUtils::shared().setSearchPaths({dir});
    }
    void TearDown() override {
        SpriteFrameCache::shared().removeAllSpriteFrames();
        TextureCache::shared().removeAllTextures();
        FileUtils::shared().setSearchPaths({});
        EngineTest::TearDown();
    }
};

TEST_F(GeneratedContent, TheSpinnerRunsOnItsSheet) {
    Scene* scene = runScene();
    ActivityIndicator* spinner = ActivityIndicator::create();
    ASSERT_NE(spinner, nullptr);
    scene->addChild(spinner);
    // The test loads no sheet itself, so the names resolve only if the sheet is in the cache by
    // the time create returns.
    for (int i = 1; i <= ActivityIndicator::kFrames; ++i)
        EXPECT_NE(SpriteFrameCache::shared().spriteFrameByName("loading_" + std::to_string(i) + ".png"), nullptr) << i;
    spinner->startAnimating();
    // At 0.1 s a frame, 1.15 s is the middle of the twelfth slot (1.1 to 1.2 s), so small rounding
    // errors cannot change the frame.
    director->runFor(1.15);
    EXPECT_EQ(spinner->getSprite()->imageName(), "loading_12.png");
    EXPECT_GT(spinner->getSprite()->getContentSize().width, 0);
}

TEST_F(GeneratedContent, DigitStripsHaveGlyphsForTheDigitsAndTheColon) {
    struct Strip {
        const char* file;
        int w, h;
    } strips[] = {{"numeric/numeric_1.png", 16, 22}, {"numeric/numeric_2.png", 19, 22},
                  {"numeric/numeric_3.png", 22, 26}, {"numeric/numeric_4.png", 32, 48},
                  {"numeric/numeric_5.png", 48, 66}, {"numeric/fight_final.png", 40, 56},
                  {"numeric/ranknum_1.png", 48, 64}, {"numeric/ranknum_2.png", 48, 64},
                  {"numeric/ranknum_3.png", 48, 64}, {"numeric/ranknum_4.png", 40, 54}};
    for (const auto& s : strips) {
        LabelAtlas* label = LabelAtlas::create("0123456789:", s.file, s.w, s.h, '0');
        ASSERT_NE(label, nullptr) << s.file;
        // Eleven characters of 16 × 22 make a label of 176 × 22. The colon follows '9' in ASCII,
        // so counting from '0' puts it in the eleventh cell.
        EXPECT_EQ(label->getContentSize(), Size(11.f * float(s.w), float(s.h))) << s.file;
        EXPECT_TRUE(label->glyphRect('9')) << s.file;
    }
    // A strip of a single cell: the start character is the whole text, so the label is exactly one
    // cell in size.
    LabelAtlas* norank = LabelAtlas::create("0", "homeImage/jjc_ico_norank.png", 128, 46, '0');
    ASSERT_NE(norank, nullptr);
    EXPECT_EQ(norank->getContentSize(), Size(128, 46));
}

}  // namespace
