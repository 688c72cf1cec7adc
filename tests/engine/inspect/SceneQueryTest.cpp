/*
 * Builds small scenes and reads them back in two ways: live searches that return node pointers,
 * and a JSON dump that is parsed and indexed by child position. The search test is one running
 * sequence in which each step alters nodes left by the step before, so its order matters. The dump
 * tests depend on the order in which children were added, and take text widths from the label's
 * own layout because those vary with the font face.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../core/EngineFixture.h"
#include "../textures/PictureFixtures.h"
#include "engine/core/SceneDump.h"
#include "engine/inspect/SceneQuery.h"
#include "engine/label/Label.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"

using namespace engine;

namespace {

class SceneQueries : public enginetest::EngineTest {
protected:
    PictureFixture files;
};

TEST_F(SceneQueries, FindTheTopmostVisibleTextOrPicture) {
    files.png("welcome/buttonStar0.png", 100, 40);
    Scene* scene = runScene();
    Label* below = Label::create("开始游戏", "Helvetica", 24);
    below->setPosition(320, 500);
    Label* above = Label::create("开始游戏", "Helvetica", 24);
    above->setPosition(320, 400);
    // The upper label is added first but with the higher z-order, so the expected hit follows
    // z-order and not the order of insertion.
    scene->addChild(above, 2);
    scene->addChild(below, 1);
    EXPECT_EQ(query::findVisibleText(*scene, "开始游戏"), above);

    // Changes accumulate: a row first undoes the hiding of the row before and then adds one reason
    // of its own, so that reason alone explains a hit on the lower label. In the third row the
    // text is 4 × 24 = 96 wide and centred on x = -100, so it ends at -52, wholly outside. In the
    // last row the upper label still has the longer string, which leaves no match.
    struct Case {
        const char* what;
        std::function<void()> change;
        Node* expected;
    } cases[] = {
        {"hidden", [&] { above->setVisible(false); }, below},
        {"transparent", [&] { above->setVisible(true); above->setOpacity(0); }, below},
        {"off the window", [&] { above->setOpacity(255); above->setPosition(-100, 400); }, below},
        {"part of the text", [&] { above->setPosition(320, 400); above->setString("开始游戏吧"); }, below},
        {"none left", [&] { below->setVisible(false); }, nullptr},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(query::findVisibleText(*scene, "开始游戏"), c.expected) << c.what;
    }

    MenuItemImage* start = MenuItemImage::create("welcome/buttonStar0.png", "welcome/buttonStar0.png");
    start->setTag(7);
    start->setName("start");
    start->setPosition(320, 200);
    Menu* menu = Menu::create({start});
    // With the menu at the origin, the item's (320, 200) is also its world position, which the
    // centre check relies on.
    menu->setPosition(0, 0);
    scene->addChild(menu);
    Node* picture = query::findVisibleImage(*scene, "welcome/buttonStar0.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(query::worldCentre(*picture), Point(320, 200));
    EXPECT_EQ(query::findByTag(*scene, 7), start);
    EXPECT_EQ(query::findByName(*scene, "start"), start);
    // The lower label is still hidden here, so the search by kind counts nodes whether they are
    // visible or not.
    EXPECT_EQ(query::findAllOfKind<Label>(*scene).size(), 2u);
    EXPECT_EQ(query::shownText(*above), "开始游戏吧");
    EXPECT_FALSE(query::shownText(*menu));
}

TEST_F(SceneQueries, DumpsCarryTextsAndPictures) {
    files.png("numeric/numeric_4.png", 352, 48);
    Scene* scene = runScene();
    scene->addChild(Label::create("银币", "Helvetica", 20));
    scene->addChild(LabelAtlas::create("0:", "numeric/numeric_4.png", 32, 48, '0'));
    auto dump = nlohmann::json::parse(dumpSceneGraph(*scene));
    ASSERT_EQ(dump["children"].size(), 2u);
    EXPECT_EQ(dump["children"][0]["kind"], "Label");
    EXPECT_EQ(dump["children"][0]["text"], "银币");
    EXPECT_EQ(dump["children"][1]["image"], "numeric/numeric_4.png");
    // Two characters of 32 × 48 give 64 × 48; the picture itself is 352 wide, which is eleven such
    // glyphs.
    EXPECT_EQ(dump["children"][1]["size"], (nlohmann::json{64, 48}));
}

// A label in a fixed box dumps where its text really is, in design coordinates: layout checks
// compare those boxes, not the label's size.
TEST_F(SceneQueries, DumpedLabelsCarryTheBoxTheirTextCovers) {
    Scene* scene = runScene();
    Node* half = Node::create();
    half->setScale(0.5f);
    half->setPosition(100, 100);
    scene->addChild(half);
    Label* right = Label::create("体力:2", "Helvetica-Bold", 24, Size(200, 30), TextHAlignment::Right,
                                 TextVAlignment::Bottom);
    // Anchored at its corner, the 200 × 30 box starts at the parent's origin; at half scale it
    // covers x from 100 to 200 and y from 100 to 115.
    right->setAnchorPoint(Point(0, 0));
    half->addChild(right);
    const float textWidth = right->getLayout().lines.at(0).width;

    const auto dump = nlohmann::json::parse(dumpSceneGraph(*scene));
    const auto& label = dump["children"][0]["children"][0];
    // The size is in the label's own units, while the text rectangle includes the position and
    // scale of its ancestors.
    EXPECT_EQ(label["size"], (nlohmann::json{200, 30}));
    ASSERT_TRUE(label.contains("text_rect"));
    const auto& rect = label["text_rect"];
    // A text 80 wide would start at 100 + (200 - 80) / 2 = 160 and be 40 wide, so it would end on
    // the right edge at 200.
    EXPECT_FLOAT_EQ(rect[0].get<float>(), 100 + (200 - textWidth) / 2);  // right aligned, at half scale
    EXPECT_FLOAT_EQ(rect[0].get<float>() + rect[2].get<float>(), 200);
    EXPECT_FLOAT_EQ(rect[1].get<float>(), 100);  // bottom aligned
    EXPECT_LT(rect[3].get<float>(), 15.f);
    EXPECT_GT(rect[3].get<float>(), 10.f);

    // With no text there is no covered box, and the key is left out, so readers of the dump have
    // to test for it.
    right->setString("");
    EXPECT_FALSE(nlohmann::json::parse(dumpSceneGraph(*scene))["children"][0]["children"][0].contains("text_rect"));
}

}  // namespace
