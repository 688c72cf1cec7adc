/*
 * Shows one sign's standing in a reusable row. initSubLayer makes the lasting labels and separator
 * and must run before setSignRank, which rewrites the texts and then rebuilds the emblem, badge,
 * backdrop and member list, each step first removing what it put there last time. Member touches
 * go out through the cell delegate.
 */
#include "Arena/GXSignRankListCell.h"

#include <algorithm>
#include <cstdio>

#include "Card/GXCardBt.h"
#include "Framework/GXMenu.h"
#include "Framework/GXTableCellDelegate.h"
#include "Model/SignRank.h"
#include "Model/User.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"

namespace {

constexpr engine::Color3B kTextColour{54, 32, 7};
constexpr engine::Point kNameAt{240, 240};
constexpr engine::Point kEmblemAt{130, 230};
constexpr engine::Point kBadgeAt{60, 260};
constexpr float kScoreFromRight = 110;
constexpr float kScoreY = 250;
constexpr engine::Size kPodiumSize{628, 180};
constexpr float kPodiumY = 6;
constexpr float kMemberStep = 120;
constexpr float kMemberX = 68;
constexpr float kMemberY = 100;
constexpr float kPlaceY = 162;
constexpr float kNicknameY = 28;
constexpr engine::Size kNicknameBox{110, 44};

std::string formatted(const char* pattern, int value) {
    char text[64];
    // A result longer than 63 characters is cut, not written past the buffer. The pattern must
    // hold exactly one conversion for an int.
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

engine::LabelAtlas* GXSignRankListCell::createLelveLabelWithNumber(int rank) {
    // The strip starts at '0', so the text "0" picks its first 128 by 46 cell. Rows of this class
    // don't reach this case, because setLevelLabelWithLabel makes no badge for rank 0.
    if (rank == 0) return engine::LabelAtlas::create("0", "homeImage/jjc_ico_norank.png", 128, 46, '0');
    const std::string text = std::to_string(rank);
    // Rank 2 is drawn as "2" from ranknum_2.png in 48 by 64 cells; rank 12 as "12" from
    // ranknum_4.png in 40 by 54 cells.
    if (rank >= 1 && rank <= 3)
        return engine::LabelAtlas::create(text, formatted("numeric/ranknum_%d.png", rank), 48, 64, '0');
    return engine::LabelAtlas::create(text, "numeric/ranknum_4.png", 40, 54, '0');
}

void GXSignRankListCell::initSubLayer() {
    const engine::Size size = getContentSize();
    nameLabel = engine::Label::create("", "Helvetica-Bold", 32);
    nameLabel->setColor(kTextColour);
    nameLabel->setPosition(kNameAt);
    // Texts sit at z 1, so that the backdrop, added later at z 0, stays behind them.
    addChild(nameLabel, 1);
    scoreLabel = engine::Label::create("", "Helvetica-Bold", 26);
    scoreLabel->setColor(kTextColour);
    scoreLabel->setPosition(size.width - kScoreFromRight, kScoreY);
    addChild(scoreLabel, 1);
    separator = engine::Sprite::create(kSeparator);
    if (separator) {
        separator->setPosition(size.width / 2, 0);
        addChild(separator);
    }
}

// A null sign passes 0 or nullptr to the steps below, which leaves a blank row with just the
// separator.
void GXSignRankListCell::setSignRank(SignRank* sign) {
    nameLabel->setString(sign && sign->getName() ? sign->getName()->getCString() : "");
    scoreLabel->setString(sign ? formatted("总积分: %d", sign->getScore()) : "");
    setEquipIconSprite(sign ? sign->getSign() : 0);
    setLevelLabelWithLabel(sign ? sign->getNo() : 0);
    setBackground(sign ? sign->getNo() : 0);
    setMemberList(sign ? sign->getMember() : nullptr);
}

void GXSignRankListCell::setEquipIconSprite(int sign) {
    if (emblem) emblem->removeFromParent();
    // Sign 0 has no emblem, and a picture that can't be loaded ends the same way, with a null
    // pointer.
    emblem = sign ? engine::Sprite::create(formatted("cardsy/card_equip1_%d_face.png", sign)) : nullptr;
    if (!emblem) return;
    emblem->setPosition(kEmblemAt);
    addChild(emblem, 1);
}

void GXSignRankListCell::setLevelLabelWithLabel(int rank) {
    if (badge) badge->removeFromParent();
    badge = rank != 0 ? createLelveLabelWithNumber(rank) : nullptr;  // unranked: no badge
    if (!badge) return;
    // Anchored at its top middle, the badge hangs from kBadgeAt, so digits 64 and 54 high line up
    // along their upper edge.
    badge->setAnchorPoint({0.5f, 1});
    badge->setPosition(kBadgeAt);
    addChild(badge, 1);
}

void GXSignRankListCell::setBackground(int rank) {
    if (background) background->removeFromParent();
    // Cleared here because the branch below sets it for ranks 1 to 3 alone; otherwise it would
    // still point at the removed backdrop.
    background = nullptr;
    const bool podium = rank >= 1 && rank <= 3;
    if (podium) {
        auto* image = engine::Scale9Sprite::create(formatted("homeImage/sign_rank_bg_%d.png", rank), {0, 0, 640, 180});
        if (image) {
            image->setContentSize(kPodiumSize);
            image->setAnchorPoint({0.5f, 0});
            image->setPosition(getContentSize().width / 2, kPodiumY);
            addChild(image, 0);
            background = image;
        }
    }
    if (separator) separator->setVisible(!podium);
}

void GXSignRankListCell::setMemberList(engine::Array* members) {
    if (memberMenu) memberMenu->removeFromParent();
    memberMenu = nullptr;
    // The vector holds plain pointers to children, so it is emptied together with their removal.
    for (engine::Label* label : memberLabels) label->removeFromParent();
    memberLabels.clear();
    if (!members) return;
    memberMenu = GXMenu::create();
    memberMenu->setPosition(0, 0);
    addChild(memberMenu, 1);
    const unsigned count = std::min<unsigned>(static_cast<unsigned>(members->count()), kMaxMembers);
    for (unsigned i = 0; i < count; ++i) {
        auto* member = static_cast<User*>(members->objectAtIndex(i));
        // Members stand 120 apart: x is 68, 188, 308, 428 and 548 for the five places.
        const float x = kMemberStep * static_cast<float>(i) + kMemberX;
        GXCardBt* face = GXCardBt::createCardBtPerson(member->getSort(), member->getFace(), member->getVLevel(),
                                                      member->getStar(), member->getVIP(), false);
        // A member without a face picture gets no menu item but keeps its place number and
        // nickname, and the others keep their positions and tags.
        if (face) {
            const int tag = static_cast<int>(i);
            auto* item = engine::MenuItemSprite::create(face, face, [this, tag](engine::Ref*) {
                // The delegate is looked up at the touch, so one set after the row was filled is
                // still told. The tag is the member's index in the sign's list.
                if (cellDelegate) cellDelegate->selectedsubLayerWithCell(this, tag);
            });
            item->setTag(tag);
            item->setPosition(x, kMemberY);
            memberMenu->addItem(item);
        }
        engine::Label* place = engine::Label::create(formatted("No.%d", member->getNumber()), "Helvetica-Bold", 20);
        place->setColor(kTextColour);
        place->setPosition(x, kPlaceY);
        engine::Label* nickname =
            engine::Label::create(member->getNickname() ? member->getNickname()->getCString() : "", "Helvetica-Bold", 20,
                                  kNicknameBox, engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        nickname->setColor(kTextColour);
        nickname->setPosition(x, kNicknameY);
        for (engine::Label* label : {place, nickname}) {
            addChild(label, 1);
            memberLabels.push_back(label);
        }
    }
}
