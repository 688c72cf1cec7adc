// The line-up row: the hero card with its invisible button, the armour and stone slots in the
// top-right corner, the three bars, the bond row and the skill lines, and the taps that reach
// the delegate (or do not, when the buttons are disabled).
#include "Card/GXZhengrCell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Card/GXCardBt.h"
#include "Framework/GXTableCellDelegate.h"
#include "Model/BroadCastInfo.h"
#include "Model/Skill.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"
#include "engine/textures/TextureCache.h"

namespace {

using engine::Point;

// Keeps every report in order of arrival as a pair of cell and index, so a test can check who
// reported, what was reported and in which order. The count also shows when a tap was swallowed.
class RecordingDelegate : public GXTableCellDelegate {
public:
    void selectedsubLayerWithCell(GXBaseTableViewCell* cell, int index) override {
        taps.emplace_back(cell, index);
    }
    std::vector<std::pair<GXBaseTableViewCell*, int>> taps;
};

class LineupRowCellTest : public ::testing::Test {
protected:
    // The null check comes first, so is_directory is not asked about an unset variable. If the
    // assertion fails, googletest skips the test body but still calls TearDown.
    void SetUp() override {
        const char* content = std::getenv("GX_RESOURCE_DIR");
        ASSERT_TRUE(content && std::filesystem::is_directory(content));
        engine::FileUtils::resetForTests((std::filesystem::temp_directory_path() / "gx-row-cell").string());
        engine::FileUtils::shared().addSearchPath(content);
        engine::Director::getInstance()->reset();
    }
    void TearDown() override {
        // The fixture gives up its own reference before the director is reset and the caches are
        // emptied. The pool is drained last, so whatever the steps before it leave there goes too.
        scene = nullptr;
        engine::Director::getInstance()->reset();
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        engine::TextureCache::shared().removeAllTextures();
        engine::AutoreleasePool::framePool().drain();
    }

    // The 600 by 230 size is the source of figures the layout test expects: the background's
    // centre at (300, 115) and its vertical scale of 230 over the image height. Change them
    // together.
    GXZhengrCell* makeCell() {
        GXZhengrCell* cell = GXZhengrCell::create();
        cell->setContentSize({600, 230});
        cell->initSubLayer();
        cell->setCellDelegate(&delegate);
        return cell;
    }
    // The fixture's reference keeps the scene, and with it the node, for the rest of the test. The
    // tick runs a frame with no time passing.
    void showOnStage(engine::Node* node) {
        scene = engine::Scene::create();
        scene->addChild(node);
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->tick(0);
    }
    // Takes the middle of the node in its own coordinates and converts it to world space, so the
    // scale and anchor of the node and its parents are accounted for. The card at scale 0.6 is
    // therefore still hit in its middle.
    static void tap(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        engine::TouchDispatcher::current().tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    }

    // Declared before the scene, so it is destroyed after it; a cell on the stage refers to this
    // object.
    RecordingDelegate delegate;
    engine::RefPtr<engine::Scene> scene;
};

TEST_F(LineupRowCellTest, PartsHangOnTheBackgroundWhereTheRowPutsThem) {
    GXZhengrCell* cell = makeCell();
    engine::Sprite* background = cell->getBackground();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->imageName(), "cardImage/card_list_item2_bg.png");
    const engine::Size size = cell->getBackGroundSize();
    EXPECT_EQ(background->getPosition(), Point(300, 115));
    EXPECT_FLOAT_EQ(background->getScaleY(), 230 / size.height);

    // Heights are in the background's own unstretched coordinates, hence the image height and not
    // 230. With the anchor at the top left, y is the top edge of the text: 16, 49 and 82 below the
    // top, a step of 33.
    for (auto [label, y] : {std::pair{cell->getNameLabel(), size.height - 16}, std::pair{cell->getAttackLabel(), size.height - 49},
                            std::pair{cell->getCosmoLabel(), size.height - 82}}) {
        EXPECT_EQ(label->getParent(), background);
        EXPECT_EQ(label->getAnchorPoint(), Point(0, 1));
        EXPECT_EQ(label->getPosition(), Point(177, y));
    }
    EXPECT_EQ(cell->getNameLabel()->getFontSize(), 22);
    EXPECT_EQ(cell->getAttackLabel()->getColor(), GXRightSpriteCell::kTextColour);
    // The expected heights go down by 46 a line. The list has three entries and is indexed without
    // a bounds check, so it must grow along with kSkillLines.
    for (int i = 0; i < GXZhengrCell::kSkillLines; ++i) {
        ASSERT_TRUE(cell->getSkillLine(i));
        EXPECT_EQ(cell->getSkillLine(i)->getPosition(), Point(177, std::vector<float>{100, 54, 8}[i]));
    }
    EXPECT_EQ(cell->getLabel()->getPosition(), Point(200, size.height / 2));
}

