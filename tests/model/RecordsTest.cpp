/*
 * Pins down the ownership rules of the model records: what a setter retains and releases, what a
 * new record holds, and when an attack animation frees its sheets, textures and armature data. The
 * animation tests install a recording manager, so the order of the calls made on it can be
 * compared as a list of strings. Objects come out of create with a reference held by the
 * autorelease pool. Tests about a last release therefore drain the pool first, which leaves the
 * RefPtr as sole owner, and then assign nullptr.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Model/Card.h"
#include "Model/Team.h"
#include "ModelTestSupport.h"
#include "../engine/textures/PictureFixtures.h"
#include "engine/base/Log.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace {

using ModelRecords = ModelTest;

TEST_F(ModelRecords, ObjectSettersRetainTheNewReleaseTheOldAndIgnoreTheSame) {
    engine::RefPtr<engine::String> first = engine::String::create("a");
    engine::RefPtr<engine::String> second = engine::String::create("b");
    engine::RefPtr<Card> card = Card::create();
    // Drops the references the pool held since create, so each object is down to its RefPtr and
    // the counts below are exact: 1 for the test, 2 once the card holds the string too.
    engine::AutoreleasePool::framePool().drain();
    ASSERT_EQ(first->getReferenceCount(), 1u);

    card->setName(first);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    // A setter that released before it compared or retained could free a string whose only owner
    // is the card.
    card->setName(first);
    EXPECT_EQ(first->getReferenceCount(), 2u) << "the same value again changes nothing";
    card->setName(second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    card = nullptr;  // the record goes, and releases what it held
    EXPECT_EQ(second->getReferenceCount(), 1u);
}

// The raw pointers stay valid without a RefPtr because nothing drains the pool until TearDown.
TEST_F(ModelRecords, NewRecordsHoldZerosAndNone) {
    Team* team = Team::create();
    EXPECT_EQ(team->getAtkMax(), 0);
    EXPECT_EQ(team->getName(), nullptr);
    EXPECT_EQ(team->getEquip1(), nullptr);
    Equip* equip = Equip::create();
    EXPECT_FALSE(equip->getSelected());
    EXPECT_EQ(static_cast<int>(equip->getType()), 0);
    equip->setSelected(true);
    EXPECT_TRUE(equip->getSelected());
}

// Records what the attack animation asks of the armature manager.
class RecordingArmatureManager : public AttackArmatureManager {
public:
    // Each override only notes its call, with a prefix that tells the kinds apart, so no animation
    // file has to exist on disk.
    void addArmatureFileInfo(const std::string& path) override { calls.push_back("add " + path); }
    engine::Node* createArmature(const std::string& name) override {
        calls.push_back("create " + name);
        return engine::Node::create();  // stands in for the skeletal animation node
    }
    void removeTextureData(const std::string& name) override { calls.push_back("textureData " + name); }
    void removeAnimationData(const std::string& name) override { calls.push_back("animationData " + name); }
    void purge() override { calls.push_back("purge"); }

    std::vector<std::string> calls;
};

class ModelAttackAnimations : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        installAttackArmatureManager(&armatures);
    }
    // The base goes first because it drains the pool: animations that die there still report to
    // this recorder. The manager is then uninstalled before the fixture destroys the armatures
    // member, which would otherwise leave a dangling pointer behind.
    void TearDown() override {
        ModelTest::TearDown();
        installAttackArmatureManager(nullptr);
    }
    RecordingArmatureManager armatures;
};

TEST_F(ModelAttackAnimations, AnswerPerTypeWithSheetsScaleAndAnchor) {
    // Sheet counts indexed by type, so type 5 has 7 sheets. The loop also tries -1, which must
    // answer 1 and is kept from indexing the array.
    const int sheets[] = {4, 3, 3, 1, 2, 7, 2, 2, 1, 1};
    for (int type = -1; type < 10; ++type) {
        SCOPED_TRACE(type);
        AttackAnimation* animation = AttackAnimation::createWith(type, "attack");
        EXPECT_EQ(animation->getImageCount(), type < 0 ? 1 : sheets[type]);
        EXPECT_FLOAT_EQ(animation->scale(), type == 1 ? 2.0f : type == 2 ? 1.4f : 1.8f);
        // The flag chooses the side: true asks for the attacker's anchor, false for the target's.
        // Only type 1 differs from the common pair.
        const engine::Point attacker = animation->geAnchorPoint(true);
        const engine::Point target = animation->geAnchorPoint(false);
        EXPECT_EQ(attacker, type == 1 ? engine::Point(0, 0.5f) : engine::Point(0.5f, 0.5f));
        EXPECT_EQ(target, type == 1 ? engine::Point(0.3f, 0.5f) : engine::Point(0.35f, 0.5f));
    }
}

TEST_F(ModelAttackAnimations, LoadAndCreateGoThroughTheArmatureManager) {
    engine::LogCapture log;
    AttackAnimation* animation = AttackAnimation::createWith(4, "attack04");
    animation->loadArmatureData();
    EXPECT_NE(animation->getArmature(), nullptr);
    // The path repeats the name as folder and as file, and the armature is then created under the
    // bare name.
    EXPECT_EQ(armatures.calls, (std::vector<std::string>{"add attackAnimation/attack04/attack04.ExportJson",
                                                         "create attack04"}));
    EXPECT_TRUE(log.contains("loadArmatureData filepath:attackAnimation/attack04/attack04.ExportJson"));
    EXPECT_TRUE(log.contains("getArmature:attack04"));

    // The same animation object now answers differently, so getArmature has to ask whichever
    // manager is installed at the time of the call.
    installAttackArmatureManager(nullptr);
    EXPECT_EQ(animation->getArmature(), nullptr) << "the engine's manager has nothing registered";
}

TEST_F(ModelAttackAnimations, TheLastReleaseFreesItsSheetsTexturesAndData) {
    PictureFixture files;
    // A sheet is named by the animation's name plus its index: attack040 and attack041 are sheets
    // 0 and 1 of attack04. Type 4 has 2 sheets, so both must go, while attack03's stays.
    const char* sheets[] = {"attackAnimation/attack04/attack040.plist", "attackAnimation/attack04/attack041.plist",
                            "attackAnimation/attack03/attack030.plist"};
    const char* frameNames[] = {"attack04_a.png", "attack04_b.png", "attack03_a.png"};
    auto& frames = engine::SpriteFrameCache::shared();
    auto& textures = engine::TextureCache::shared();
    for (int i = 0; i < 3; ++i) {
        files.sheet(sheets[i], {{frameNames[i], "{{0,0},{4,4}}"}}, 4, 4);
        ASSERT_TRUE(frames.addSpriteFramesWithFile(sheets[i]));
    }
    ASSERT_EQ(textures.count(), 3u);

    engine::RefPtr<AttackAnimation> animation = AttackAnimation::createWith(4, "attack04");
    // Without this drain the pool would still hold the animation and the next line would free
    // nothing.
    engine::AutoreleasePool::framePool().drain();
    animation = nullptr;

    EXPECT_EQ(frames.spriteFrameByName("attack04_a.png"), nullptr);
    EXPECT_EQ(frames.spriteFrameByName("attack04_b.png"), nullptr);
    EXPECT_NE(frames.spriteFrameByName("attack03_a.png"), nullptr) << "other animations keep theirs";
    EXPECT_EQ(textures.count(), 1u);
    EXPECT_NE(textures.textureForKey("attackAnimation/attack03/attack030.png"), nullptr);
    // The purge comes although attack03's sheet is still loaded, since what counts is whether an
    // animation is alive, and none was created for attack03.
    EXPECT_EQ(armatures.calls,
              (std::vector<std::string>{"textureData attack04", "animationData attack04", "purge"}));
}

TEST_F(ModelAttackAnimations, AnAnimationSharedByRecordsStaysUntilTheLastOfThemGoes) {
    PictureFixture files;
    auto& frames = engine::SpriteFrameCache::shared();
    files.sheet("attackAnimation/attack04/attack040.plist", {{"attack04_a.png", "{{0,0},{4,4}}"}}, 4, 4);
    files.sheet("attackAnimation/attack03/attack030.plist", {{"attack03_a.png", "{{0,0},{4,4}}"}}, 4, 4);
    ASSERT_TRUE(frames.addSpriteFramesWithFile("attackAnimation/attack04/attack040.plist"));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("attackAnimation/attack03/attack030.plist"));

    // The same card in a bag list and in a fight, and another card still on show.
    engine::RefPtr<AttackAnimation> inList = AttackAnimation::createWith(4, "attack04");
    engine::RefPtr<AttackAnimation> inFight = AttackAnimation::createWith(4, "attack04");
    engine::RefPtr<AttackAnimation> other = AttackAnimation::createWith(3, "attack03");
    engine::AutoreleasePool::framePool().drain();

    // The explicit call and the release that follows may give up one use between them, not two.
    // Counted twice, the two uses of attack04 would be gone here and the fight would lose its
    // frames.
    inList->destoryArmature();
    inList = nullptr;
    EXPECT_NE(frames.spriteFrameByName("attack04_a.png"), nullptr) << "the fight still uses it";
    EXPECT_TRUE(armatures.calls.empty());

    inFight = nullptr;
    EXPECT_EQ(frames.spriteFrameByName("attack04_a.png"), nullptr);
    EXPECT_NE(frames.spriteFrameByName("attack03_a.png"), nullptr);
    EXPECT_EQ(armatures.calls, (std::vector<std::string>{"textureData attack04", "animationData attack04"}))
        << "no purge while attack03 is in use";
    // With attack03 gone no animation is left, so the purge held back above now ends the list.
    other = nullptr;
    EXPECT_EQ(armatures.calls.back(), "purge");
}

}  // namespace
