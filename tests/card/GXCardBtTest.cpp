// The card picture on the generated content: what each kind and size stacks where, the star
// rows of both box widths, the four-star glow, the placeholder for missing art, the "_0.png"
// frame overlay and the effects screens apply to a finished card.
#include "Card/GXCardBt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "../engine/support/TempDirectory.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/Label.h"
#include "engine/layers/Layer.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"

namespace {

using engine::Point;
using engine::Size;
using engine::Sprite;

// The fixture gives each test a freshly reset engine with a temporary folder of its own. That
// folder's content path is added before the generated content, so a picture a test writes there is
// found first and the real tree stays untouched.
class GXCardBtTest : public ::testing::Test {
protected:
    GXCardBtTest() {
        engine::Director::getInstance()->reset();
        engine::FileUtils::resetForTests(dir_.path("writable"));
        engine::FileUtils::shared().addSearchPath(dir_.path("content"));
        const char* content = std::getenv("GX_RESOURCE_DIR");
        // An ASSERT_ macro returns from its function and so cannot be used in a constructor. A bad
        // GX_RESOURCE_DIR is reported here and construction goes on, which is why the next line
        // still has to test for null.
        EXPECT_TRUE(content && std::filesystem::is_directory(content)) << "GX_RESOURCE_DIR names no content tree";
        if (content) engine::FileUtils::shared().addSearchPath(content);
    }
    ~GXCardBtTest() override {
        // The fixture lets go of its scene before the director is reset and the caches are
        // emptied. The pool is drained after that, for the cards that were created but never added
        // to a scene, as in the tests that don't call showOnStage.
        scene_ = nullptr;
        engine::Director::getInstance()->reset();
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        engine::TextureCache::shared().removeAllTextures();
        engine::AutoreleasePool::framePool().drain();
        // dir_ is a member and is destroyed only after this body ends, so the path handed over
        // here is still good.
        engine::FileUtils::resetForTests(dir_.path("writable"));
    }

    // A picture of our own in front of the generated content.
    void addPicture(const std::string& name, int width, int height) const {
        dir_.write("content/" + name, "");
        // The buffer holds four bytes for each pixel, all set to 200. The cast stands first so
        // that the whole product is computed in size_t; a 240 × 320 picture takes 307200 bytes.
        engine::Image(width, height, std::vector<uint8_t>(size_t(width) * height * 4, 200))
            .writePng(dir_.path("content/" + name));
        // A test may build cards before it adds the picture, as the overlay test does. What was
        // resolved up to then must be forgotten, or the new file could be missed.
        engine::FileUtils::shared().forgetResolvedNames();
    }

    // Puts the card on stage in a bare scene, so its actions run on the manual clock.
    void showOnStage(GXCardBt* card) {
        // scene_ keeps the scene and its card alive while a test looks at them, even once the
        // director has been reset. A second call replaces the scene and gives up the first one.
        scene_ = engine::Scene::create();
        scene_->addChild(card);
        engine::Director::getInstance()->runWithScene(scene_);
        // A tick of 0 lets the director take up the scene while no time passes, so a later runFor
        // counts from the start of the card's actions.
        engine::Director::getInstance()->tick(0);
    }

