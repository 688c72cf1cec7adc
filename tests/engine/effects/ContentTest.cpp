// The widget kinds on the game's generated content: burst particles, attack armatures and the
// scalable pictures with the rectangles the screens give them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../core/EngineFixture.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"
#include "engine/textures/TextureCache.h"
#include "engine/widgets/Scale9Sprite.h"

using namespace engine;

namespace {

class WidgetContent : public enginetest::EngineTest {
protected:
    // A skip in SetUp leaves out the test body, but TearDown still runs, so machines without
    // generated content pass through the clean-up too.
    void SetUp() override {
        EngineTest::SetUp();
        const char* dir = std::getenv("GX_RESOURCE_DIR");
        if (!dir || !FileUtils::shared().isDirectoryExist(std::string(dir) + "/unv")) GTEST_SKIP() << "no generated content";
        FileUtils::shared().setSearchPaths({dir});
    }
    // The managers are shared by the whole process. They are emptied here so that no armature,
    // frame, texture or search path reaches the next test.
    void TearDown() override {
        ArmatureDataManager::shared().purge();
        SpriteFrameCache::shared().removeAllSpriteFrames();
        TextureCache::shared().removeAllTextures();
        FileUtils::shared().setSearchPaths({});
        EngineTest::TearDown();
    }
};

TEST_F(WidgetContent, BurstParticlesEmitAndEnd) {
    Scene* scene = runScene();
    ParticleSystem* burst = ParticleSystem::create("unv/particle_1.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_NE(burst->getTexture(), nullptr);
    EXPECT_GT(burst->getEmissionRate(), 0);
    scene->addChild(burst, 11, 20);
    // Looks while the burst is still emitting; the 3 seconds after it must outlast both the
    // emission and the last particle's life.
    director->runFor(0.3);
    EXPECT_GT(burst->getParticleCount(), 0u);
    director->runFor(3);
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(burst->getParticleCount(), 0u);
}

TEST_F(WidgetContent, AttackArmaturesRegisterAndShowTheirPictures) {
    auto& manager = ArmatureDataManager::shared();
    ASSERT_TRUE(manager.addArmatureFileInfo("attackAnimation/attack03/attack03.ExportJson"));
    Armature* armature = Armature::create("attack03");
    ASSERT_NE(armature, nullptr);
    EXPECT_FALSE(armature->getMovements().empty());
    ASSERT_FALSE(armature->getChildren().empty());
    // A width above 0 shows that the first bone's picture was found, and not just the armature's
    // data.
    EXPECT_GT(armature->getChildren().front()->getContentSize().width, 0);
    manager.removeTextureData("attack03");
    manager.removeAnimationData("attack03");
    manager.purge();
}

TEST_F(WidgetContent, ScalablePicturesTakeTheRectanglesTheScreensGive) {
    // The settings screen's input background: frame (0, 0, 470, 70), stretchable (10, 6, 400, 40).
    Scale9Sprite* input = Scale9Sprite::create("homeImage/input_bg.png", Rect(0, 0, 470, 70), Rect(10, 6, 400, 40));
    ASSERT_NE(input, nullptr);
    // The fixed edges take 10 + 60 across and 6 + 24 down, which leaves a middle of 310 by 30. No
    // slice shrinks to nothing, so all nine remain.
    input->setPreferredSize({380, 60});
    EXPECT_EQ(input->slices().size(), 9u);
    EXPECT_EQ(input->getContentSize(), Size(380, 60));
}

}  // namespace
