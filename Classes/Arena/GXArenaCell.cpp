/*
 * Fills a reusable list row from a user record. setUser first makes sure that initSubLayer has
 * built the parts, then swaps the face, the button, both texts and the rank digits in one pass.
 * That pass covers both the empty and the occupied case, so a recycled row needs no separate
 * clearing.
 */
#include "Arena/GXArenaCell.h"

#include <cstdio>

#include "Card/GXCardBt.h"
#include "Framework/GXBaseLayer.h"
#include "Model/User.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"

namespace {

constexpr float kNameFontSize = 30;
constexpr float kPowerFontSize = 22;
constexpr float kNameLeftOfMiddle = 20;
constexpr float kNameFromTop = 28;
constexpr engine::Point kRankFromTopLeft{144, 10};
constexpr int kRankZ = 1;  // over the face card

}  // namespace

void GXArenaCell::initSubLayer() {
    // The name label doubles as the mark that the parts exist, so setUser can call this every
    // time. The positions are worked out on the first call only: with a height of 128 the name
    // sits at y = 100.
    if (getNameLabel()) return;
    GXCardCell::initSubLayer();
    const engine::Size size = getContentSize();
    getNameLabel()->setFontSize(kNameFontSize);
    getNameLabel()->setPosition(size.width / 2 - kNameLeftOfMiddle, size.height - kNameFromTop);
    getInfoLabel()->setFontSize(kPowerFontSize);
}

std::string GXArenaCell::powerText(int atkMin, int atkMax) {
    char text[64];
    std::snprintf(text, sizeof text, "战斗力 %d-%d", atkMin, atkMax);
    return text;
}

void GXArenaCell::setUser(User* user, bool own) {
    initSubLayer();
    const bool empty = !user || user->getUid() == 0;
    if (empty) {
        setFaceSpriteWithSprite(engine::Sprite::create(kEmptyFace));
        setQhBtWithSprite(engine::Sprite::create(kEmptyRankButton), nullptr);
        getNameLabel()->setString("");
        getInfoLabel()->setString("");
    } else {
        setFaceSpriteWithSprite(GXCardBt::createCardBtPerson(user->getSort(), user->getFace(), user->getVLevel(),
                                                             user->getStar(), user->getVIP(), false));
        setQhBtWithSprite(own ? nullptr : engine::Sprite::create(kChallengeButton), nullptr);
        getNameLabel()->setString(user->getNickname() ? user->getNickname()->getString() : "");
        getInfoLabel()->setString(powerText(user->getAtkMin(), user->getAtkMax()));
    }

    if (rankLabel) rankLabel->removeFromParent();
    // An empty rank that has a record still shows its number; only a null user falls back to 0.
    // The member is overwritten even when no label comes back, so it does not go on pointing at
    // the removed one.
    rankLabel = GXBaseLayer::createLelveLabelWithNumber(user ? user->getNumber() : 0);  // nullptr without its strip
    if (rankLabel) {
        rankLabel->setAnchorPoint({0, 1});
        rankLabel->setPosition(kRankFromTopLeft.x, getContentSize().height - kRankFromTopLeft.y);
        addChild(rankLabel, kRankZ);
    }
}