    TempDirectory dir_;
    engine::RefPtr<engine::Scene> scene_;
};

std::string imageOf(const engine::Node* node) {
    // A null node and a node that is not a sprite both give the empty string, the same answer as a
    // sprite without a picture. Callers that care must check the node first.
    const auto* sprite = dynamic_cast<const Sprite*>(node);
    return sprite ? sprite->imageName() : std::string();
}

// The direct children at z, in drawing order.
std::vector<engine::Node*> childrenAtZ(const engine::Node* node, int z) {
    std::vector<engine::Node*> found;
    for (const auto& child : node->getChildren()) {
        if (child->getZOrder() == z) found.push_back(child.get());
    }
    return found;
}

// Exactly one child may lie at z -1. With none or with two the result is nullptr, so a test that
// asserts on it also catches a background that was added twice.
const Sprite* background(const GXCardBt* card) {
    const auto below = childrenAtZ(card, -1);
    return below.size() == 1 ? dynamic_cast<const Sprite*>(below.front()) : nullptr;
}

// The direct child sprite showing the picture, or nullptr.
const Sprite* childShowing(const GXCardBt* card, const std::string& image) {
    // Only direct children are searched and the first match wins, so a sprite nested in the level
    // plate would not be found.
    for (const Sprite* sprite : card->childrenOfKind<Sprite>()) {
        if (sprite->imageName() == image) return sprite;
    }
    return nullptr;
}

struct Composition {
    const char* what;
    // These are passed to createCardBtWithType in this order. Sort picks the number in the
    // background's name and ico the number in the picture's: sort 3 with ico 5 gives card_bg_3.png
    // and card_role_5.png. The "other" kind has no separate picture and puts ico into the
    // background's name instead.
    int kind, sort, ico, level, star, vip;
    bool big;
    const char* background;
    const char* picture;  // "" for the empty picture sprite
    const char* plate;    // "" for none
    const char* levelText;
    const char* levelStrip;
    int stars;
    // Compared once for each star, so the 0 in rows without stars is never looked at.
    float starY;
    const char* corner;
};

// Box 240 × 320: stars at y 312; box 100 × 100: y 26 with a corner icon, 102 without.
const Composition kCompositions[] = {
    {"hero large", 1, 3, 5, 12, 2, 4, true, "newCardBg/card_bg_3.png", "cardjiaose/card_role_5.png",
     "newCardBg/card_bg_level_3.png", "12", "numeric/numeric_3.png", 2, 312, ""},
    {"hero large, level 0", 1, 2, 5, 0, 1, 0, true, "newCardBg/card_bg_2.png", "cardjiaose/card_role_5.png", "", "",
     "", 1, 312, ""},
    {"hero face with VIP", 1, 2, 7, 30, 3, 5, false, "newCardBg/card_face_bg_2.png",
     "cardjiaose/card_role_7_face.png", "", "30", "numeric/numeric_2.png", 3, 26, "homeImage/vip/ico_vip5.png"},
    {"hero face without VIP", 1, 2, 7, 30, 3, 0, false, "newCardBg/card_face_bg_2.png",
     "cardjiaose/card_role_7_face.png", "", "30", "numeric/numeric_2.png", 3, 102, ""},
    {"unknown kind is a hero", 9, 1, 1, 0, 0, 0, false, "newCardBg/card_face_bg_1.png",
     "cardjiaose/card_role_1_face.png", "", "", "", 0, 0, ""},
    {"armour large", 2, 4, 9, 7, 3, 2, true, "newCardBg/card2_bg_4.png", "cardsy/card_equip1_9.png",
     "newCardBg/card_bg_level_4.png", "7", "numeric/numeric_3.png", 3, 312, ""},
    {"armour face with VIP", 2, 4, 9, 7, 1, 2, false, "newCardBg/card2_face_bg_4.png",
     "cardsy/card_equip1_9_face.png", "", "7", "numeric/numeric_2.png", 1, 26, "homeImage/vip/ico_vip2.png"},
    {"stone large", 3, 5, 11, 3, 2, 0, true, "newCardBg/card2_bg_5.png", "cardqhs/card_equip2_11.png",
     "newCardBg/card_bg_level_5.png", "3", "numeric/numeric_3.png", 2, 312, ""},
    {"stone face shows no stars", 3, 5, 11, 3, 3, 6, false, "newCardBg/card2_face_bg_5.png",
     "cardqhs/card_equip2_11_face.png", "", "3", "numeric/numeric_2.png", 0, 0, ""},
    {"other large", 4, 2, 102, 9, 3, 1, true, "cardother/card_other_102.png", "", "", "", "", 0, 0, ""},
    {"other face", 4, 2, 115, 9, 3, 1, false, "cardother/card_other_115_face.png", "", "", "", "", 0, 0, ""},
};

// The rows pin down which argument matters where. Level 0 drops both plate and digits. The plate
// belongs to large cards, and the VIP corner to hero and armour faces with a VIP above 0. A stone
// face ignores its stars, and the "other" kind ignores sort, level, stars and VIP alike.
TEST_F(GXCardBtTest, EachKindAndSizeStacksItsParts) {
    for (const Composition& c : kCompositions) {
        SCOPED_TRACE(c.what);
        GXCardBt* card = GXCardBt::createCardBtWithType(c.kind, c.sort, c.ico, c.level, c.star, c.vip, c.big);
        // A failed ASSERT leaves the whole test, so the remaining rows are not run. It is used
        // where the following lines would dereference the pointer.
        ASSERT_TRUE(card);
        const Size box = c.big ? GXCardBt::kLargeBox : GXCardBt::kFaceBox;
        EXPECT_EQ(card->getContentSize(), box);

        ASSERT_TRUE(background(card));
        EXPECT_EQ(background(card)->imageName(), c.background);
        EXPECT_EQ(background(card)->getPosition(), Point(box.width / 2, box.height / 2));

        // The picture's top edge lies 2 below the top of the box.
        const Sprite* picture = card->getCardSprite();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->getZOrder(), 1);
        EXPECT_EQ(picture->imageName(), c.picture);
        EXPECT_FLOAT_EQ(picture->getPositionY() + picture->getContentSize().height / 2, box.height - 2);
        // With no art the sprite takes the size of the box but still hangs 2 below its top: in the
        // 240 × 320 box half its height is 160, so its centre has to be at 158 and not at 160.
        if (std::string(c.picture).empty()) {
            EXPECT_EQ(picture->getContentSize(), box);
        }

        if (std::string(c.plate).empty()) {
            EXPECT_FALSE(card->getLevelFrame());
        } else {
            ASSERT_TRUE(card->getLevelFrame());
            EXPECT_EQ(card->getLevelFrame()->imageName(), c.plate);
            // The anchor is the plate's bottom right corner, so the plate stays flush with the
            // corner of the box whatever the size of its picture.
            EXPECT_EQ(card->getLevelFrame()->getAnchorPoint(), Point(1, 0));
            EXPECT_EQ(card->getLevelFrame()->getPosition(), Point(box.width, 0));
        }
        if (std::string(c.levelText).empty()) {
            EXPECT_FALSE(card->getLevelLabel());
        } else {
            engine::LabelAtlas* label = card->getLevelLabel();
            ASSERT_TRUE(label);
            EXPECT_EQ(label->getString(), c.levelText);
            EXPECT_EQ(label->getTexture()->getName(), c.levelStrip);
            if (card->getLevelFrame()) {
                // Centred on the plate.
                const Size plate = card->getLevelFrame()->getContentSize();
                // The label is a child of the plate here, so its position counts in the plate's
                // coordinates and not in the card's.
                EXPECT_EQ(label->getParent(), card->getLevelFrame());
                EXPECT_EQ(label->getPosition(), Point(plate.width / 2, plate.height / 2));
            } else {
                // Without a plate the digits hang on the card itself, with their bottom right
                // corner 6 in from both edges: (94, 6) on a 100 × 100 face.
                EXPECT_EQ(label->getParent(), card);
                EXPECT_EQ(label->getAnchorPoint(), Point(1, 0));
                EXPECT_EQ(label->getPosition(), Point(box.width - 6, 6));
            }
        }

        ASSERT_EQ(card->getStarSprites().size(), size_t(c.stars));
        // Only the height is compared here; the row test further down covers x, anchor and scale.
        // Stars hang from their top edge, so 102 lets them stand 2 above a face card, while 26
        // keeps them low, away from the corner icon at the top left.
        for (const Sprite* star : card->getStarSprites()) EXPECT_FLOAT_EQ(star->getPositionY(), c.starY);

        const Sprite* corner = std::string(c.corner).empty() ? nullptr : childShowing(card, c.corner);
        if (corner) {
            EXPECT_EQ(corner->getAnchorPoint(), Point(0, 1));
            EXPECT_EQ(corner->getPosition(), Point(0, box.height));
        }
        // The checks above are skipped when the icon was not found. This comparison turns an
        // expected but absent icon into a failure.
        EXPECT_EQ(bool(corner), !std::string(c.corner).empty());

        // The defeated cross waits hidden in the middle.
        ASSERT_TRUE(card->getFailMark());
        EXPECT_EQ(card->getFailMark()->imageName(), c.big ? "fightImage/fail_na_1.png" : "fightImage/ico_x.png");
        EXPECT_FALSE(card->getFailMark()->isVisible());
        // At 4 the cross covers the picture at 1 and the stars and frame overlay at 2. The
        // four-star glow at 6 and the dimming layer at 10 still lie above it.
        EXPECT_EQ(card->getFailMark()->getZOrder(), 4);
    }
}

