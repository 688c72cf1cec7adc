/*
 * Fills a ranking row in two phases: initSubLayer makes the lasting labels and separator, and
 * setUser, run again whenever the row is reused, replaces the rank digits and the face and
 * rewrites the texts. initSubLayer has to come first, because setUser writes to both labels
 * without a null check. The content size must be set by then too, since setUser centres the digits
 * and the face by it.
 */
#include "Arena/GXAwardArenaListCell.h"

#include <cstdio>

#include "Card/GXCardBt.h"
#include "Framework/GXBaseLayer.h"
#include "Model/User.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"

namespace {

constexpr float kRankX = 60;
constexpr float kFaceX = 180;
constexpr float kTextX = 260;
constexpr float kNameY = 90;
constexpr float kPowerY = 32;
constexpr float kSeparatorX = 288;

}  // namespace

void GXAwardArenaListCell::initSubLayer() {
    nameLabel = engine::Label::create("", "Helvetica-Bold", 30);
    nameLabel->setColor({0, 0, 0});
    nameLabel->setAnchorPoint({0, 0.5f});
    nameLabel->setPosition(kTextX, kNameY);
    addChild(nameLabel);
    powerLabel = engine::Label::create("", "Helvetica-Bold", 24);
    powerLabel->setColor({0, 0, 0});
    powerLabel->setAnchorPoint({0, 0.5f});
    powerLabel->setPosition(kTextX, kPowerY);
    addChild(powerLabel);
    if (engine::Sprite* separator = engine::Sprite::create(kSeparator)) {
        separator->setPosition(kSeparatorX, 0);
        separator->setScaleX(0.9f);
        addChild(separator);
    }
}

std::string GXAwardArenaListCell::powerText(int atkMin, int atkMax) {
    // The maximum alone decides: 0 and 500 give "战斗力 0-500", while 300 and 0 give an empty text.
    if (atkMax == 0) return "";
    char text[64];
    std::snprintf(text, sizeof text, "战斗力 %d-%d", atkMin, atkMax);
    return text;
}

void GXAwardArenaListCell::setUser(User* user, unsigned index) {
    const float middle = getContentSize().height / 2;
    if (rankLabel) rankLabel->removeFromParent();
    // A null user or a record numbered 0 takes its place from the list: index 4 shows 5, whereas a
    // record numbered 12 shows 12 at whatever index.
    const int number = user && user->getNumber() != 0 ? user->getNumber() : static_cast<int>(index) + 1;
    rankLabel = GXBaseLayer::createLelveLabelWithNumber(number);  // nullptr without its digit strip
    if (rankLabel) {
        rankLabel->setAnchorPoint({0.5f, 0.5f});
        rankLabel->setPosition(kRankX, middle);
        addChild(rankLabel);
    }

    if (face) face->removeFromParent();
    face = nullptr;
    // Uid 0 counts as an empty rank, just like a null user.
    if (user && user->getUid() != 0)
        face = GXCardBt::createCardBtPerson(user->getSort(), user->getFace(), user->getVLevel(), user->getStar(),
                                            user->getVIP(), false);
    else
        face = engine::Sprite::create(kEmptyFace);
    if (face) {
        face->setPosition(kFaceX, middle);
        addChild(face);
    }
    nameLabel->setString(user && user->getNickname() ? user->getNickname()->getCString() : "");
    powerLabel->setString(user ? powerText(user->getAtkMin(), user->getAtkMax()) : "");
}
