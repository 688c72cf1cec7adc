// Every kind, size and star count of the card picture side by side, rendered headless and
// compared with the checked-in picture bit for bit: list cards, face cards with and without a
// VIP icon, detail cards, the placeholder for missing art, and the defeated and dimmed looks.
// After a deliberate change of the look, run the suite with GX_UPDATE_REFERENCE=1 to write
// the new picture, look at it, and check it in.
#include "Card/GXCardBt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/layers/Layer.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/ReferenceImage.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/support/FileUtils.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"

namespace {

constexpr int kWidth = 1100, kHeight = 860;

class CardSheet : public ::testing::Test {
protected:
    void SetUp() override {
        const char* content = std::getenv("GX_RESOURCE_DIR");
        ASSERT_TRUE(content && std::filesystem::is_directory(content));
        engine::FileUtils::resetForTests((std::filesystem::temp_directory_path() / "gx-card-sheet").string());
        engine::FileUtils::shared().addSearchPath(content);
        director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize({kWidth, kHeight});
        director->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ExactFit);
        auto renderer = std::make_unique<engine::SdlRenderer>(kWidth, kHeight);
        frame = renderer.get();
        director->setRenderer(std::move(renderer));
    }
    void TearDown() override {
        director->reset();
        director->setRenderer(nullptr);
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        engine::TextureCache::shared().removeAllTextures();
        engine::AutoreleasePool::framePool().drain();
    }

    // Puts the card with its top-left corner at (x, top), at the given scale.
    static void place(engine::Node* sheet, GXCardBt* card, float x, float top, float scale = 1) {
        ASSERT_TRUE(card);
        card->setAnchorPoint({0, 1});
        card->setScale(scale);
        card->setPosition(x, top);
        sheet->addChild(card);
    }

    engine::Director* director = nullptr;
    engine::SdlRenderer* frame = nullptr;
};

TEST_F(CardSheet, EveryKindSizeAndStarCount) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({48, 52, 64, 255}));

    // List cards at half size: hero with one to four stars, armour, stone, item, missing art.
    float x = 10;
    for (int star = 1; star <= 4; ++star, x += 130)
        place(scene, GXCardBt::createCardBtWithType(1, star, 2 + star, 5 * star, star, 0, true), x, 850, 0.5f);
    place(scene, GXCardBt::createCardBtWithType(2, 3, 4, 12, 3, 0, true), x, 850, 0.5f);
    place(scene, GXCardBt::createCardBtWithType(3, 2, 5, 7, 2, 0, true), x += 130, 850, 0.5f);
    place(scene, GXCardBt::createCardBtWithType(4, 1, 102, 0, 0, 0, true), x += 130, 850, 0.5f);
    place(scene, GXCardBt::createCardBtWithType(1, 99, 1, 30, 3, 0, true), x += 130, 850, 0.5f);

    // Face cards: hero with one to four stars, a hero with a VIP icon (stars at the bottom),
    // armour with VIP, a stone (no stars), an item.
    x = 10;
    for (int star = 1; star <= 4; ++star, x += 112)
        place(scene, GXCardBt::createCardBtWithType(1, star, 6 + star, 10 * star, star, 0, false), x, 670);
    place(scene, GXCardBt::createCardBtWithType(1, 5, 11, 60, 3, 5, false), x, 670);
    place(scene, GXCardBt::createCardBtWithType(2, 4, 12, 8, 2, 2, false), x += 112, 670);
    place(scene, GXCardBt::createCardBtWithType(3, 3, 13, 4, 3, 0, false), x += 112, 670);
    place(scene, GXCardBt::createCardBtWithType(4, 0, 115, 0, 0, 0, false), x += 112, 670);
    place(scene, GXCardBt::createCardBtWithType(1, 99, 1, 9, 1, 0, false), x += 112, 670);

    // Detail cards at half size: hero, armour, stone, item.
    x = 10;
    for (int kind = 1; kind <= 4; ++kind, x += 175)
        place(scene, GXCardBt::createDetailCardBtWithType(kind, kind, 14 + kind, 20, kind, 0), x, 550, 0.5f);

    // The effects: defeated (large and face), dimmed, greyed.
    GXCardBt* defeated = GXCardBt::createCardBtWithType(1, 2, 20, 18, 2, 0, true);
    defeated->setFightResult(true);
    place(scene, defeated, 720, 550, 0.5f);
    GXCardBt* defeatedFace = GXCardBt::createCardBtWithType(1, 2, 20, 18, 2, 0, false);
    defeatedFace->setFightResult(true);
    place(scene, defeatedFace, 860, 550);
    GXCardBt* dimmed = GXCardBt::createCardBtWithType(1, 4, 21, 25, 4, 0, false);
    dimmed->alphaSprite(true);
    place(scene, dimmed, 860, 430);
    GXCardBt* greyed = GXCardBt::createCardBtWithType(1, 4, 21, 25, 3, 0, true);
    greyed->enableSprite(greyed);
    place(scene, greyed, 980, 550, 0.5f);

    director->runWithScene(scene);
    director->runFor(0.35);  // the glows are on a frame past their first

    testsupport::expectFrameMatchesReference(*frame, GX_CARD_REFERENCE_DIR, "card-sheet.png");
}

// Greyed sprites ignore their colour and opacity: fading every part of a greyed card leaves
// its picture as it was, while the same fade on a card in colour beside it shows.
TEST_F(CardSheet, FadingAGreyedCardChangesNothingVisible) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({48, 52, 64, 255}));
    GXCardBt* greyed = GXCardBt::createCardBtWithType(1, 3, 6, 0, 2, 0, true);  // no level digits
    greyed->enableSprite(greyed);
    place(scene, greyed, 10, 850);
    GXCardBt* coloured = GXCardBt::createCardBtWithType(1, 3, 6, 0, 2, 0, true);
    place(scene, coloured, 300, 850);
    director->runWithScene(scene);
    director->tick(0);
    director->tick(0);

    // The pixels of a card's box (design x from left, top edge at design y 850, 240 × 320).
    auto box = [this](int left) {
        const engine::Image image = frame->frameImage();
        std::vector<uint8_t> pixels;
        for (int row = kHeight - 850; row < kHeight - 850 + 320; ++row) {
            const auto* start = image.pixels().data() + (size_t(row) * kWidth + left) * 4;
            pixels.insert(pixels.end(), start, start + 240 * 4);
        }
        return pixels;
    };
    const auto greyBefore = box(10), colourBefore = box(300);
    greyed->fadeAllOut(1);
    coloured->fadeAllOut(1);
    director->runFor(0.5);
    EXPECT_TRUE(box(10) == greyBefore);
    EXPECT_FALSE(box(300) == colourBefore);
}

}  // namespace