// All cases pass the same sort 3, ico 8, level 15 and two stars, so differences in the result come
// from the kind alone. Heroes show no level here and items neither level nor stars, while armour
// and stones keep both.
TEST_F(GXCardBtTest, DetailCardsOfEachKind) {
    struct Case {
        int kind;
        const char* background;
        const char* picture;
        const char* levelText;
        int stars;
        Size box;
    };
    const Case cases[] = {
        {2, "newCardBg/card2_bg_3.png", "cardsy/card_equip1_8.png", "15", 2, GXCardBt::kDetailBox},
        {3, "newCardBg/card2_bg_3.png", "cardqhs/card_equip2_8.png", "15", 2, GXCardBt::kDetailBox},
        // Items take their number from the sort argument.
        {4, "cardother/card_other_3_face.png", "", "", 0, GXCardBt::kItemDetailBox},
        {1, "newCardBg/card_bg_3.png", "cardjiaosebody/card_role_body_8.png", "", 2, GXCardBt::kDetailBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GXCardBt* card = GXCardBt::createDetailCardBtWithType(c.kind, 3, 8, 15, 2, 0);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->getContentSize(), c.box);
        const Point centre(c.box.width / 2, c.box.height / 2);
        ASSERT_TRUE(background(card));
        EXPECT_EQ(background(card)->imageName(), c.background);
        // Only the background is enlarged. The box has a size of its own, and the positions below
        // are measured from that box, not from the scaled picture.
        EXPECT_FLOAT_EQ(background(card)->getScale(), 1.5f);
        EXPECT_EQ(card->getCardSprite()->imageName(), c.picture);
        // The picture sits exactly in the middle here, without the gap of 2 at the top that the
        // other cards keep.
        EXPECT_EQ(card->getCardSprite()->getPosition(), centre);
        EXPECT_FALSE(card->getLevelFrame());
        if (std::string(c.levelText).empty()) {
            EXPECT_FALSE(card->getLevelLabel());
        } else {
            ASSERT_TRUE(card->getLevelLabel());
            EXPECT_EQ(card->getLevelLabel()->getString(), c.levelText);
            EXPECT_EQ(card->getLevelLabel()->getPosition(), Point(c.box.width - 6, 6));
        }
        ASSERT_EQ(card->getStarSprites().size(), size_t(c.stars));
        for (const Sprite* star : card->getStarSprites()) EXPECT_FLOAT_EQ(star->getPositionY(), c.box.height - 16);
        // Detail cards carry no cross at all, not even a hidden one, so getFailMark returns null
        // for them.
        EXPECT_FALSE(card->getFailMark());
    }
}