TEST_F(LineupRowCellTest, CardAndSlotsReportTheirTagsWhileEnabled) {
    GXZhengrCell* cell = makeCell();
    cell->setCardSpriteContent(GXCardBt::createCardBtWithType(1, 3, 4, 20, 3, 0, true), true);
    GXCardBt* armour = GXCardBt::createCardBtWithType(2, 2, 5, 10, 2, 0, false);
    cell->setSySprite(armour, true);
    cell->setQhsSprite(GXCardBt::createCardBtWithType(3, 2, 6, 3, 1, 0, false), true);
    showOnStage(cell);

    const engine::Size size = cell->getBackGroundSize();
    engine::Node* card = cell->getCardSprite();
    EXPECT_FLOAT_EQ(card->getScale(), 0.6f);
    EXPECT_EQ(card->getPosition(), Point(16, size.height - 16));
    engine::MenuItem* armourItem = cell->getSyMenu()->items().front();
    engine::MenuItem* stoneItem = cell->getQhsMenu()->items().front();
    EXPECT_EQ(armourItem->getAnchorPoint(), Point(1, 1));
    // Both slots are anchored at their top-right corner, so x is a right edge. On a background 600
    // wide the stone slot would end at 584 and the armour slot at 479, which is 105 further left.
    EXPECT_EQ(armourItem->getPosition(), Point(size.width - 16 - 100 - 5, size.height - 16));
    EXPECT_EQ(stoneItem->getPosition(), Point(size.width - 16, size.height - 16));

    tap(armourItem);
    tap(stoneItem);
    tap(card);
    // Fatal on purpose, because the lines below index into the list. The order is that of the
    // taps: armour 1, stone 2, card 3.
    ASSERT_EQ(delegate.taps.size(), 3u);
    EXPECT_EQ(delegate.taps[0], std::make_pair(static_cast<GXBaseTableViewCell*>(cell), 1));
    EXPECT_EQ(delegate.taps[1].second, 2);
    EXPECT_EQ(delegate.taps[2].second, 3);

    // Replacing a slot leaves one menu; a read-only row reports nothing.
    cell->setSySprite(GXCardBt::create("cardImage/card_face_sy.png", "", "", "", GXCardBt::kFaceBox), false);
    cell->setCardSpriteContent(GXCardBt::create("cardImage/card_lock.png", "", "", "", GXCardBt::kLargeBox), false);
    engine::Director::getInstance()->tick(0);
    size_t menus = 0;
    // Each comparison adds 0 or 1, so the sum counts the menus whose first item has the armour
    // tag. An old menu left behind would make it 2.
    for (engine::Menu* menu : cell->getBackground()->childrenOfKind<engine::Menu>()) menus += menu->items().front()->getTag() == 1;
    EXPECT_EQ(menus, 1u);
    tap(cell->getSyMenu()->items().front());
    tap(cell->getCardSprite());
    // Still the three taps from before: neither the read-only armour slot nor the read-only card
    // added one.
    EXPECT_EQ(delegate.taps.size(), 3u);
}

TEST_F(LineupRowCellTest, BondsSitSideBySideAndActiveSkillsAreRed) {
    GXZhengrCell* cell = makeCell();
    engine::Array* relations = engine::Array::create();
    for (auto [title, colour] : {std::pair{"星座之力", "FFD700"}, std::pair{"同门", ""}}) {
        BroadCastInfo* bond = BroadCastInfo::create();
        bond->title = title;
        bond->color = colour;
        relations->addObject(bond);
    }
    cell->setRelationArray(relations);
    // Fatal, since the two lookups below need both labels to exist.
    ASSERT_EQ(cell->getRelationLalbels()->count(), 2u);
    auto* first = dynamic_cast<engine::Label*>(cell->getRelationLalbels()->objectAtIndex(0));
    auto* second = dynamic_cast<engine::Label*>(cell->getRelationLalbels()->objectAtIndex(1));
    EXPECT_EQ(first->getPosition(), Point(174, 36));
    // The colour is read as pairs of hex digits: FF, D7 and 00 give 255, 215 and 0.
    EXPECT_EQ(first->getColor(), (engine::Color3B{255, 215, 0}));
    // The second bond starts exactly where the first ends. If the first were 90 wide, the second
    // would stand at 174 + 90 = 264.
    EXPECT_EQ(second->getPosition(), Point(174 + first->getContentSize().width, 36));
    EXPECT_EQ(second->getColor(), GXRightSpriteCell::kTextColour);
    // A new set replaces the old one.
    cell->setRelationArray(engine::Array::create());
    // An empty array counts as a new set too: the old label is taken off its parent although
    // nothing replaces it.
    EXPECT_FALSE(first->getParent());

    engine::Array* skills = engine::Array::create();
    for (auto [title, active] : {std::pair{"天马流星拳：", 1}, std::pair{"天马彗星拳：", 0}}) {
        Skill* skill = Skill::create();
        skill->setTitle(engine::String::create(title));
        skill->setContent(engine::String::create("造成伤害"));
        skill->setActive(active);
        skills->addObject(skill);
    }
    // Two skills are set for three lines. Filling the third beforehand makes the last check
    // meaningful: it passes only if setSKillArray clears the lines it has no skill for.
    cell->getSkillLine(2)->setString("old");
    cell->setSKillArray(skills);
    // Title and content are joined with nothing in between; the colon belongs to the title.
    EXPECT_EQ(cell->getSkillLine(0)->getString(), "天马流星拳：造成伤害");
    EXPECT_EQ(cell->getSkillLine(0)->getColor(), GXZhengrCell::kActiveSkillColour);
    EXPECT_EQ(cell->getSkillLine(1)->getColor(), GXRightSpriteCell::kTextColour);
    EXPECT_EQ(cell->getSkillLine(2)->getString(), "");
}

}  // namespace
