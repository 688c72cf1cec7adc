/*
 * Checks how armature descriptions are registered, built into node trees and forgotten. Set-up
 * writes a small sprite sheet and a JSON description that names it; addArmatureFileInfo reads the
 * description and its sheet, after which Armature::create builds an instance by name. The data
 * manager is shared by the whole process, so it is purged before and after each test to keep one
 * test's registrations out of the next.
 */
#include <gtest/gtest.h>

#include "../core/EngineFixture.h"
#include "../textures/PictureFixtures.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/sprites/Sprite.h"

using namespace engine;

namespace {

class Armatures : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        manager().purge();
        pictures.sheet("attackAnimation/attack03/attack030.plist",
                       {{"attack030_01.png", "{{0,0},{32,32}}"}, {"attack030_02.png", "{{34,0},{32,32}}"}}, 68, 34);
        // The sheet is named relative to the description's own directory. The first key picks
        // display 1, the second picture, so a bone that simply took its first picture would fail
        // the test.
        pictures.write("attackAnimation/attack03/attack03.ExportJson", R"({
          "format": "gx-armature", "version": 1, "name": "attack03", "frameRate": 12,
          "sheets": ["attack030.plist"],
          "armatures": [{"name": "attack03", "bones": [
              {"name": "body", "parent": "", "x": 5, "y": 6, "displays": []},
              {"name": "effect", "parent": "body", "x": 0, "y": 0,
               "displays": ["attack030_01.png", "attack030_02.png"]}]}],
          "animations": [{"name": "attack03", "movements": [{"name": "play", "frames": 24, "loop": false,
              "bones": [{"name": "effect", "keys": [
                  {"frame": 0, "display": 1, "x": 3, "y": 4, "scaleX": 2, "scaleY": 2, "rotation": 0, "alpha": 1},
                  {"frame": 12, "display": 0, "x": 0, "y": 0, "scaleX": 1, "scaleY": 1, "rotation": 0, "alpha": 0.5}]}]}]}]
        })");
    }
    void TearDown() override {
        manager().purge();
        EngineTest::TearDown();
    }
    ArmatureDataManager& manager() { return ArmatureDataManager::shared(); }
    PictureFixture pictures;
};

TEST_F(Armatures, RegisterByFileCreateByNameAndShowTheFirstKey) {
    ASSERT_TRUE(manager().addArmatureFileInfo("attackAnimation/attack03/attack03.ExportJson"));
    // Registering the description also loads its sheet: the frame is in the cache before an
    // armature exists.
    EXPECT_NE(SpriteFrameCache::shared().spriteFrameByName("attack030_02.png"), nullptr);
    Armature* armature = Armature::create("attack03");
    ASSERT_NE(armature, nullptr);
    ASSERT_EQ(armature->getMovements().size(), 1u);
    EXPECT_EQ(armature->getMovements()[0].frames, 24);
    auto* effect = dynamic_cast<Sprite*>(armature->getBone("effect"));
    ASSERT_NE(effect, nullptr);
    // Display indexes count from 0, so display 1 of the effect bone is attack030_02.png.
    EXPECT_EQ(effect->imageName(), "attack030_02.png");
    EXPECT_EQ(effect->getParent(), armature->getBone("body"));
    // The position comes from the key at frame 0, not from the bone's own 0, 0. It is relative to
    // the parent bone, so body's 5, 6 is not added in.
    EXPECT_EQ(effect->getPosition(), Point(3, 4));
    EXPECT_EQ(armature->getBone("body")->getPosition(), Point(5, 6));
    EXPECT_FLOAT_EQ(effect->getScale(), 2);
    EXPECT_EQ(Armature::create("attack99"), nullptr);
}

TEST_F(Armatures, RemovalsOfUnknownNamesAreHarmlessAndPurgeForgetsAll) {
    manager().removeTextureData("attack07");
    manager().removeAnimationData("attack07");
    manager().removeArmatureData("attack07");
    // A file that does not exist and a file whose format is not the expected one both make
    // registration return false.
    EXPECT_FALSE(manager().addArmatureFileInfo("attackAnimation/attack07/attack07.ExportJson"));
    pictures.write("broken.ExportJson", R"({"format": "something else"})");
    EXPECT_FALSE(manager().addArmatureFileInfo("broken.ExportJson"));

    ASSERT_TRUE(manager().addArmatureFileInfo("attackAnimation/attack03/attack03.ExportJson"));
    // The kinds of data are removed separately. Dropping the texture data takes the sheet's frames
    // out of the cache, dropping the animation data leaves the armature data in place, and purge
    // clears what remains.
    manager().removeTextureData("attack03");
    EXPECT_EQ(SpriteFrameCache::shared().spriteFrameByName("attack030_01.png"), nullptr);
    manager().removeAnimationData("attack03");
    EXPECT_EQ(manager().getAnimationData("attack03"), nullptr);
    EXPECT_NE(manager().getArmatureData("attack03"), nullptr);
    manager().purge();
    EXPECT_EQ(manager().armatureCount(), 0u);
    EXPECT_EQ(Armature::create("attack03"), nullptr);
    // Registered again after a purge, the description is read anew.
    EXPECT_TRUE(manager().addArmatureFileInfo("attackAnimation/attack03/attack03.ExportJson"));
    EXPECT_NE(Armature::create("attack03"), nullptr);
}

}  // namespace