// One to three stars form a plain row, 38 apart in wide boxes (8, 46, 84) and 20 apart in narrow
// ones (10, 30, 50). Four become one big star followed by three small ones set 10 lower. Counts
// outside 1 to 4 add nothing, which the rows for 0, 5 and -1 check.
TEST_F(GXCardBtTest, StarRowsForWideAndNarrowBoxes) {
    struct Row {
        Size box;
        int count;
        // Empty when no big star is expected; bigScale is then not read.
        std::optional<Point> bigStar;
        float bigScale;
        std::vector<Point> stars;
        // Anchor and scale are compared once for each star, so rows without stars may leave them
        // at zero.
        Point anchor;
        float scale;
    };
    const Size wide = GXCardBt::kLargeBox, narrow = GXCardBt::kFaceBox;
    // y is 300 in wide boxes, 90 in narrow ones.
    const Row rows[] = {
        {wide, 1, {}, 0, {{8, 300}}, {0, 1}, 1},
        {wide, 2, {}, 0, {{8, 300}, {46, 300}}, {0, 1}, 1},
        {wide, 3, {}, 0, {{8, 300}, {46, 300}, {84, 300}}, {0, 1}, 1},
        {wide, 4, Point(8, 300), 1, {{68, 290}, {106, 290}, {144, 290}}, {0, 1}, 1},
        {wide, 0, {}, 0, {}, {}, 0},
        {wide, 5, {}, 0, {}, {}, 0},
        {narrow, 1, {}, 0, {{10, 90}}, {0.5f, 1}, 0.6f},
        {narrow, 2, {}, 0, {{10, 90}, {30, 90}}, {0.5f, 1}, 0.6f},
        {narrow, 3, {}, 0, {{10, 90}, {30, 90}, {50, 90}}, {0.5f, 1}, 0.6f},
        {narrow, 4, Point(4, 85), 0.5f, {{40, 80}, {60, 80}, {80, 80}}, {0.5f, 1}, 0.5f},
        {narrow, -1, {}, 0, {}, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.box.width << " wide, " << row.count << " stars");
        GXCardBt* card = GXCardBt::create("newCardBg/card_add.png", "", "", "", row.box);
        ASSERT_TRUE(card);
        // The card already has children of its own, such as its background, so the count is taken
        // just before the stars are added.
        const size_t before = card->getChildrenCount();
        // Both heights are passed each time and the width of the box decides which one counts: 300
        // for the wide box, 90 for the narrow one.
        card->addStartWithNumber(row.count, 300, 90, row.box);

        // The sizes must agree before the loop indexes both lists. The big star is not in this
        // list: four stars give three entries here and one in getBigStar.
        ASSERT_EQ(card->getStarSprites().size(), row.stars.size());
        for (size_t i = 0; i < row.stars.size(); ++i) {
            const Sprite* star = card->getStarSprites()[i];
            EXPECT_EQ(star->imageName(), "cardImage/ico_star.png");
            EXPECT_EQ(star->getPosition(), row.stars[i]);
            EXPECT_EQ(star->getAnchorPoint(), row.anchor);
            EXPECT_FLOAT_EQ(star->getScale(), row.scale);
            EXPECT_EQ(star->getZOrder(), 2);
        }
        ASSERT_EQ(bool(card->getBigStar()), row.bigStar.has_value());
        if (row.bigStar) {
            EXPECT_EQ(card->getBigStar()->imageName(), "cardImage/ico_bigstar.png");
            EXPECT_EQ(card->getBigStar()->getPosition(), *row.bigStar);
            EXPECT_EQ(card->getBigStar()->getAnchorPoint(), Point(0, 1));
            EXPECT_FLOAT_EQ(card->getBigStar()->getScale(), row.bigScale);
        }
        // Catches sprites that neither getter reports. Four stars must add exactly four children,
        // the three small ones and the big one.
        EXPECT_EQ(card->getChildrenCount(), before + row.stars.size() + (row.bigStar ? 1 : 0));
    }
}

// The delay is the time one frame of the glow stays up. The test samples the picture in the middle
// of a frame, so that rounding at a frame's edge cannot change the result.
TEST_F(GXCardBtTest, FourStarsGlowForeverWithTheSheetOfTheBoxSize) {
    struct Case {
        bool big;
        const char* framePrefix;
        float delay;
    };
    for (const Case& c : {Case{true, "daguang_", 0.2f}, Case{false, "focus_", 0.1f}}) {
        SCOPED_TRACE(c.framePrefix);
        GXCardBt* card = GXCardBt::createCardBtPerson(2, 3, 5, 4, 0, c.big);
        ASSERT_TRUE(card);
        ASSERT_TRUE(card->getBigStar());
        const auto glows = childrenAtZ(card, 6);
        ASSERT_EQ(glows.size(), 1u);
        EXPECT_EQ(glows.front()->getPosition(), Point(card->getContentSize().width / 2, card->getContentSize().height / 2));

        showOnStage(card);
        engine::Director::getInstance()->runFor(c.delay / 2);
        const std::string first = imageOf(glows.front());
        // rfind with start 0 can match only at the beginning, so this asks whether the frame's
        // name starts with the prefix.
        EXPECT_EQ(first.rfind(c.framePrefix, 0), 0u) << first;
        // This moves the clock from 0.5 to 1.51 delays, well inside the second frame. For the
        // large card that is from 0.1 s to 0.302 s, where the second frame lasts from 0.2 s to 0.4
        // s.
        engine::Director::getInstance()->runFor(c.delay * 1.01);
        EXPECT_NE(imageOf(glows.front()), first);
        // Still playing after many loops.
        engine::Director::getInstance()->runFor(c.delay * 40);
        EXPECT_EQ(glows.front()->numberOfRunningActions(), 1u);
        // Each pass starts its card on an empty stage. scene_ still holds the finished card until
        // the next showOnStage.
        engine::Director::getInstance()->reset();
    }
    // 3 and 5 are the neighbours of 4: the glow and the big star belong to exactly four stars, not
    // to four or more.
    for (int star : {0, 3, 5}) {
        GXCardBt* card = GXCardBt::createCardBtPerson(2, 3, 5, star, 0, true);
        EXPECT_TRUE(childrenAtZ(card, 6).empty()) << star;
        EXPECT_FALSE(card->getBigStar()) << star;
    }
}

TEST_F(GXCardBtTest, MissingBackgroundShowsThePlaceholderWithoutPictureOrLevel) {
    struct Case {
        bool big;
        const char* placeholder;
        Size box;
    };
    for (const Case& c : {Case{true, "cardjiaose/card_role_0.png", GXCardBt::kLargeBox},
                          Case{false, "cardjiaose/card_role_0_face.png", GXCardBt::kFaceBox}}) {
        SCOPED_TRACE(c.placeholder);
        // Sort 99 has no background in the content.
        GXCardBt* card = GXCardBt::createCardBtPerson(99, 3, 25, 2, 0, c.big);
        ASSERT_TRUE(card);
        ASSERT_TRUE(background(card));
        EXPECT_EQ(background(card)->imageName(), c.placeholder);
        // The card was given an ico and a level, but without its background it shows neither. The
        // picture sprite is still there, empty and as large as the box, so callers of
        // getCardSprite get a sprite and not null.
        EXPECT_EQ(card->getCardSprite()->imageName(), "");
        EXPECT_EQ(card->getCardSprite()->getContentSize(), c.box);
        EXPECT_FALSE(card->getLevelFrame());
        EXPECT_FALSE(card->getLevelLabel());
        // The stars are the card's, not the art's: they stay.
        EXPECT_EQ(card->getStarSprites().size(), 2u);
    }
    // A missing picture alone keeps the background and leaves an empty picture slot.
    GXCardBt* card = GXCardBt::createCardBtPerson(2, 9999, 25, 2, 0, true);
    EXPECT_EQ(background(card)->imageName(), "newCardBg/card_bg_2.png");
    EXPECT_EQ(card->getCardSprite()->imageName(), "");
    // The level depends on the background and not on the picture, so it stays when only the
    // picture is missing.
    EXPECT_EQ(card->getLevelLabel()->getString(), "25");
}

TEST_F(GXCardBtTest, FrameOverlayIsTheBackgroundNameWithUnderscoreZero) {
    // The card's one star already lies at z 2, the overlay's layer. The layer alone therefore
    // proves nothing, and the overlay has to be looked up by its picture's name.
    EXPECT_TRUE(childrenAtZ(GXCardBt::createCardBtPerson(3, 1, 1, 1, 0, true), 2).size() > 0);
    EXPECT_FALSE(childShowing(GXCardBt::createCardBtPerson(3, 1, 1, 1, 0, true), "newCardBg/card_bg_3_0.png"));

    // The name is the background's with _0 before the extension, so card_bg_3.png leads to
    // card_bg_3_0.png. The card is built anew afterwards, because the overlay is added when a card
    // is made.
    addPicture("newCardBg/card_bg_3_0.png", 240, 320);
    GXCardBt* card = GXCardBt::createCardBtPerson(3, 1, 1, 1, 0, true);
    const Sprite* overlay = childShowing(card, "newCardBg/card_bg_3_0.png");
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->getZOrder(), 2);
    EXPECT_EQ(overlay->getPosition(), Point(120, 160));
    EXPECT_FLOAT_EQ(overlay->getScale(), 1);

    // Detail cards scale it with their background.
    GXCardBt* detail = GXCardBt::createDetailCardBtWithType(1, 3, 1, 1, 1, 0);
    // Kind comes first in this call, so the 3 that selects card_bg_3 is the second argument and
    // not the first.
    ASSERT_TRUE(childShowing(detail, "newCardBg/card_bg_3_0.png"));
    EXPECT_FLOAT_EQ(childShowing(detail, "newCardBg/card_bg_3_0.png")->getScale(), 1.5f);
}

TEST_F(GXCardBtTest, LevelTextsWorthNothingAreDropped) {
    // What counts is the number and not the spelling: "00" is worth 0 just like "0", and "abc"
    // holds no number at all.
    for (const char* text : {"0", "abc", "00"}) {
        GXCardBt* card = GXCardBt::create("newCardBg/card_face_bg_1.png", "", "", text, GXCardBt::kFaceBox);
        EXPECT_FALSE(card->getLevelLabel()) << text;
    }
    // The same call with a usable level shows that the labels above were missing because of their
    // text.
    GXCardBt* card = GXCardBt::create("newCardBg/card_face_bg_1.png", "", "", "8", GXCardBt::kFaceBox);
    ASSERT_TRUE(card->getLevelLabel());
    EXPECT_EQ(card->getLevelLabel()->getString(), "8");
}

TEST_F(GXCardBtTest, DefeatedCrossAndDimming) {
    GXCardBt* card = GXCardBt::createCardBtPerson(1, 1, 1, 1, 0, false);
    card->setFightResult(true);
    EXPECT_TRUE(card->getFailMark()->isVisible());
    card->setFightResult(false);
    EXPECT_FALSE(card->getFailMark()->isVisible());

    // The layer does not exist until the first alphaSprite(true). After that it is kept and only
    // hidden, which is why the same pointer is expected at the end.
    EXPECT_FALSE(card->getDimLayer());
    card->alphaSprite(true);
    engine::LayerColor* dim = card->getDimLayer();
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->getZOrder(), 10);
    EXPECT_EQ(dim->getOpacity(), 127);
    // The parentheses are needed: the preprocessor would otherwise split the macro's arguments at
    // the commas inside the braces.
    EXPECT_EQ(dim->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(dim->getContentSize(), GXCardBt::kFaceBox);
    EXPECT_EQ(dim->boundingBox().origin, Point(0, 0));
    EXPECT_TRUE(dim->isVisible());
    card->alphaSprite(false);
    EXPECT_EQ(card->getDimLayer(), dim);
    EXPECT_FALSE(dim->isVisible());
}

TEST_F(GXCardBtTest, GreyOutTakesEverySpriteChildButTheCrossAndTheCard) {
    // Four stars give the card its big star and its glow, so that those sprites are tested too.
    GXCardBt* card = GXCardBt::createCardBtPerson(2, 3, 5, 4, 0, true);
    card->enableSprite(card);

    // Collected so that the size check below can prove the loop met the card's parts; with no
    // sprite children it would pass without testing anything.
    std::vector<Sprite*> greyed;
    for (Sprite* child : card->childrenOfKind<Sprite>()) {
        if (child == card->getFailMark()) {
            EXPECT_FALSE(child->isGreyscale());
            continue;
        }
        EXPECT_TRUE(child->isGreyscale()) << child->imageName();
        greyed.push_back(child);
    }
    EXPECT_TRUE(card->isGreyscale());
    EXPECT_GE(greyed.size(), 7u);  // background, picture, plate, big star, three stars, glow
    // Each sprite has a program of its own.
    EXPECT_NE(greyed[0]->getShaderProgram(), greyed[1]->getShaderProgram());
    // The level digits are a label on the plate: not a sprite, not greyed.
    EXPECT_EQ(card->getLevelLabel()->getColor(), engine::Color3B::white());
}

TEST_F(GXCardBtTest, FadeAllOutReachesChildrenGrandchildrenAndTheCard) {
    GXCardBt* card = GXCardBt::createCardBtPerson(2, 3, 5, 2, 0, true);
    // Actions advance with the director's clock, so the card must be on stage before the fade can
    // move.
    showOnStage(card);
    card->fadeAllOut(0.5f);
    engine::Director::getInstance()->runFor(0.25);
    // Halfway through the fade the card must still be visible; an opacity set to 0 at once would
    // fail here. The next run ends at 0.55 s, just past the 0.5 s asked for.
    EXPECT_GT(card->getOpacity(), 0);
    engine::Director::getInstance()->runFor(0.3);

    EXPECT_EQ(card->getOpacity(), 0);
    for (const auto& child : card->getChildren()) EXPECT_EQ(child->getOpacity(), 0) << imageOf(child.get());
    ASSERT_TRUE(card->getLevelLabel());
    // Makes sure the label really is a grandchild. The loop above looks at direct children only
    // and would not reach it.
    EXPECT_EQ(card->getLevelLabel()->getParent(), card->getLevelFrame());
    EXPECT_EQ(card->getLevelLabel()->getOpacity(), 0);
}

}  // namespace
